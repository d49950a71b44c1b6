#pragma once
// One press-and-hold button of the touch controls.
//
// The interface hands it the pointer-down and pointer-up of its element (the finger that
// went down on it, wherever that finger is when it lifts). Several of these are held at once
// by several fingers, and one button by several fingers at once: a thumb, a key and a pad's
// trigger on the throttle each hold it, and it lets go when the last of them lifts. Runs on
// the main thread, between frames, before the physics steps of the frame read it.

#include "platform/scene.h"

namespace rs {

class MobileButtonHandler : public Component {
 public:
  int direction = 0;           ///< Signed value the button stands for; scene data (forward +1, ...)
  int buttonPressed = 0;       ///< `direction` while held, else 0
  bool isPressed = false;      ///< True while held. The clutch's also shows the bike's own clutch.
  unsigned pointerEvents = 0;  ///< Downs and ups so far: tells a reader a finger acted
  int fingers = 0;             ///< How many fingers hold it now

  void OnPointerDown() {
    ++fingers;
    isPressed = true;
    buttonPressed = direction;
    ++pointerEvents;
  }
  void OnPointerUp() {
    fingers = fingers > 0 ? fingers - 1 : 0;
    ++pointerEvents;
    if (fingers > 0) return;  // another finger still holds it
    buttonPressed = 0;
    isPressed = false;
  }

  void Awake() override;
};

}  // namespace rs
