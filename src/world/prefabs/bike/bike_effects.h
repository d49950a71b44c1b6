#pragma once
// The ride's effects on a bike: brake smoke, landing dust and tyre marks at the rear tyre,
// and the tail lamp that lights up under braking (see bike/ride_effects.h).

namespace rs {

class GameObject;
struct BikeMaterials;

// Adds the effects under the rear tyre's pivot and their driver on the bike's root; the
// body model (with its "TailLight") is built already.
void AddRideEffects(GameObject* root, GameObject* rearTyrePivot, const BikeMaterials& m);

}  // namespace rs
