#include "controls/keyboard_hand_over.h"

#include "controls/mobile_controller.h"
#include "platform/input.h"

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
  MobileController* c = MobileController::instance;
  if (!c) return;
  const bool touching = Input::touchCount() > 0;
  if (c->enabled()) {
    const bool keyboard = Input::GetAxis("Horizontal") != 0.0f ||
                          Input::GetAxis("Vertical") != 0.0f || Input::GetKey("leftshift");
    if (keyboard && !touching && !AnyHoldButtonDown(*c)) c->SetEnabled(false);
  } else if (touching || AnyHoldButtonDown(*c)) {
    c->SetEnabled(true);
  }
}

}  // namespace rs
