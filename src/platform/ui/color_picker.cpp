/*
 * Turns touches on a hue ring, and on a saturation and value square inside it, into a colour, and
 * draws both. A press chooses the part and the finger that owns the drag; Track then maps each
 * position to a new HSV value and calls the listeners only if it changed. SetHSV and SetColor
 * change the colour without calling them. Drawing and hit tests share the same radii and square,
 * so what is seen is what is touched.
 */
#include "platform/ui/color_picker.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/mesh.h"

namespace rs {

// The hue wraps, so 1.25 equals 0.25. That gives h6 = 1.5, sector 1 and f = 0.5, which at full
// saturation and value is (0.5, 1, 0).
Vec3 HsvToRgb(Vec3 hsv) {
  const float h = hsv.x - std::floor(hsv.x);
  const float s = std::clamp(hsv.y, 0.0f, 1.0f), v = std::clamp(hsv.z, 0.0f, 1.0f);
  const float h6 = h * 6.0f;
  // A tiny negative hue can round to 1 after the wrap; the cap keeps it in the last sector, where
  // f = 1 still gives red.
  const int sector = std::min(int(h6), 5);
  const float f = h6 - float(sector);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0:
      return {v, t, p};
    case 1:
      return {q, v, p};
    case 2:
      return {p, v, t};
    case 3:
      return {p, q, v};
    case 4:
      return {t, p, v};
    default:
      return {v, p, q};
  }
}

Vec3 RgbToHsv(Vec3 c) {
  c = glm::clamp(c, Vec3(0.0f), Vec3(1.0f));
  const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  const float d = mx - mn;
  float h = 0.0f;
  if (d > 0.0f) {
    if (mx == c.r)
      h = (c.g - c.b) / d;
    else if (mx == c.g)
      h = 2.0f + (c.b - c.r) / d;
    else
      h = 4.0f + (c.r - c.g) / d;
    h /= 6.0f;
    // Reds with more blue than green come out negative: (1, 0, 0.5) gives -0.083, which becomes
    // 0.917.
    if (h < 0.0f) h += 1.0f;
  }
  return {h, mx > 0.0f ? d / mx : 0.0f, mx};
}

Vec4 ColorPicker::color() const {
  return Vec4(HsvToRgb(hsv_), 1.0f);
}

void ColorPicker::SetHSV(float h, float s, float v) {
  // Clamping alone would let NaN through, so non-finite input becomes 0.
  auto unit = [](float x) { return std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0.0f; };
  h = unit(h);
  // Hue 1 is the same red as 0; the stored hue stays below 1.
  if (h >= 1.0f) h = 0.0f;
  hsv_ = Vec3(h, unit(s), unit(v));
}

void ColorPicker::SetColor(Vec4 rgb) {
  const Vec3 hsv = RgbToHsv(Vec3(rgb));
  // A grey says nothing about hue: the ring stays where it was.
  SetHSV(hsv.y > 0.0f && hsv.z > 0.0f ? hsv.x : hsv_.x, hsv.y, hsv.z);
}

void ColorPicker::Apply() {
  onColorChanged.Invoke(color());
}

Vec2 ColorPicker::centre() const {
  const RectTransform* rt = GetComponent<RectTransform>();
  return rt ? rt->screenRect().center() : Vec2(0.0f);
}

float ColorPicker::outerRadius() const {
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return 0.0f;
  const UiRect r = rt->screenRect();
  // The shorter side sets the radius, so the ring stays round and inside a rect that is not
  // square.
  return std::min(r.w, r.h) * 0.5f;
}

float ColorPicker::innerRadius() const {
  return outerRadius() * (1.0f - std::clamp(ringWidth, 0.01f, 0.9f));
}

UiRect ColorPicker::squareRect() const {
  // Inside the ring with a small margin: half-side = inner radius / sqrt(2) * 0.92.
  const float half = innerRadius() * 0.65f;
  const Vec2 c = centre();
  return UiRect{c.x - half, c.y - half, 2 * half, 2 * half};
}

void ColorPicker::Track(Vec2 p) {
  const Vec3 before = hsv_;
  if (dragging_ == Part::Ring) {
    const Vec2 d = p - centre();
    // At the very centre there is no direction to read, so the hue stays.
    if (glm::length(d) < 1e-3f) return;
    // Hue 0 (red) at the right, growing anticlockwise as seen on screen.
    float a = std::atan2(-d.y, d.x) / (2.0f * kPi);
    // atan2 covers half a turn each way: a pointer straight below the centre gives -0.25, stored
    // as 0.75.
    if (a < 0.0f) a += 1.0f;
    SetHSV(a, hsv_.y, hsv_.z);
  } else if (dragging_ == Part::Square) {
    const UiRect sq = squareRect();
    if (sq.w <= 0) return;
    // A drag may leave the square; SetHSV clamps the result to its edge. The top edge is full
    // value.
    SetHSV(hsv_.x, (p.x - sq.x) / sq.w, 1.0f - (p.y - sq.y) / sq.h);
  }
  if (hsv_ != before) Apply();
}

void ColorPicker::OnPointerDown(const PointerData& p) {
  // While one finger holds the picker, presses by others are ignored until OnPointerUp frees it.
  if (finger_ >= 0 || !IsInteractable()) return;
  const float d = glm::length(p.position - centre());
  // The part is settled here for the whole drag, so a finger sliding off the ring still turns the
  // hue. Presses between ring and square do nothing.
  if (d <= outerRadius() && d >= innerRadius())
    dragging_ = Part::Ring;
  else if (squareRect().Contains(p.position))
    dragging_ = Part::Square;
  else
    return;
  finger_ = p.fingerId;
  Track(p.position);
}

void ColorPicker::OnDrag(const PointerData& p) {
  if (p.fingerId == finger_) Track(p.position);
}

void ColorPicker::OnPointerUp(const PointerData& p, bool) {
  if (p.fingerId != finger_) return;
  finger_ = -1;
  dragging_ = Part::None;
}

void ColorPickerGraphic::Fill(UiMesh& mesh, float alpha) const {
  const ColorPicker* picker = GetComponent<ColorPicker>();
  if (!picker) return;
  const float a = DrawColor(alpha).a;
  const Vec2 c = picker->centre();
  const float ro = picker->outerRadius(), ri = picker->innerRadius();
  if (ro <= 0.0f) return;

  // The ring: a strip of quads whose vertex colours follow the hue.
  constexpr int kSegments = 72;
  std::vector<Vec2> pts;
  std::vector<Vec4> cols;
  std::vector<uint32_t> idx;
  // One pair more than there are segments: the last repeats the first direction and closes the
  // ring.
  for (int i = 0; i <= kSegments; ++i) {
    const float h = float(i) / kSegments;
    const float ang = h * 2.0f * kPi;
    // The minus matches the flip in Track, so each hue is drawn where a touch picks it.
    const Vec2 dir(std::cos(ang), -std::sin(ang));
    const Vec4 col(HsvToRgb(Vec3(h, 1, 1)), a);
    pts.push_back(c + dir * ri);
    pts.push_back(c + dir * ro);
    cols.push_back(col);
    cols.push_back(col);
    if (i > 0) {
      // The previous pair is b (inner) and b + 1 (outer), this one b + 2 and b + 3.
      const auto b = uint32_t(2 * (i - 1));
      for (uint32_t k : {b, b + 1, b + 3, b, b + 3, b + 2}) idx.push_back(k);
    }
  }
  mesh.Triangles(pts, cols, idx);

  // The square: a grid so that value times the blend of white and the hue looks right.
  constexpr int kGrid = 8;
  const UiRect sq = picker->squareRect();
  const Vec3 hueRgb = HsvToRgb(Vec3(picker->hue(), 1, 1));
  pts.clear();
  cols.clear();
  idx.clear();
  for (int j = 0; j <= kGrid; ++j)
    for (int i = 0; i <= kGrid; ++i) {
      const float s = float(i) / kGrid, v = 1.0f - float(j) / kGrid;
      pts.push_back(Vec2(sq.x + sq.w * s, sq.y + sq.h * float(j) / kGrid));
      cols.push_back(Vec4(v * glm::mix(Vec3(1.0f), hueRgb, s), a));
      if (i > 0 && j > 0) {
        // Rows hold kGrid + 1 points, so at i = j = 1 the corners are br 10, bl 9, tr 1 and tl 0.
        const auto br = uint32_t(j * (kGrid + 1) + i), bl = br - 1, tr = br - (kGrid + 1),
                   tl = tr - 1;
        for (uint32_t k : {tl, tr, br, tl, br, bl}) idx.push_back(k);
      }
    }
  mesh.Triangles(pts, cols, idx);

  // Markers: a ring on the hue and on the chosen point of the square.
  const float ang = picker->hue() * 2.0f * kPi;
  const Vec2 onRing = c + Vec2(std::cos(ang), -std::sin(ang)) * ((ri + ro) * 0.5f);
  const float m = (ro - ri) * 0.6f;
  // The inverse of the mapping in Track.
  const Vec2 onSquare(sq.x + sq.w * picker->saturation(), sq.y + sq.h * (1.0f - picker->value()));
  for (Vec2 p : {onRing, onSquare}) {
    // The black ring goes first and is 2 wider on each side, leaving a dark rim that keeps the
    // white one visible on pale colours.
    mesh.Quad({p.x - m * 0.5f - 2, p.y - m * 0.5f - 2, m + 4, m + 4}, {0, 0, 1, 1},
              Vec4(0, 0, 0, a), RingTexture());
    mesh.Quad({p.x - m * 0.5f, p.y - m * 0.5f, m, m}, {0, 0, 1, 1}, Vec4(1, 1, 1, a),
              RingTexture());
  }
}

}  // namespace rs
