#include "controls/touch_relay.h"

#include "controls/mobile_controller.h"
#include "platform/ui.h"

namespace rs {

namespace {
bool Held(const Ref<MobileButtonHandler>& button) {
  return button && button->isPressed;
}
}  // namespace

void TouchRelay::Refresh() {
  const MobileController* c = MobileController::instance;
  BikeInputs* bike = c ? c->bikeInputs : nullptr;
  if (!bike) return;
  bike->forwardHeld = Held(c->forward);
  bike->backwardHeld = Held(c->backward);
  bike->wheelieHeld = Held(c->wheelie);
  bike->stickVertical = c->analog ? c->analog->Vertical() : 0.0f;
  bike->arrows = c->IsOnArrows;
  if (const MobileButtonHandler* clutch = c->Cluth.get()) {
    bike->clutchHeld = clutch->buttonPressed != 0;
    // Only a finger's own down or up moves the lever from here; in between the lever is
    // wherever the bike last left it.
    if (clutch->pointerEvents != clutchEventsSeen_) {
      bike->clutchPressed = clutch->isPressed;
      clutchEventsSeen_ = clutch->pointerEvents;
    }
  }
}

void TouchRelay::LateUpdate() {
  MobileController* c = MobileController::instance;
  const BikeInputs* bike = c ? c->bikeInputs : nullptr;
  if (!bike) return;
  if (c->Cluth) c->Cluth->isPressed = bike->clutchPressed;
  if (Text* label = c->angleWheelie.get())
    if (label->text != bike->wheelieLabel) label->text = bike->wheelieLabel;
}

}  // namespace rs
