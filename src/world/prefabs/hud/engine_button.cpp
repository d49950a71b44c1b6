/*
 * Polls the bike and car that the shared MobileController points at, folds both engines into one 0
 * or 1, and touches the button only when that number changes.
 */
#include "world/prefabs/hud/engine_button.h"

#include "bike/moto_controller.h"
#include "character/vehicle_controller.h"
#include "controls/mobile_controller.h"
#include "platform/ui.h"
#include "world/prefabs/bike/bike_prefab.h"

namespace rs {

void EngineButtonState::Update() {
  if (!button) return;
  const MobileController* c = MobileController::instance;
  const BikeInputs* inputs = c ? c->bikeInputs : nullptr;
  if (inputs != seenInputs_) {
    seenInputs_ = inputs;
    bike_ = BikeOwning(*gameObject()->scene(), inputs);
  }
  const VehicleController* car = c ? c->carController.get() : nullptr;
  const int running = (bike_ && bike_->statusEngine) || (car && car->engineIsOn) ? 1 : 0;
  // shown_ starts at -1, which equals neither state, so the first pass writes both label and
  // colour.
  if (running == shown_) return;
  shown_ = running;
  if (Text* label = button->label()) label->text = Label(running);
  if (Image* pad = button->GetComponent<Image>()) pad->color = running ? onColour : offColour;
}

}  // namespace rs
