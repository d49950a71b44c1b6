#include "controls/mobile_button_handler.h"

#include "platform/ui.h"

namespace rs {

void MobileButtonHandler::Awake() {
  // The element's own pointer events: each finger's down and up reach the element it went
  // down on, so a held button stays held when the finger slides off it.
  PointerEvents& events = PointerEventsOf(gameObject());
  events.onPointerDown.AddListener([this](const PointerData&) { OnPointerDown(); });
  events.onPointerUp.AddListener([this](const PointerData&) { OnPointerUp(); });
}

}  // namespace rs
