/*
 * Assembles each control as a small tree of objects and wires the references between its parts.
 * Apart from the canvas, all objects come from one helper that adds the RectTransform first, which
 * the later size and placement calls rely on. The interactive component goes on the control's root
 * next to a graphic that fills the root's area, and decorative images inside it give up pointer
 * hits so that presses reach the root. Initial values are set without raising events.
 */
#include "platform/ui/factory.h"

namespace rs::ui {

namespace {
const Vec4 kPanel{0.12f, 0.13f, 0.16f, 0.92f};
// Also the fill of a slider, so a change here restyles both.
const Vec4 kButton{0.20f, 0.45f, 0.85f, 1.0f};
// Shared by the toggle's box and the slider's bar.
const Vec4 kTrack{0.30f, 0.32f, 0.36f, 1.0f};
const Vec4 kAccent{1.0f, 0.78f, 0.10f, 1.0f};

// The functions below use the RectTransform without a null check, so it has to be added here.
GameObject* Child(GameObject* parent, const std::string& name) {
  GameObject* o = parent->AddChild(name);
  o->AddComponent<RectTransform>();
  return o;
}
}  // namespace

Canvas* CreateCanvas(Scene& scene, const std::string& name, int sortingOrder) {
  GameObject* o = scene.CreateGameObject(name);
  o->AddComponent<RectTransform>()->Stretch();
  auto* c = o->AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  return c;
}

RectTransform* CreateNode(GameObject* parent, const std::string& name) {
  return Child(parent, name)->GetComponent<RectTransform>();
}

Image* CreateImage(GameObject* parent, const std::string& name, Vec4 color) {
  auto* img = Child(parent, name)->AddComponent<Image>();
  img->color = color;
  return img;
}

// A null texture is allowed: RawImage::Fill draws nothing until one is set.
RawImage* CreateRawImage(GameObject* parent, const std::string& name, const UiTexture* texture) {
  auto* img = Child(parent, name)->AddComponent<RawImage>();
  img->texture = texture;
  return img;
}

Text* CreateText(GameObject* parent, const std::string& name, const std::string& text,
                 float fontSize, Vec4 color) {
  auto* t = Child(parent, name)->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  return t;
}

Button* CreateButton(GameObject* parent, const std::string& name, const std::string& label,
                     Vec2 size) {
  Image* bg = CreateImage(parent, name, kButton);
  GameObject* o = bg->gameObject();
  o->GetComponent<RectTransform>()->sizeDelta = size;
  // The font follows the button's height up to a cap: a height of 60 gives 27, while 100 would
  // give 45 and is held at 40.
  Text* t = CreateText(o, "Text", label, std::min(40.0f, size.y * 0.45f));
  t->GetComponent<RectTransform>()->Stretch(8, 4, 8, 4);
  return o->AddComponent<Button>();
}

Toggle* CreateToggle(GameObject* parent, const std::string& name, const std::string& label,
                     ToggleGroup* group) {
  RectTransform* root = CreateNode(parent, name);
  GameObject* o = root->gameObject();
  root->sizeDelta = Vec2(360.0f, 64.0f);
  Image* box = CreateImage(o, "Background", kTrack);
  box->GetComponent<RectTransform>()->Place(Vec2(0.0f, 0.5f), Vec2(0.0f), Vec2(56.0f));
  Image* check = CreateImage(box->gameObject(), "Checkmark", kAccent);
  // The mark lies over the box and must not take the tap meant for the row.
  check->raycastTarget = false;
  check->GetComponent<RectTransform>()->Stretch(10, 10, 10, 10);
  Text* t = CreateText(o, "Label", label, 34.0f);
  t->alignment = Text::Align::Left;
  // The label starts at 72: the box is 56 wide and a gap of 16 follows.
  t->GetComponent<RectTransform>()->Stretch(72, 0, 0, 0);
  // The whole row takes the tap: a clear image behind it.
  auto* hit = o->AddComponent<Image>();
  hit->color = Vec4(0.0f);
  auto* toggle = o->AddComponent<Toggle>();
  // The row's own image is clear, and a tint multiplied into zero alpha would not show, so the box
  // gives the feedback.
  toggle->targetGraphic = box;
  toggle->graphic = check;
  toggle->group = group;
  // A new toggle is off; hiding the mark here keeps it from showing before Start runs.
  check->gameObject()->SetActive(false);
  return toggle;
}

Slider* CreateSlider(GameObject* parent, const std::string& name, float minValue, float maxValue,
                     float value) {
  RectTransform* root = CreateNode(parent, name);
  GameObject* o = root->gameObject();
  root->sizeDelta = Vec2(500.0f, 40.0f);
  // This image is both the visible bar and the surface that takes presses, and Slider::Track
  // measures the same rectangle.
  auto* hit = o->AddComponent<Image>();
  hit->color = kTrack;
  Image* fill = CreateImage(o, "Fill", kButton);
  fill->raycastTarget = false;
  Image* handle = CreateImage(o, "Handle", Vec4(1.0f));
  handle->sprite = CircleTexture();
  handle->raycastTarget = false;
  handle->GetComponent<RectTransform>()->sizeDelta = Vec2(56.0f);
  auto* s = o->AddComponent<Slider>();
  // The range goes in before the value, because SetValue clamps to it: with the default 0 to 1
  // still in place, a value of 5 would become 1.
  s->minValue = minValue;
  s->maxValue = maxValue;
  s->fillRect = fill->GetComponent<RectTransform>();
  s->handleRect = handle->GetComponent<RectTransform>();
  s->SetValue(value, false);
  // Needed although SetValue refreshes too: it returns early when the value equals the initial 0,
  // which would leave fill and handle unplaced.
  s->UpdateVisuals();
  return s;
}

InputField* CreateInputField(GameObject* parent, const std::string& name,
                             const std::string& placeholder) {
  Image* bg = CreateImage(parent, name, Vec4(0.95f, 0.95f, 0.95f, 1.0f));
  GameObject* o = bg->gameObject();
  o->GetComponent<RectTransform>()->sizeDelta = Vec2(400.0f, 80.0f);
  Text* ph = CreateText(o, "Placeholder", placeholder, 34.0f, Vec4(0.5f, 0.5f, 0.5f, 1.0f));
  ph->alignment = Text::Align::Left;
  // Same insets as the typed text below, so the hint and the digits begin at the same place.
  ph->GetComponent<RectTransform>()->Stretch(16, 4, 16, 4);
  Text* t = CreateText(o, "Text", "", 34.0f, Vec4(0.05f, 0.05f, 0.05f, 1.0f));
  t->alignment = Text::Align::Left;
  // The field's content is shown as it stands, without markup being interpreted.
  t->richText = false;
  t->GetComponent<RectTransform>()->Stretch(16, 4, 16, 4);
  auto* f = o->AddComponent<InputField>();
  f->textComponent = t;
  f->placeholder = ph;
  return f;
}

VerticalLayoutGroup* CreateVerticalList(GameObject* parent, const std::string& name,
                                        float spacing) {
  // Only the spacing is set; padding stays at zero and the list's height does not follow its
  // content unless the caller turns that on.
  auto* v = Child(parent, name)->AddComponent<VerticalLayoutGroup>();
  v->spacing = spacing;
  return v;
}

Joystick* CreateJoystick(GameObject* parent, const std::string& name, float diameter) {
  Image* base = CreateImage(parent, name, Vec4(1.0f, 1.0f, 1.0f, 0.35f));
  base->sprite = CircleTexture();
  GameObject* o = base->gameObject();
  o->GetComponent<RectTransform>()->sizeDelta = Vec2(diameter);
  Image* handle = CreateImage(o, "Handle", Vec4(1.0f, 1.0f, 1.0f, 0.85f));
  handle->sprite = CircleTexture();
  // Presses on the handle fall through to the base, which carries the Joystick.
  handle->raycastTarget = false;
  // 120 units for the default diameter of 300.
  handle->GetComponent<RectTransform>()->sizeDelta = Vec2(diameter * 0.4f);
  auto* j = o->AddComponent<Joystick>();
  j->handle = handle->GetComponent<RectTransform>();
  j->handleRange = 0.6f;
  j->targetGraphic = nullptr;  // the base keeps its look while held
  return j;
}

ColorPicker* CreateColorPicker(GameObject* parent, const std::string& name, float diameter) {
  RectTransform* root = CreateNode(parent, name);
  GameObject* o = root->gameObject();
  root->sizeDelta = Vec2(diameter);
  // The graphic draws the picker found on its own object, so both components belong on this one.
  o->AddComponent<ColorPickerGraphic>();
  return o->AddComponent<ColorPicker>();
}

}  // namespace rs::ui
