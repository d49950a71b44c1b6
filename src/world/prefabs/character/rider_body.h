#pragma once
// The rider's body: a humanoid skeleton of bone objects with rigid, rounded parts hung on it
// (no skinning): a helmet with its visor, a jacket, trousers, boots and gloves, and the delivery
// bag on the back, hidden until a delivery shows it.
//
// The ragdoll lives on the same bones: eleven of them (hips, chest, head, upper and lower arms,
// upper and lower legs) carry a rigid body and a capsule, each joined to the part above by a
// joint limited as a body is (knees and elbows bend one way, the neck and spine a little).
// The parts start kinematic, following the animation; the character makes them dynamic when it
// falls. They sit on their own layer, which touches neither the bikes nor itself: a seated
// rider adds nothing to the bike's physics, and the parts never fight each other at rest.

#include <array>
#include <vector>

#include "platform/animation/humanoid.h"
#include "platform/physics.h"

namespace rs {

class GameObject;
class RigidBody;

inline constexpr int kRiderLayer = kCharacterLayer;

struct RiderBody {
  std::array<GameObject*, kHumanBoneCount> bones{};
  std::vector<RigidBody*> parts;  // the ragdoll's bodies, hips first
  GameObject* bag = nullptr;      // inactive at first
  std::vector<GameObject*> head;  // hidden in the first-person view
};

// Builds the body under root (standing on root's origin, facing root's +z).
RiderBody BuildRiderBody(GameObject& root);

// The layer matrix the rider needs: its parts ignore the bikes' layer and each other.
void SetRiderLayerCollisions();

}  // namespace rs
