/*
 * Turns interface graphics into coloured, textured geometry in the mesh passed in. Each Fill takes
 * the screen rectangle of its RectTransform, and draws nothing without one, then combines colour,
 * tint and inherited alpha through DrawColor. Images branch into generated shapes or textured
 * fills. The disc and ring textures are computed once and shared.
 */
#include "platform/ui/graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/mesh.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/shapes.h"

namespace rs {

RectTransform* Graphic::rectTransform() const {
  return GetComponent<RectTransform>();
}

// Alpha values multiply: a colour alpha of 0.8 under an inherited alpha of 0.5 draws at 0.4.
Vec4 Graphic::DrawColor(float alpha) const {
  Vec4 c = color * tint;
  c.a *= alpha;
  return c;
}

void Image::Fill(UiMesh& mesh, float alpha) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const UiRect r = rt->screenRect();
  const Vec4 c = DrawColor(alpha);
  // Shapes leave before the fill methods, so fillAmount and the sprite have no effect on them.
  if (isShape()) {
    FillShape(mesh, alpha);
    return;
  }
  const float f = std::clamp(fillAmount, 0.0f, 1.0f);
  switch (fillMethod) {
    case FillMethod::None:
      mesh.Quad(r, {0, 0, 1, 1}, c, sprite);
      return;
    case FillMethod::Horizontal: {
      // Rectangle and texture are cropped together, so the sprite is revealed rather than
      // squeezed. Width 200 at 0.25 from the end draws the last 50 pixels with u starting at 0.75.
      const float w = r.w * f;
      const float x = fillFromEnd ? r.x + r.w - w : r.x;
      mesh.Quad({x, r.y, w, r.h}, {fillFromEnd ? 1 - f : 0, 0, f, 1}, c, sprite);
      return;
    }
    case FillMethod::Vertical: {
      // From the bottom up unless told otherwise (screen y grows downwards).
      const float h = r.h * f;
      const float y = fillFromEnd ? r.y : r.y + r.h - h;
      mesh.Quad({r.x, y, r.w, h}, {0, fillFromEnd ? 0 : 1 - f, 1, f}, c, sprite);
      return;
    }
    case FillMethod::Radial360: {
      if (f <= 0.0f) return;
      // Clockwise from the top, out to the rectangle's edge.
      const Vec2 centre = r.center();
      const float hw = r.w * 0.5f, hh = r.h * 0.5f;
      const float end = f * 360.0f;
      std::vector<float> angles;
      // Steps of 5.625 degrees, capped at the end angle; the repeats this creates are removed
      // after sorting.
      for (int i = 0; i <= 64; ++i) angles.push_back(std::min(end, float(i) * 360.0f / 64.0f));
      // Corner directions become points of their own, since a straight edge between two steps
      // would cut the corner off. A square has them at 45 degrees and its mirrors.
      const float corner = std::atan2(hw, hh) * kRad2Deg;
      for (float a : {corner, 180.0f - corner, 180.0f + corner, 360.0f - corner})
        if (a < end) angles.push_back(a);
      std::sort(angles.begin(), angles.end());
      angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
      std::vector<Vec2> pts{centre}, uvs{Vec2(0.5f)};
      for (float a : angles) {
        const Vec2 d(std::sin(a * kDeg2Rad), -std::cos(a * kDeg2Rad));
        // The nearer side along the ray wins, and 1e9 stands in for a side the ray runs parallel
        // to. With half sizes 100 and 50, 45 degrees gives about 70.7, a point on the top edge.
        const float t = std::min(std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : 1e9f,
                                 std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : 1e9f);
        const Vec2 p = centre + d * t;
        pts.push_back(p);
        uvs.push_back(Vec2((p.x - r.x) / r.w, (p.y - r.y) / r.h));
      }
      mesh.Fan(pts, uvs, c, sprite);
      return;
    }
  }
}

void Image::FillShape(UiMesh& mesh, float alpha) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const UiRect r = rt->screenRect();
  const Vec4 c = DrawColor(alpha);
  // A fully transparent fill also drops the shadow and the outline.
  if (c.a <= 0.0f) return;
  // Radius, shadow and outline sizes are multiplied by this to get screen pixels.
  const float k = rt->pixelScale().y;
  const float radius = cornerRadius * k;
  // The parts beside the fill keep their own colour but fade as the fill does.
  const float fade = std::clamp(c.a / std::max(color.a, 1e-6f), 0.0f, 1.0f);
  if (shadowColor.a > 0.0f && shadowSoftness > 0.0f) {
    const float s = shadowSoftness * k;
    Vec4 sc = shadowColor;
    sc.a *= fade;
    // The shadow reaches a quarter of its softness past each side: with s at 8, 2 pixels outwards,
    // so the width grows by 4. It is drawn first, to lie beneath the fill.
    const UiRect under{r.x - s * 0.25f, r.y + shadowDrop * k - s * 0.25f, r.w + s * 0.5f,
                       r.h + s * 0.5f};
    shape::FillRoundedRect(mesh, under, radius + s * 0.25f, sc, sc, s);
  }
  // With sheen 0.1, a channel of 0.5 becomes 0.558 in the light colour and 0.45 in the dark one;
  // zero sheen makes them equal.
  const Vec4 light(glm::min(Vec3(c) * (1.0f + sheen) + Vec3(sheen * 0.08f), Vec3(1.0f)), c.a);
  const Vec4 dark(Vec3(c) * (1.0f - sheen), c.a);
  shape::FillRoundedRect(mesh, r, radius, light, dark);
  if (outlineWidth > 0.0f && outlineColor.a > 0.0f) {
    const float w = outlineWidth * k;
    Vec4 oc = outlineColor * tint;
    oc.a *= fade;
    // The path is inset by half the line width and its radius reduced alike: width 4 and radius 12
    // give an inset of 2 and a radius of 10.
    const UiRect in{r.x + w * 0.5f, r.y + w * 0.5f, r.w - w, r.h - w};
    shape::StrokeRoundedRect(mesh, in, std::max(radius - w * 0.5f, 0.0f), w, oc);
  }
}

void RawImage::Fill(UiMesh& mesh, float alpha) const {
  const RectTransform* rt = rectTransform();
  if (!rt || !texture) return;
  mesh.Quad(rt->screenRect(), uvRect, DrawColor(alpha), texture);
}

namespace {

const UiTexture* MakeDisc(int size, float inner) {
  auto* t = new UiTexture;  // kept for the whole run
  t->width = t->height = size;
  t->rgba.resize(size_t(size) * size * 4, 255);
  const float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Measured from the pixel's centre, so the rim fades over one pixel: in a disc of radius 32,
      // a distance of 31.6 gives alpha 0.4, stored as 102.
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      float a = std::clamp(r - d, 0.0f, 1.0f);
      // The hole gets the same soft edge; size 128 with inner 0.8 leaves a band from 51.2 to 64
      // pixels.
      if (inner > 0.0f) a = std::min(a, std::clamp(d - inner * r, 0.0f, 1.0f));
      t->rgba[(size_t(y) * size + x) * 4 + 3] = uint8_t(std::lround(a * 255.0f));
    }
  t->version = 1;
  return t;
}

}  // namespace

const UiTexture* CircleTexture() {
  static const UiTexture* t = MakeDisc(64, 0.0f);
  return t;
}

const UiTexture* RingTexture() {
  static const UiTexture* t = MakeDisc(128, 0.8f);
  return t;
}

// With richText off, any tags are part of what is seen and stay in the result.
std::string Text::visibleText() const {
  return richText ? StripRichText(text) : text;
}

}  // namespace rs
