#pragma once
// The bike trailer as scene objects: a single-axle deck for two bikes, built from our
// primitives on the rig the Trailer component expects.
//
//   <trailer root>   body: rigid body, deck and mudguard colliders, Trailer
//   +- TrailerModel  frame, deck, wheel channels, mudguards, drawbar, lights
//   +- WheelL/R      wheel colliders over the axle
//   +- VisualWheelL/R  the visible wheels, placed on the colliders' poses every frame
//   +- Slot0/1       where a parked bike's wheels stand, on the deck; +z its heading
//   +- Foot          the support foot with its pad collider, raised while hitched
//   +- AttachPoint   the hitch point at the drawbar's tip, in the trigger "HitchTrigger"
//
// Frame: x right, y up, z towards the drawbar; the origin on the axle's middle, so the
// ground is at y = -kTrailerWheelRadius while the trailer stands level.

#include <array>

#include "core/math.h"

namespace rs {

class GameObject;
class Scene;
class Trailer;

inline constexpr float kTrailerWheelRadius = 0.3f;  // m

// Builds the trailer standing level on its wheels and foot, its axle's middle at `position`
// raised by the wheel radius, heading `yaw` degrees.
Trailer* BuildTrailer(Scene& scene, Vec3 position, float yaw);

// The trailer's visual model under a new child "TrailerModel" of root (trailer_model.cpp).
void BuildTrailerModel(GameObject* root);
// The two visible wheels (tyre, rim, bolts), "VisualWheelL" and "VisualWheelR", children of
// root centred x m left and right of its middle.
std::array<GameObject*, 2> BuildTrailerWheels(GameObject* root, float x);
// The support foot's look: its leg and crank above the pad at the object's origin.
void BuildTrailerFootModel(GameObject* foot);

}  // namespace rs
