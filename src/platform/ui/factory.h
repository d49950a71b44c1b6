#pragma once
// Building interfaces from code: each function makes a named object under a parent with a
// RectTransform and the components of one control, styled plainly. Place it afterwards
// with its RectTransform (Place or Stretch). Sizes are canvas units.

#include <string>

#include "platform/ui/animator.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/controls.h"
#include "platform/ui/joystick.h"

namespace rs {

namespace ui {

// A root object with a Canvas filling the screen.
Canvas* CreateCanvas(Scene& scene, const std::string& name, int sortingOrder = 0);
// A bare node (RectTransform only) under parent.
RectTransform* CreateNode(GameObject* parent, const std::string& name);
Image* CreateImage(GameObject* parent, const std::string& name, Vec4 color = Vec4(1.0f));
RawImage* CreateRawImage(GameObject* parent, const std::string& name, const UiTexture* texture);
Text* CreateText(GameObject* parent, const std::string& name, const std::string& text,
                 float fontSize = 36.0f, Vec4 color = Vec4(1.0f));
// A rounded-less rectangle button with a centred label child named "Text".
Button* CreateButton(GameObject* parent, const std::string& name, const std::string& label,
                     Vec2 size = Vec2(320.0f, 100.0f));
// A box with a check mark and a label to its right.
Toggle* CreateToggle(GameObject* parent, const std::string& name, const std::string& label,
                     ToggleGroup* group = nullptr);
Slider* CreateSlider(GameObject* parent, const std::string& name, float minValue, float maxValue,
                     float value);
InputField* CreateInputField(GameObject* parent, const std::string& name,
                             const std::string& placeholder);
VerticalLayoutGroup* CreateVerticalList(GameObject* parent, const std::string& name,
                                        float spacing = 10.0f);
// A round base with a handle child named "Handle".
Joystick* CreateJoystick(GameObject* parent, const std::string& name, float diameter = 300.0f);
ColorPicker* CreateColorPicker(GameObject* parent, const std::string& name,
                               float diameter = 400.0f);

}  // namespace ui

}  // namespace rs
