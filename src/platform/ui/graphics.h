#pragma once
// What the interface draws: images, raw textures and text.

#include <string>

#include "platform/ui/rect.h"
#include "platform/ui_draw.h"

namespace rs {

class UiMesh;

// A drawable node. Colours are RGBA in 0..1.
class Graphic : public Component {
 public:
  Vec4 color{1.0f};
  // Whether pointers hit it (and so reach the handlers on it and its parents).
  bool raycastTarget = true;
  // A multiplier the controls set (a pressed or disabled button), separate from the colour
  // the game reads and writes.
  Vec4 tint{1.0f};

  RectTransform* rectTransform() const;
  // Adds this graphic's triangles. `alpha` is the fade of the groups above it.
  virtual void Fill(UiMesh& mesh, float alpha) const = 0;

 protected:
  Vec4 DrawColor(float alpha) const;
};

class Image : public Graphic {
 public:
  enum class FillMethod { None, Horizontal, Vertical, Radial360 };
  const UiTexture* sprite = nullptr;  // null: a plain rectangle
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0f;   // 0..1 of the rectangle (or the circle) shown
  bool fillFromEnd = false;  // fill from the right or the top instead

  // A plain image (no sprite, no fill) drawn as a vector shape: corners rounded by this
  // radius in canvas units (half the shorter side or more: a pill, or a circle of a square).
  float cornerRadius = 0.0f;
  // The shape's top is this much lighter and its bottom this much darker (0..1).
  float sheen = 0.0f;
  // An outline inside the shape's edge, canvas units wide.
  float outlineWidth = 0.0f;
  Vec4 outlineColor{1.0f, 1.0f, 1.0f, 0.0f};
  // A soft shadow under the shape: how far it spreads and how far down it falls.
  float shadowSoftness = 0.0f;
  float shadowDrop = 0.0f;
  Vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
  // The outline and the shadow fade with the colour's own alpha (a faded control fades
  // whole).
  bool isShape() const { return cornerRadius > 0.0f && !sprite && fillMethod == FillMethod::None; }

  void Fill(UiMesh& mesh, float alpha) const override;

 protected:
  // The shape's own drawing, for images drawn by code that build on it.
  void FillShape(UiMesh& mesh, float alpha) const;
};

class RawImage : public Graphic {
 public:
  const UiTexture* texture = nullptr;
  UiRect uvRect{0, 0, 1, 1};

  void Fill(UiMesh& mesh, float alpha) const override;
};

class Text : public Graphic {
 public:
  enum class Align { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
  std::string text;
  float fontSize = 32.0f;  // canvas units
  Align alignment = Align::Center;
  bool richText = true;  // <color=#RRGGBB>...</color>
  bool wrap = true;      // break lines at the rectangle's width
  float lineSpacing = 1.0f;
  // A drop shadow under the glyphs for text over the 3D view; alpha 0 (the default) is none.
  Vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
  Vec2 shadowOffset{2.0f, -2.0f};  // canvas units, y up
  // A halo around the glyphs, canvas units wide, so light text reads over a bright sky;
  // alpha 0 (the default) is none.
  Vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
  float outlineWidth = 2.0f;

  Text() { raycastTarget = false; }
  // The text without colour tags.
  std::string visibleText() const;
  void Fill(UiMesh& mesh, float alpha) const override;
};

// Procedural textures the toolkit draws with: a soft-edged white disc and a white ring.
const UiTexture* CircleTexture();
const UiTexture* RingTexture();

}  // namespace rs
