#pragma once

namespace rs {

class GameObject;

// The seat, grip, peg and elbow points a rider uses (ReferencesInVehicle) and the trigger its
// probe finds the bike by, placed on the bike's model. Call after the model is built.
void AddRiderPoints(GameObject* bike);

}  // namespace rs
