#include "controls/keyboard_hand_over.h"

#include "controls/input_writing.h"
#include "controls/mobile_controller.h"
#include "platform/input.h"
#include "platform/time.h"

namespace rs {

namespace {

bool AnyHoldButtonDown(const MobileController& c) {
  for (const Ref<MobileButtonHandler>* b :
       {&c.forward, &c.backward, &c.left, &c.right, &c.wheelie, &c.Cluth, &c.handbrake, &c.burnout})
    if (*b && (*b)->buttonPressed != 0) return true;
  return false;
}

}  // namespace

void KeyboardHandOver::Update() {
  const float H = Input::GetAxis("Horizontal"), V = Input::GetAxis("Vertical");
  const bool shift = Input::GetKey("leftshift");
  MobileController* c = MobileController::instance;
  if (c) {
    const bool touching = Input::touchCount() > 0;
    if (c->enabled()) {
      const bool keyboard = H != 0.0f || V != 0.0f || shift;
      if (keyboard && !touching && !AnyHoldButtonDown(*c)) c->SetEnabled(false);
    } else if (touching || AnyHoldButtonDown(*c)) {
      c->SetEnabled(true);
    }
  }
  BikeInputs* bike = c ? c->bikeInputs : bikeInputs;
  if (!bike) return;
  bike->throttleKey = V > 0.0f;  // the engine note hears it whoever steers
  if (bike->seated && !(c && c->isActiveAndEnabled()))
    WriteKeyboardBikeInputs(H, V, shift, Time::unscaledDeltaTime, *bike);
}

}  // namespace rs
