/*
 * Finds or adds an object's pointer listeners, and works out whether a control can be used and how
 * its graphic is tinted.
 */
#include "platform/ui/pointer.h"

namespace rs {

PointerEvents& PointerEventsOf(GameObject* obj) {
  if (auto* p = obj->GetComponent<PointerEvents>()) return *p;
  return *obj->AddComponent<PointerEvents>();
}

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupInteractable(gameObject());
}

void Selectable::Awake() {
  // A graphic assigned beforehand is kept.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::RefreshTint() {
  if (!targetGraphic) return;
  // Not interactable wins over pressed; white restores the graphic's own colour.
  targetGraphic->tint = !IsInteractable() ? disabledTint : pressed() ? pressedTint : Vec4(1.0f);
}

}  // namespace rs
