#pragma once
// The ordinary controls: button, toggle with exclusive groups, slider, integer input field
// and the vertical list.

#include <string>

#include "platform/ui/pointer.h"

namespace rs {

class Button : public Selectable {
 public:
  UiEvent<> onClick;

  // The first label among its children (or on itself), or null.
  Text* label() const;
  void OnPointerClick(const PointerData&) override { Click(); }
  // A click from code: what a tap does, listeners included, if the button is interactable.
  void Click();
};

class Toggle;

// Toggles that share a group are exclusive: turning one on turns the others off. Unless
// allowSwitchOff, a click on the toggle that is on leaves it on.
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
  // The toggles that are on (at most one) among the live ones of this group.
  Toggle* ActiveToggle() const;
  void SetAllTogglesOff();
};

class Toggle : public Selectable {
 public:
  Ref<ToggleGroup> group;
  Ref<Graphic> graphic;  // the check mark, shown while on
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Sets the value; listeners hear of a change unless notify is false.
  void SetIsOn(bool on, bool notify = true);
  void OnPointerClick(const PointerData&) override;
  void Start() override;

 private:
  bool isOn_ = false;
};

class Slider : public Selectable {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  Ref<RectTransform> fillRect;    // stretched from the left to the value
  Ref<RectTransform> handleRect;  // placed at the value
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  // Clamped to the range (and rounded when wholeNumbers); listeners hear of a change.
  void SetValue(float v, bool notify = true);
  float normalizedValue() const;
  void OnPointerDown(const PointerData& p) override { Track(p); }
  void OnDrag(const PointerData& p) override { Track(p); }
  void LateUpdate() override;
  void UpdateVisuals();

 private:
  void Track(const PointerData& p);
  float value_ = 0.0f;
};

// A field that holds a whole number as typed text. Only digits are accepted.
class InputField : public Selectable {
 public:
  Ref<Text> textComponent;  // shows the text, and a caret while focused
  Ref<Text> placeholder;    // shown while empty and not focused
  int characterLimit = 9;   // digits; 0 for no limit
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Replaces the text. Returns false and keeps the old text when the new one holds
  // anything but digits or is longer than the limit.
  bool SetText(const std::string& text, bool notify = true);
  bool isFocused() const { return focused_; }
  // Typed characters (non-digits are dropped), backspace, and return to end editing.
  void Type(const std::string& utf8);
  void Backspace();
  void EndEdit();
  void OnPointerClick(const PointerData&) override;
  void OnCloned(const CloneMap& map) override {
    Selectable::OnCloned(map);
    focused_ = false;
  }
  void LateUpdate() override;
  void UpdateVisuals();

 private:
  friend class UiSystem;
  std::string text_;
  bool focused_ = false;
};

// Stacks its active children from the top down, each at its own height.
class VerticalLayoutGroup : public Component {
 public:
  float spacing = 0.0f;  // canvas units between children
  float paddingTop = 0.0f, paddingBottom = 0.0f, paddingLeft = 0.0f, paddingRight = 0.0f;
  bool controlChildWidth = true;  // children span the width inside the padding
  bool fitContentHeight = false;  // the list's own height follows its content

  // Places the children now (done every frame after Update, and before pointers are hit).
  void LayoutNow();
  void LateUpdate() override { LayoutNow(); }
};

}  // namespace rs
