/*
 * Builds the menus' basic widgets through the ui helpers, placing buttons, labels and cards by
 * their centre and stretching layers over their parent.
 */
#include "world/prefabs/menu/menu_style.h"

namespace rs::menu {

// centre is the offset from the anchor point to the button's middle: anchored bottom right at -320
// with a width of 500, its right edge ends 70 inside the parent.
Button* BigButton(GameObject* parent, const std::string& name, const std::string& label,
                  Vec4 colour, Vec2 anchor, Vec2 centre, Vec2 size, float fontSize) {
  Button* b = ui::CreateButton(parent, name, label, size);
  b->GetComponent<Image>()->color = colour;
  b->GetComponent<RectTransform>()->Place(anchor, centre, size, Vec2(0.5f));
  // A button may have no label, so the font settings are conditional.
  if (Text* t = b->label()) {
    t->fontSize = fontSize;
    t->color = kInk;
  }
  return b;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, float fontSize,
            Vec2 anchor, Vec2 centre, Vec2 size, Vec4 colour) {
  Text* t = ui::CreateText(parent, name, text, fontSize, colour);
  t->GetComponent<RectTransform>()->Place(anchor, centre, size, Vec2(0.5f));
  // The dark shadow keeps light text readable over the scene.
  t->shadowColor = Vec4(0.0f, 0.0f, 0.0f, 0.6f);
  return t;
}

Image* Card(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 centre, Vec2 size,
            Vec4 colour) {
  Image* i = ui::CreateImage(parent, name, colour);
  i->GetComponent<RectTransform>()->Place(anchor, centre, size, Vec2(0.5f));
  return i;
}

GameObject* Layer(GameObject* parent, const std::string& name) {
  RectTransform* node = ui::CreateNode(parent, name);
  node->Stretch();
  return node->gameObject();
}

}  // namespace rs::menu
