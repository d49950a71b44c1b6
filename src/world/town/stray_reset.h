#pragma once
// Puts back what leaves the town: a vehicle or a rider that is outside the town's edge (past
// its wall) or has sunk below the ground is set on the nearest road, upright, facing along
// it the way it was heading, and stopped. The wall keeps everything in while driving; this
// is for what gets out anyway (a glitch through a collider, a spawn in the wrong place).
//
// Looks at every dynamic body and every character mover at the top of its object tree, once
// per frame (Update, no time counted): a stray is put back in the frame it is found.

#include "platform/scene.h"

namespace rs {

struct TownLayout;

class StrayReset : public Component {
 public:
  // How far below the ground counts as fallen through (m).
  float belowGround = 2.0f;
  // Height above the road the object is put back at (m); it settles from there.
  float lift = 0.8f;
  const TownLayout* town = nullptr;

  void Update() override;
  // True when a point is outside the town or under its ground.
  bool Strayed(Vec3 p) const;
  // Puts an object tree back on the nearest road, upright and stopped.
  void PutBack(GameObject& root) const;
};

}  // namespace rs
