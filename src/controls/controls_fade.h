#pragma once
// The on-screen controls fade out while a game pad drives and come back at the next touch
// (a finger or the mouse on the screen). What fades is what a finger presses: the graphics
// the controls snapshot that belong to a button, the joystick or a hold button; the
// readouts (speed, wheelie) and the minimap stay; the drone and phone buttons fade too. Only their
// alpha moves, towards their own alpha times the fade; the drone view's and a screenshot's hiding
// of the layer (MobileController::ZeroAlpha) wins while it lasts. The faded controls still take
// touches, so the touch that brings them back also presses.
//
// Lives on the controls object. Frame step (Update), real frame time.

#include <vector>

#include "controls/mobile_controller.h"
#include "platform/scene.h"

namespace rs {

class ControlsFade : public Component {
 public:
  float fadeOutRate = 3.0f;  ///< per second: gone in a third of a second
  float fadeInRate = 8.0f;   ///< per second: back at once for the hand that touches

  void Update() override;

  // The pad drove last (no touch since).
  bool padDriving() const { return padDriving_; }
  // 1 shown, 0 faded out.
  float level() const { return level_; }

 private:
  bool padDriving_ = false;
  float level_ = 1.0f;
  bool shownWritten_ = true;  // the full alpha has been put back since the last fade
  void TakeExtras(const MobileController& c);
  std::vector<size_t> pressable_;  // the snapshots that fade, found as a fade begins
  // Buttons outside the layer's snapshot that fade too: the drone button (the drone view
  // leaves it in sight) and the phone's button. Their colours as the fade began.
  std::vector<ColorSnapshot> extras_;
};

}  // namespace rs
