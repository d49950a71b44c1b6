/*
 * Turns pointer events, typed text and calls from code into changes of a control's state, then
 * shows that state and tells listeners. The setters hold the rules: they reject or clamp the
 * input, return early when nothing changes, and refresh the visuals before raising the event.
 * Slider and field also redraw in LateUpdate, so public fields changed directly still show. The
 * vertical list keeps no state of its own and works out its children's places afresh on each pass.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "platform/time.h"
#include "platform/ui/ui_system.h"

namespace rs {

// ---- Button ----

Text* Button::label() const {
  return GetComponentInChildren<Text>(true);
}

// Pointer clicks arrive here too, so this one test covers taps and calls from code.
void Button::Click() {
  if (IsInteractable()) onClick.Invoke();
}

// ---- Toggle ----

Toggle* ToggleGroup::ActiveToggle() const {
  // The group keeps no list of members: membership is the toggle's own group reference, so each
  // query walks the scene's toggles.
  Scene* scene = gameObject()->scene();
  for (Toggle* t : scene->ComponentsOfType<Toggle>(true))
    if (t->group.get() == this && t->isOn()) return t;
  return nullptr;
}

// Ignores allowSwitchOff, which only restrains clicks; toggles that were on notify their
// listeners.
void ToggleGroup::SetAllTogglesOff() {
  for (Toggle* t : gameObject()->scene()->ComponentsOfType<Toggle>(true))
    if (t->group.get() == this) t->SetIsOn(false);
}

// Switching the others off cannot recurse further, since the group branch runs only for on. Their
// listeners run before isOn_ changes here, so during those calls this toggle still reports its old
// value.
void Toggle::SetIsOn(bool on, bool notify) {
  if (on && group) {
    // Exclusive: the others of the group go off first, each telling its own listeners.
    for (Toggle* t : gameObject()->scene()->ComponentsOfType<Toggle>(true))
      if (t != this && t->group.get() == group.get() && t->isOn_) t->SetIsOn(false, notify);
  }
  // Done before the equality test, so setting the same value again still corrects a check mark
  // that is out of step.
  if (graphic) graphic->gameObject()->SetActive(on);
  if (on == isOn_) return;
  isOn_ = on;
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(const PointerData&) {
  if (!IsInteractable()) return;
  if (isOn_ && group && !group->allowSwitchOff) return;
  SetIsOn(!isOn_);
}

void Toggle::Start() {
  if (graphic) graphic->gameObject()->SetActive(isOn_);
}

// ---- Slider ----

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0.0f;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

// The bounds are sorted because std::clamp needs low <= high, while minValue may exceed maxValue
// for a reversed slider. NaN would slip through the clamp, hence the finite test.
void Slider::SetValue(float v, bool notify) {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (!std::isfinite(v)) return;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = float(RoundHalfEven(v));
  // Compared after rounding: on a whole-number range of 0 to 10, a drag from 3.1 to 3.3 stays at 3
  // and raises nothing.
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(v);
}

// The position across the control's own rectangle gives the value: with x 100 and width 200, a
// pointer at 150 gives t 0.25, or 2.5 on a range of 0 to 10.
void Slider::Track(const PointerData& p) {
  if (!IsInteractable()) return;
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const UiRect r = rt->screenRect();
  const float t = r.w > 0 ? std::clamp((p.position.x - r.x) / r.w, 0.0f, 1.0f) : 0.0f;
  SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  if (fillRect) {
    fillRect->anchorMin = Vec2(0.0f);
    fillRect->anchorMax = Vec2(t, 1.0f);
    fillRect->sizeDelta = Vec2(0.0f);
    fillRect->anchoredPosition = Vec2(0.0f);
  }
  if (handleRect) {
    handleRect->anchorMin = handleRect->anchorMax = Vec2(t, 0.5f);
    handleRect->anchoredPosition = Vec2(0.0f);
  }
}

void Slider::LateUpdate() {
  UpdateVisuals();
  Selectable::LateUpdate();
}

// ---- InputField ----

namespace {
bool AllDigits(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

bool InputField::SetText(const std::string& text, bool notify) {
  if (!AllDigits(text)) return false;
  if (characterLimit > 0 && int(text.size()) > characterLimit) return false;
  if (text == text_) return true;
  text_ = text;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(text_);
  return true;
}

// Collects the accepted digits first and sets them once, so a long input raises one event. With
// "12", a limit of 4 and input "3a45", the result is "1234".
void InputField::Type(const std::string& utf8) {
  std::string next = text_;
  for (char c : utf8) {
    if (c < '0' || c > '9') continue;  // anything else, multi-byte characters included
    if (characterLimit > 0 && int(next.size()) >= characterLimit) break;
    next += c;
  }
  SetText(next);
}

void InputField::Backspace() {
  if (!text_.empty()) SetText(text_.substr(0, text_.size() - 1));
}

void InputField::EndEdit() {
  const bool was = focused_;
  // Cleared before the focus is released, so a nested call would find it false and not raise
  // onEndEdit again.
  focused_ = false;
  if (Scene* s = gameObject()->scene()) {
    UiSystem& ui = UiSystem::Of(*s);
    if (ui.focused() == this) ui.Focus(nullptr);
  }
  if (was) onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(const PointerData&) {
  if (!IsInteractable()) return;
  if (Scene* s = gameObject()->scene()) UiSystem::Of(*s).Focus(this);
}

void InputField::UpdateVisuals() {
  // A caret blinks after the text while the field takes typing (real time: it blinks in a
  // paused game too).
  const bool caret = focused_ && std::fmod(Time::realtimeSinceStartup, 1.0) < 0.5;
  if (textComponent) textComponent->text = caret ? text_ + "|" : text_;
  if (placeholder) placeholder->gameObject()->SetActive(text_.empty() && !focused_);
}

void InputField::LateUpdate() {
  UpdateVisuals();
  Selectable::LateUpdate();
}

// ---- VerticalLayoutGroup ----

void VerticalLayoutGroup::LayoutNow() {
  const Transform* t = transform();
  float y = paddingTop;
  bool first = true;
  for (Transform* child : t->children()) {
    GameObject* c = child->gameObject();
    if (!c->activeSelf()) continue;
    auto* rt = c->GetComponent<RectTransform>();
    if (!rt) continue;
    if (!first) y += spacing;
    first = false;
    // Read before the anchors change: with equal anchors sizeDelta.y is the height, with stretched
    // ones only the resolved size is.
    const float h = rt->anchorMax.y == rt->anchorMin.y ? rt->sizeDelta.y : rt->size().y;
    if (controlChildWidth) {
      rt->anchorMin = Vec2(0.0f, 1.0f);
      rt->anchorMax = Vec2(1.0f, 1.0f);
      rt->pivot = Vec2(0.5f, 1.0f);
      // Padding 20 left and 10 right makes the child 30 narrower and moves its centre 5 to the
      // right.
      rt->sizeDelta = Vec2(-(paddingLeft + paddingRight), h);
      rt->anchoredPosition = Vec2((paddingLeft - paddingRight) * 0.5f, -y);
    } else {
      rt->anchorMin.y = rt->anchorMax.y = 1.0f;
      rt->pivot.y = 1.0f;
      rt->sizeDelta.y = h;
      rt->anchoredPosition.y = -y;
    }
    y += h;
  }
  y += paddingBottom;
  // Skipped when the list is stretched vertically, as sizeDelta.y is then not its height. Top
  // padding 10, heights 40 and 30, spacing 5 and bottom padding 10 give 95.
  if (fitContentHeight) {
    if (auto* own = GetComponent<RectTransform>(); own && own->anchorMin.y == own->anchorMax.y)
      own->sizeDelta.y = y;
  }
}

}  // namespace rs
