/*
 * Turns finger and game pad input into one stick value and moves the handle to show it. A press
 * claims the stick for one finger, whose drags set value_ through ValueAt until it lifts, while
 * pad_ is kept apart. value() adds the two when read, and LateUpdate places the handle from that
 * sum.
 */
#include "platform/ui/joystick.h"

#include <algorithm>
#include <cmath>

namespace rs {

namespace {
// Shortens a longer vector to length 1 and keeps its direction: (3, 4) becomes (0.6, 0.8). Zero is
// never divided.
Vec2 ClampToCircle(Vec2 v) {
  const float m = glm::length(v);
  return m > 1.0f ? v / m : v;
}
}  // namespace

Vec2 Joystick::ValueAt(Vec2 screen) const {
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return Vec2(0.0f);
  const UiRect r = rt->screenRect();
  const float radius = std::min(r.w, r.h) * 0.5f;
  if (radius <= 0.0f) return Vec2(0.0f);
  const Vec2 d = (screen - r.center()) / radius;
  Vec2 v = ClampToCircle(Vec2(d.x, -d.y));  // screen y grows downwards; up is positive
  const float m = glm::length(v);
  if (deadZone > 0.0f || response != 1.0f) {
    // Also catches the exact centre when deadZone is 0, so the division by m below is never by
    // zero.
    if (m <= deadZone) return Vec2(0.0f);
    // Rescaled so the values still reach 1 at the rim.
    float t = (m - deadZone) / (1.0f - deadZone);
    if (response > 0.0f && response != 1.0f) t = std::pow(t, 1.0f / response);
    // Changes the length from m to t and keeps the direction. With deadZone 0.2 and response 2, a
    // finger at half the radius gives t = 0.3 / 0.8 = 0.375, then its square root, about 0.61.
    v *= t / m;
  }
  return v;
}

Vec2 Joystick::value() const {
  if (pad_ == Vec2(0.0f)) return value_;
  return ClampToCircle(value_ + pad_);
}

void Joystick::SetPadValue(Vec2 v) {
  // A NaN would pass the clamp, as comparing it with 1 is false, so it is read as rest.
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) v = Vec2(0.0f);
  pad_ = ClampToCircle(v);
}

void Joystick::SetValue(Vec2 v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) v = Vec2(0.0f);
  value_ = ClampToCircle(v);
  // The finger that held the stick loses it: its later drags and its lift no longer match, so the
  // scripted value stays.
  finger_ = -1;
}

void Joystick::OnPointerDown(const PointerData& p) {
  if (finger_ >= 0 || !IsInteractable()) return;  // one finger steers it
  finger_ = p.fingerId;
  value_ = ValueAt(p.position);
}

void Joystick::OnDrag(const PointerData& p) {
  if (p.fingerId != finger_) return;
  value_ = ValueAt(p.position);
}

void Joystick::OnPointerUp(const PointerData& p, bool) {
  if (p.fingerId != finger_) return;
  finger_ = -1;
  value_ = Vec2(0.0f);
}

void Joystick::OnDisable() {
  // A hidden stick lets go, as the finger can no longer see it.
  finger_ = -1;
  // The pad's share is cleared too, so it has to be set again after the stick returns.
  value_ = pad_ = Vec2(0.0f);
}

void Joystick::OnCloned(const CloneMap& map) {
  Selectable::OnCloned(map);
  finger_ = -1;
  value_ = pad_ = Vec2(0.0f);
}

void Joystick::LateUpdate() {
  Selectable::LateUpdate();
  if (!handle) return;
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const Vec2 s = rt->size();
  const float radius = std::min(s.x, s.y) * 0.5f * std::clamp(handleRange, 0.0f, 1.0f);
  handle->anchorMin = handle->anchorMax = Vec2(0.5f);
  // Anchored to the centre with y up, the value needs no flip. On a 200 unit base with handleRange
  // 0.5, (1, 0) puts the handle 50 units to the right.
  handle->anchoredPosition = value() * radius;
}

}  // namespace rs
