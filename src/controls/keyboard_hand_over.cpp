#include "controls/keyboard_hand_over.h"

#include "controls/input_writing.h"
#include "controls/mobile_controller.h"
#include "platform/input.h"
#include "platform/time.h"

namespace rs {

void KeyboardHandOver::Update() {
  const float H = Input::GetAxis("Horizontal"), V = Input::GetAxis("Vertical");
  MobileController* c = MobileController::instance;
  BikeInputs* bike = c ? c->bikeInputs : bikeInputs;
  if (!bike) return;
  bike->throttleKey = V > 0.0f;  // the engine note hears it whoever steers
  if (bike->seated && !(c && c->isActiveAndEnabled()))
    WriteKeyboardBikeInputs(H, V, Input::GetKey("leftshift"), Time::unscaledDeltaTime, *bike);
}

}  // namespace rs
