#pragma once
// The lit look of a tail lamp while its vehicle brakes: the lamp's own material, a bright red
// that glows. Made once per model, so every braking vehicle of it still shares one material
// (and one draw).

#include <memory>

#include "platform/rendering/material.h"

namespace rs {

inline MaterialRef BrakingLampMaterial(const Material& tailLamp) {
  auto lit = std::make_shared<Material>(tailLamp);
  lit->name += "Braking";
  lit->color = Vec4(1.0f, 0.12f, 0.08f, 1.0f);
  lit->emission = Vec4(3.0f, 0.25f, 0.15f, 0.0f);
  return lit;
}

}  // namespace rs
