#pragma once
// A catalogue bike's factory livery: the base colours its paint slots' materials carry as a
// texture. A slot's paint is a tint multiplied over it, so the white of an unpainted slot
// shows the livery as it left the factory, and a chosen colour recolours it while the
// graphics still show through.

#include <memory>

#include "catalogue/bike_catalogue.h"

namespace rs {

class Texture;

// The livery of paint slot 0 (tank, tail, fairing: a two-tone scheme with a centre stripe
// and pinstripes), 1 (frame, fenders) or 2 (rims, engine covers). The bands run along the
// primitives' v, which climbs up a box's sides and across its top, so a tank shows its
// stripe on both sides and down the middle of its top.
std::shared_ptr<Texture> MakeBikeLivery(const BikeLook& look, int slot);

}  // namespace rs
