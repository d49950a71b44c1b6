/*
 * Builds and restyles the touch controls' pads, and swaps their colours while they are held.
 * HoldButton and TapButton create a pad, place it and choose its rounding; StyleButton does the
 * same for an existing button without moving it. All three end in Dress, which lays out icon and
 * label from the pad's size and attaches a HeldLook. From then on HeldLook works alone, reading
 * the hold state in LateUpdate and recolouring when it flips.
 */
#include "world/prefabs/hud/hud_buttons.h"

#include <algorithm>

#include "controls/mobile_button_handler.h"
#include "platform/ui.h"
#include "world/prefabs/hud/hud_style.h"

namespace rs::hud {

namespace {

void PlaceCentred(Component* c, Vec2 anchor, Vec2 centre, Vec2 size) {
  c->GetComponent<RectTransform>()->Place(anchor, centre, size, Vec2(0.5f));
}

// Half the shorter side rounds the ends fully: a 260 by 116 pill gets a radius of 58.
void StylePad(Image* pad, Shape shape, Vec2 size) {
  const float side = std::min(size.x, size.y);
  StyleRaised(pad, shape == Shape::Square ? side * 0.24f : side * 0.5f);
}

// The icon and the label inside a pad: a circle or a square shows the icon above a caption,
// a pill shows it left of its label.
void Dress(Image* pad, Text* label, IconKind kind, Shape shape, Vec2 size, Selectable* source,
           MobileButtonHandler* holder) {
  GameObject* o = pad->gameObject();
  Icon* icon = nullptr;
  if (kind != IconKind::None) {
    GameObject* holderOfIcon = o->AddChild("Icon");
    holderOfIcon->AddComponent<RectTransform>();
    icon = holderOfIcon->AddComponent<Icon>();
    icon->kind = kind;
    icon->color = kInk;
  }
  // A pill no wider than 1.4 times its height still stacks its icon above the caption.
  const bool wide = shape == Shape::Pill && size.x > size.y * 1.4f;
  const bool captioned = label && !label->text.empty();
  if (icon) {
    RectTransform* rt = icon->GetComponent<RectTransform>();
    if (wide) {
      const float s = size.y * 0.48f;
      // At height 116 the icon spans about 24 to 80 from the left edge, and the label's inset of
      // 88 clears it.
      rt->Place({0.0f, 0.5f}, {size.y * 0.45f, 0.0f}, Vec2(s), Vec2(0.5f));
    } else {
      const float d = std::min(size.x, size.y);
      const float s = d * (captioned ? 0.42f : 0.56f);
      rt->Place(Vec2(0.5f), {0.0f, captioned ? d * 0.09f : 0.0f}, Vec2(s), Vec2(0.5f));
    }
  }
  if (label) {
    RectTransform* rt = label->GetComponent<RectTransform>();
    if (!icon) {
      StyleLabel(label, std::min(kLabel, size.y * 0.42f));
      const float side = std::min(size.x, size.y) * (shape == Shape::Square ? 0.1f : 0.25f);
      rt->Stretch(side, 4.0f, side, 4.0f);
    } else if (wide) {
      StyleLabel(label, kLabel);
      rt->Stretch(size.y * 0.76f, 6.0f, size.y * 0.2f, 6.0f);
    } else {
      const float d = std::min(size.x, size.y);
      StyleLabel(label, d >= 240.0f ? kLabel : kCaption);
      // The caption's band ends at 0.36 of the shorter side, just under the icon's lower edge at
      // 0.5 + 0.09 - 0.21 = 0.38.
      rt->Stretch(d * 0.1f, d * 0.12f, d * 0.1f, d * 0.64f);
    }
  }
  // A white tint leaves the press to be shown by HeldLook's colours alone.
  if (Selectable* s = source) s->pressedTint = Vec4(1.0f);
  auto* look = o->AddComponent<HeldLook>();
  look->source = source;
  look->holder = holder;
  look->pad = pad;
  look->icon = icon;
  look->label = label;
}

}  // namespace

void HeldLook::LateUpdate() {
  const bool held = holder ? holder->isPressed : (source && source->pressed());
  if (held == shown_) return;
  shown_ = held;
  // Only the colours change: their alphas stay whatever the fade of the controls set.
  auto swap = [held](Graphic* g, Vec3 heldColour, Vec3& idle) {
    if (!g) return;
    // The idle colour is saved at each press, so a recolour made between presses is what the
    // release brings back. The zero defaults are never shown, because the first change is always
    // to held.
    if (held) idle = Vec3(g->color);
    g->color = Vec4(held ? heldColour : idle, g->color.a);
  };
  swap(pad.get(), Vec3(kHeld), padIdle_);
  swap(icon.get(), Vec3(kHeldInk), iconIdle_);
  swap(label.get(), Vec3(kHeldInk), labelIdle_);
  if (Text* t = label.get()) t->outlineColor.a = held ? 0.0f : kHalo.a;
}

void StyleRaised(Image* pad, float cornerRadius) {
  pad->cornerRadius = cornerRadius;
  pad->sheen = 0.22f;
  pad->outlineWidth = 3.0f;
  pad->outlineColor = kRim;
  pad->shadowSoftness = 22.0f;
  pad->shadowDrop = 6.0f;
  pad->shadowColor = {0.0f, 0.0f, 0.0f, 0.30f};
}

void StyleLabel(Text* text, float fontSize) {
  text->fontSize = fontSize;
  text->outlineColor = kHalo;
  text->outlineWidth = 2.0f;
  text->shadowColor = {0.0f, 0.0f, 0.0f, 0.35f};
  text->shadowOffset = {0.0f, -3.0f};
}

// The label is created even when hidden, but Dress then gets null: the icon is sized and centred
// as if uncaptioned, and HeldLook leaves the transparent text alone.
MobileButtonHandler* HoldButton(GameObject* parent, const std::string& name,
                                const std::string& label, IconKind icon, int direction, Vec2 anchor,
                                Vec2 centre, Vec2 size, Shape shape, bool showLabel) {
  Image* pad = ui::CreateImage(parent, name, kGlass);
  PlaceCentred(pad, anchor, centre, size);
  StylePad(pad, shape, size);
  Text* text = ui::CreateText(pad->gameObject(), "Text", label, kCaption, kInk);
  auto* look = pad->gameObject()->AddComponent<Selectable>();
  look->targetGraphic = pad;
  auto* handler = pad->gameObject()->AddComponent<MobileButtonHandler>();
  handler->direction = direction;
  Dress(pad, showLabel ? text : nullptr, icon, shape, size, look, handler);
  if (!showLabel) text->color.a = 0.0f;
  return handler;
}

Button* TapButton(GameObject* parent, const std::string& name, const std::string& label,
                  IconKind icon, Vec2 anchor, Vec2 centre, Vec2 size) {
  Button* b = ui::CreateButton(parent, name, label, size);
  PlaceCentred(b, anchor, centre, size);
  Image* pad = b->GetComponent<Image>();
  pad->color = kAction;
  // Wide: a pill; tall (a trick's card): a rounded rectangle; else a circle.
  const Shape shape = size.x > size.y * 1.15f   ? Shape::Pill
                      : size.y > size.x * 1.15f ? Shape::Square
                                                : Shape::Circle;
  StylePad(pad, shape, size);
  Dress(pad, b->label(), icon, shape, size, b, nullptr);
  return b;
}

// Needs the button's final size, since every inset and radius is computed from it once; an empty
// size leaves the button untouched. Call it once per button, as Dress adds a new icon and HeldLook
// each time.
void StyleButton(Button* button, IconKind icon) {
  Image* pad = button->GetComponent<Image>();
  const Vec2 size = button->GetComponent<RectTransform>()->size();
  if (!pad || size.x <= 0.0f || size.y <= 0.0f) return;
  pad->color = kAction;
  const Shape shape = size.x > size.y * 1.15f ? Shape::Pill : Shape::Circle;
  StylePad(pad, shape, size);
  Dress(pad, button->label(), icon, shape, size, button, nullptr);
}

}  // namespace rs::hud
