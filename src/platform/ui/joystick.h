#pragma once
// The on-screen joystick: a round base and a handle that follows the finger that went down
// on it. Its values run from -1 to 1 on each axis (right and up positive), 0 at rest, and
// never leave the unit circle: a finger beyond the rim reads as the rim in its direction.

#include "platform/ui/pointer.h"

namespace rs {

class Joystick : public Selectable {
 public:
  Ref<RectTransform> handle;  // moved with the value, within handleRange of the radius
  float handleRange = 1.0f;   // [0, 1] of the base's radius that the handle travels
  float deadZone = 0.0f;      // [0, 1) of the radius read as 0
  // Exponent 1/response on the throw past the dead zone: above 1 the stick answers sooner
  // near its centre, below 1 later; 1 reads the finger as it is.
  float response = 1.0f;

  // A finger's (or a script's) value and a game pad's added, kept within the unit circle:
  // each source holds the stick without taking it from the other.
  float Horizontal() const { return value().x; }
  float Vertical() const { return value().y; }
  Vec2 value() const;
  // The game pad's stick, held apart from the finger's; (0, 0) lets go.
  void SetPadValue(Vec2 v);
  Vec2 padValue() const { return pad_; }
  // A finger (or the mouse) holds the stick.
  bool held() const { return finger_ >= 0; }
  // Holds the stick at a value from code (scripts); clamped to the unit circle.
  // (0, 0) lets it go.
  void SetValue(Vec2 v);
  // The value for a screen point, measured from the base's centre.
  Vec2 ValueAt(Vec2 screen) const;

  void OnPointerDown(const PointerData& p) override;
  void OnDrag(const PointerData& p) override;
  void OnPointerUp(const PointerData& p, bool inside) override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnCloned(const CloneMap& map) override;

 private:
  Vec2 value_{0.0f};
  Vec2 pad_{0.0f};
  int finger_ = -1;  // the finger that holds it, -1 when none
};

}  // namespace rs
