#pragma once
// Play without a touch screen: while the player rides from the keyboard (the named axes or
// left Shift) and no finger or mouse button is down, the touch controls step aside and the
// bike takes its input from the keyboard itself; the next touch (or a held button) hands
// control back.
//
// In the joystick layout the touch controls never put the keyboard into the raw throttle,
// so without this a desktop player pressing W would go nowhere. Frame step (Update).

#include "platform/scene.h"

namespace rs {

class KeyboardHandOver : public Component {
 public:
  void Update() override;
};

}  // namespace rs
