#include "controls/keyboard_hand_over.h"

#include "controls/input_writing.h"
#include "controls/mobile_controller.h"
#include "platform/input.h"
#include "platform/time.h"

namespace rs {

void KeyboardHandOver::Update() {
  MobileController* c = MobileController::instance;
  BikeInputs* bike = c ? c->bikeInputs : bikeInputs;
  if (!bike) return;
  const bool controlsOn = c && c->isActiveAndEnabled();
  // With the touch controls on, a pad presses them (its stick no longer throttles), so only
  // the keys' axes count here; without them the pad's stick rides as the keys do.
  const float H = controlsOn ? Input::GetKeyAxis("Horizontal") : Input::GetAxis("Horizontal");
  const float V = controlsOn ? Input::GetKeyAxis("Vertical") : Input::GetAxis("Vertical");
  bike->throttleKey = V > 0.0f;  // the engine note hears it whoever steers
  if (bike->seated && !controlsOn)
    WriteKeyboardBikeInputs(H, V, Input::GetKey("leftshift"), Time::unscaledDeltaTime, *bike);
}

}  // namespace rs
