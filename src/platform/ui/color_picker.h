#pragma once
// The hue-ring colour picker: a ring of hues around a square of saturation (left to right)
// and value (bottom to top) for the chosen hue. Dragging on the ring sets the hue, dragging
// in the square sets saturation and value; each change raises onColorChanged. Code sets it
// with SetHSV or SetColor (silently) and Apply (refreshes and raises the event).

#include "platform/ui/pointer.h"

namespace rs {

// Hue, saturation and value in [0, 1] to RGB in [0, 1], and back. A grey has hue 0.
Vec3 HsvToRgb(Vec3 hsv);
Vec3 RgbToHsv(Vec3 rgb);

class ColorPicker : public Selectable {
 public:
  float ringWidth = 0.16f;       // of the outer radius
  UiEvent<Vec4> onColorChanged;  // RGB, alpha 1

  float hue() const { return hsv_.x; }
  float saturation() const { return hsv_.y; }
  float value() const { return hsv_.z; }
  Vec4 color() const;
  // Set from code; no event. Values are clamped to [0, 1] (a hue of 1 is 0).
  void SetHSV(float h, float s, float v);
  void SetColor(Vec4 rgb);
  // Refreshes the display and raises onColorChanged with the current colour.
  void Apply();

  // Geometry in screen pixels, for drawing and for hits.
  Vec2 centre() const;
  float outerRadius() const;
  float innerRadius() const;
  UiRect squareRect() const;

  void OnPointerDown(const PointerData& p) override;
  void OnDrag(const PointerData& p) override;
  void OnPointerUp(const PointerData& p, bool inside) override;
  void OnCloned(const CloneMap& map) override {
    Selectable::OnCloned(map);
    dragging_ = Part::None;
    finger_ = -1;
  }

 private:
  enum class Part { None, Ring, Square };
  void Track(Vec2 screen);
  Vec3 hsv_{0.0f, 1.0f, 1.0f};
  Part dragging_ = Part::None;
  int finger_ = -1;
};

// Draws the picker of its object: ring, square and the two markers.
class ColorPickerGraphic : public Graphic {
 public:
  void Fill(UiMesh& mesh, float alpha) const override;
};

}  // namespace rs
