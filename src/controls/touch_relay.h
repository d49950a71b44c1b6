#pragma once
// Carries what the touch controls hold into the ridden bike's record, and what the bike
// writes back onto the touch controls, whether or not the touch controls are on (they step
// aside while the player rides from the keyboard).
//
// Before every physics step and every frame step: the hold buttons, the clutch finger, the
// stick and the layout. The clutch lever is shared: a finger's down or up on the clutch
// button moves it, and so does the bike's own gear change; after the frame's steps the
// button's pressed flag shows where the lever is, and the label shows the bike's wheelie.
//
// Lives on the controls object, after MobileController; FixedUpdate, Update, LateUpdate.

#include "platform/scene.h"

namespace rs {

class TouchRelay : public Component {
 public:
  void FixedUpdate() override { Refresh(); }
  void Update() override { Refresh(); }
  void LateUpdate() override;

 private:
  void Refresh();
  unsigned clutchEventsSeen_ = 0;  // the clutch button's pointerEvents last handed on
};

}  // namespace rs
