#pragma once
// Pointer events of interface elements.
//
// A finger (or the mouse, or a script) that goes down on an element is captured by it: the
// element's drags and its pointer-up come to it wherever the finger goes, and each finger is
// captured on its own, so several fingers hold several buttons at once. An element is the
// nearest object, from the graphic that was hit up through its parents, that carries a
// Selectable or a PointerEvents.

#include "core/math.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"

namespace rs {

struct PointerData {
  int fingerId = 0;
  Vec2 position{0.0f};       // screen pixels, top-left origin, y down
  Vec2 pressPosition{0.0f};  // where this finger went down
  Vec2 delta{0.0f};          // pixels moved since the last event of this finger
};

// Listeners added from code for an element's pointer events; a component such as a
// press-and-hold button adds its own in Awake. Copies (clones) start with no listeners.
class PointerEvents : public Component {
 public:
  UiEvent<const PointerData&> onPointerDown;
  UiEvent<const PointerData&> onPointerUp;
  UiEvent<const PointerData&> onDrag;
};

// The PointerEvents of an object, added if it has none.
PointerEvents& PointerEventsOf(GameObject* obj);

// Base of the controls that react to pointers (buttons, toggles, sliders, the joystick...).
class Selectable : public Component {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // tinted while pressed or not interactable
  Vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
  Vec4 disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

  // Interactable, enabled, active and not inside a non-interactable group.
  bool IsInteractable() const;
  // How many fingers hold it now.
  int pressCount() const { return pressCount_; }
  bool pressed() const { return pressCount_ > 0; }

  virtual void OnPointerDown(const PointerData&) {}
  virtual void OnDrag(const PointerData&) {}
  // `inside`: the finger lifted over this element.
  virtual void OnPointerUp(const PointerData&, bool /*inside*/) {}
  // After every up of the element, when the finger lifted over it.
  virtual void OnPointerClick(const PointerData&) {}

  void Awake() override;
  void LateUpdate() override { RefreshTint(); }
  // A clone starts unpressed, whatever its template was doing.
  void OnCloned(const CloneMap&) override { pressCount_ = 0; }
  void RefreshTint();

 private:
  friend class UiSystem;
  int pressCount_ = 0;
};

}  // namespace rs
