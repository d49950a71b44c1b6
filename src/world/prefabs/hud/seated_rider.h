#pragma once
// A stand-in for the rider until the character is in the game: on the first frame it seats
// the player on the bike the scene spawned (bike buttons shown, the camera following the
// bike), and each frame it writes the bike's speed and gear readout, as the rider will.
//
// Lives on the controls object; frame step (Update), scaled time not used.

#include "platform/scene.h"

namespace rs {

class MotoController;
struct BikeInputs;

class SeatedRider : public Component {
 public:
  // One per play scene, never cloned.
  SeatedRider() = default;
  SeatedRider(const SeatedRider&) = delete;

  void Start() override;
  void Update() override;

  // "37 (4)": the speed, then the gear ("R" reversing, "N" at a standstill).
  static std::string BikeReadout(const MotoController& bike);

 private:
  MotoController* Ridden();  // the bike whose record the touch controls drive
  bool seated_ = false;
  Ref<MotoController> bike_;
  const BikeInputs* lookedUpFor_ = nullptr;
};

}  // namespace rs
