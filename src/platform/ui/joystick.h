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

  float Horizontal() const { return value_.x; }
  float Vertical() const { return value_.y; }
  Vec2 value() const { return value_; }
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
  int finger_ = -1;  // the finger that holds it, -1 when none
};

}  // namespace rs
