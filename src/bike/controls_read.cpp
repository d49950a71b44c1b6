// What the bike reads from the touch controls beyond its hold buttons.

#include "bike/moto_rig.h"
#include "controls/mobile_controller.h"
#include "platform/ui/joystick.h"

namespace rs {

float JoystickVertical(const MobileController* controls) {
  if (!controls || !controls->analog) return 0.0f;
  return controls->analog->Vertical();
}

}  // namespace rs
