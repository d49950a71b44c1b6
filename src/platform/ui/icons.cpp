/*
 * Turns an icon kind into vector shapes on the interface mesh. DrawIcon fits a square into the
 * given box and sets up a Pen on it, then one switch case per picture issues strokes and fills in
 * fractions of that square. The Pen converts those fractions to pixels and hands them to the
 * functions in shape, so positions, radii and line widths all scale together. Nothing is kept
 * between calls, and Icon::Fill passes its kind, rectangle and faded colour through the same path.
 */
#include "platform/ui/icons.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/mesh.h"
#include "platform/ui/shapes.h"

namespace rs {

namespace {

// Draws in a unit square (0..1 each way, y down) mapped onto the icon's square on screen.
struct Pen {
  // Held by reference, so a pen must not outlive the mesh; DrawIcon makes one on its stack for
  // each call.
  UiMesh& mesh;
  // The top-left corner of the icon's square, in screen pixels.
  Vec2 origin;
  // The side of the square in pixels. Both axes use it, so circles stay round in a wide or tall
  // box.
  float size;
  Vec4 color;

  Vec2 At(float x, float y) const { return origin + Vec2(x, y) * size; }
  float Px(float units) const { return units * size; }

  void Line(float x0, float y0, float x1, float y1, float w = 0.09f) const {
    shape::Line(mesh, At(x0, y0), At(x1, y1), Px(w), color, true);
  }
  // An open or closed line through points given as x, y pairs.
  template <size_t N>
  void Path(const float (&xy)[N], bool closed, float w = 0.09f) const {
    // N is deduced from the braced list at the call, so the point count can't disagree with the
    // data. The numbers must come in pairs: an odd last one would be dropped by N / 2.
    Vec2 p[N / 2];
    for (size_t i = 0; i < N / 2; ++i) p[i] = At(xy[2 * i], xy[2 * i + 1]);
    shape::Stroke(mesh, p, int(N / 2), closed, Px(w), color, !closed);
  }
  // The outline must be convex. The corner lists used here run clockwise on screen, so keep that
  // order when adding one.
  template <size_t N>
  void Polygon(const float (&xy)[N], Vec4 c) const {
    Vec2 p[N / 2];
    for (size_t i = 0; i < N / 2; ++i) p[i] = At(xy[2 * i], xy[2 * i + 1]);
    shape::FillConvex(mesh, p, int(N / 2), c);
  }
  template <size_t N>
  void Polygon(const float (&xy)[N]) const {
    Polygon(xy, color);
  }
  void Ring(float x, float y, float r, float w = 0.08f) const {
    shape::Arc(mesh, At(x, y), Px(r), Px(w), 0.0f, 360.0f, color);
  }
  // Degrees run clockwise with 0 up, 90 right, 180 down and 270 left, so 225 to 315 is the left
  // side.
  void Arc(float x, float y, float r, float fromDeg, float toDeg, float w = 0.09f) const {
    shape::Arc(mesh, At(x, y), Px(r), Px(w), fromDeg, toDeg, color, true);
  }
  void Disc(float x, float y, float r) const { shape::FillCircle(mesh, At(x, y), Px(r), color); }
  // The corners are the top-left and then the bottom-right; swapped, they would give a negative
  // width or height.
  void Box(float x0, float y0, float x1, float y1, float radius) const {
    const Vec2 a = At(x0, y0), b = At(x1, y1);
    shape::FillRoundedRect(mesh, {a.x, a.y, b.x - a.x, b.y - a.y}, Px(radius), color, color);
  }
  void Frame(float x0, float y0, float x1, float y1, float radius, float w = 0.08f) const {
    const Vec2 a = At(x0, y0), b = At(x1, y1);
    shape::StrokeRoundedRect(mesh, {a.x, a.y, b.x - a.x, b.y - a.y}, Px(radius), Px(w), color);
  }
  // A teardrop: a circle drawn out to a point (its tip) beyond it.
  void Drop(float x, float y, float r, float tipX, float tipY, Vec4 c) const {
    Vec2 p[shape::kMaxPoints];
    const Vec2 toTip(tipX - x, tipY - y);
    // Keeps the tip's distance above the radius in the sum below, so the asin stays under about 72
    // degrees even when the tip lies on or inside the circle.
    const float reach = std::max(glm::length(toTip), r * 1.05f);
    // Half the angle at the tip between the two tangents. For r 0.24 and a tip 0.62 away it is
    // asin(0.387), about 23 degrees.
    const float side = std::asin(std::clamp(r / reach, 0.0f, 1.0f)) * kRad2Deg;
    // Angles run clockwise from straight up, as the arcs measure them.
    const float towards = std::atan2(toTip.x, -toTip.y) * kRad2Deg;
    // A tangent point lies 90 - side degrees to either side of the tip's direction. With the tip
    // straight up and side 23 the arc runs from 67 to 293 degrees, through the bottom, and the
    // straight edges back to the tip close the outline.
    const float from = towards + 90.0f - side;  // the tangent points, round the far side
    p[0] = At(tipX, tipY);
    // The arc is written after the tip in slot 0, hence p + 1 and the one added to the count.
    const int n = shape::ArcPoints(At(x, y), Px(r), from, towards + 270.0f + side, p + 1) + 1;
    shape::FillConvex(mesh, p, n, c);
  }
};

// (x, y) is the tip and (dx, dy) the way it points, which must have length 1 as it scales both the
// length and the width. The base is 1.5 times len across: a tip at (0.68, 0.5) pointing right with
// len 0.18 has its base at x 0.5, from y 0.365 to 0.635.
void DrawArrowHead(const Pen& pen, float x, float y, float dx, float dy, float len) {
  const float nx = -dy, ny = dx;  // across the arrow
  const float w = len * 0.75f;
  const float xy[] = {x,
                      y,
                      x - dx * len + nx * w,
                      y - dy * len + ny * w,
                      x - dx * len - nx * w,
                      y - dy * len - ny * w};
  pen.Polygon(xy);
}

}  // namespace

void DrawIcon(UiMesh& mesh, IconKind kind, const UiRect& box, Vec4 color) {
  if (kind == IconKind::None || color.a <= 0.0f || box.w <= 0.0f || box.h <= 0.0f) return;
  const float size = std::min(box.w, box.h);
  // The spare length is split evenly: a 200 by 100 box gives a 100 pixel square starting 50 pixels
  // in from the left.
  const Pen pen{mesh, {box.x + (box.w - size) * 0.5f, box.y + (box.h - size) * 0.5f}, size, color};
  const Vec4 hollow(Vec3(color) * 0.35f, color.a);  // the darker inside of a filled shape
  // Without a default, compilers that check switches over enums can warn about a kind that has no
  // case. A value outside the enum draws nothing.
  switch (kind) {
    case IconKind::None:
      return;
    case IconKind::Throttle:
      pen.Path({0.2f, 0.52f, 0.5f, 0.24f, 0.8f, 0.52f}, false, 0.12f);
      pen.Path({0.2f, 0.80f, 0.5f, 0.52f, 0.8f, 0.80f}, false, 0.12f);
      return;
    case IconKind::Brake:
      pen.Ring(0.5f, 0.5f, 0.25f);
      // The shoes sit left (225 to 315) and right (45 to 135) of the drum, clear of its ring at
      // radius 0.25.
      pen.Arc(0.5f, 0.5f, 0.41f, 225.0f, 315.0f, 0.075f);
      pen.Arc(0.5f, 0.5f, 0.41f, 45.0f, 135.0f, 0.075f);
      pen.Line(0.5f, 0.38f, 0.5f, 0.51f, 0.08f);
      pen.Disc(0.5f, 0.62f, 0.045f);
      return;
    case IconKind::Handbrake: {
      pen.Ring(0.5f, 0.5f, 0.36f, 0.07f);
      Vec2 p[shape::kMaxPoints];
      p[0] = pen.At(0.42f, 0.70f);
      p[1] = pen.At(0.42f, 0.30f);
      // The P is one stroke: up the stem, along the top, round the bowl and back to the stem. The
      // bowl goes in from slot 3, leaving slot 2 for its upper end at y 0.405 - 0.105 = 0.30; the
      // count returned then places the closing point, making n + 4 in all.
      const int n = shape::ArcPoints(pen.At(0.52f, 0.405f), pen.Px(0.105f), 0.0f, 180.0f, p + 3);
      p[2] = pen.At(0.52f, 0.30f);
      p[3 + n] = pen.At(0.42f, 0.51f);
      shape::Stroke(mesh, p, n + 4, false, pen.Px(0.085f), color, true);
      return;
    }
    case IconKind::Clutch:
      pen.Line(0.12f, 0.5f, 0.88f, 0.5f, 0.07f);
      pen.Box(0.29f, 0.18f, 0.41f, 0.82f, 0.05f);
      pen.Box(0.59f, 0.18f, 0.71f, 0.82f, 0.05f);
      return;
    case IconKind::Burnout:
      // Three tongues of flame round a darker heart.
      pen.Drop(0.5f, 0.68f, 0.24f, 0.5f, 0.06f, color);
      pen.Drop(0.35f, 0.74f, 0.15f, 0.14f, 0.32f, color);
      pen.Drop(0.65f, 0.74f, 0.15f, 0.86f, 0.36f, color);
      // Drawn last so that it lies over the three tongues.
      pen.Drop(0.5f, 0.77f, 0.11f, 0.5f, 0.46f, hollow);
      return;
    case IconKind::Wheelie: {
      pen.Ring(0.70f, 0.74f, 0.15f, 0.075f);
      pen.Disc(0.70f, 0.74f, 0.04f);
      // The front swings up round the rear wheel: an arc over it ending in a head.
      constexpr float kEnd = 338.0f;
      pen.Arc(0.70f, 0.74f, 0.44f, 268.0f, kEnd, 0.09f);
      const float a = kEnd * kDeg2Rad;
      // The direction of clockwise travel at angle a, the derivative of (sin a, -cos a), which is
      // where the arc's end lies from the centre. At 338 degrees it is about (0.93, -0.37): right
      // and slightly up.
      const Vec2 along(std::cos(a), std::sin(a));
      const Vec2 tip =
          Vec2(0.70f + 0.44f * std::sin(a), 0.74f - 0.44f * std::cos(a)) + along * 0.17f;
      // The tip is 0.17 past the arc's end but the head is 0.19 long, so its base overlaps the
      // stroke by 0.02 and no gap shows. Change the two numbers together.
      DrawArrowHead(pen, tip.x, tip.y, along.x, along.y, 0.19f);
      return;
    }
    case IconKind::Engine:
      // Leaves an 80 degree gap centred on the top, which the upright line passes through.
      pen.Arc(0.5f, 0.55f, 0.29f, 40.0f, 320.0f, 0.1f);
      pen.Line(0.5f, 0.14f, 0.5f, 0.5f, 0.1f);
      return;
    case IconKind::Enter:
      pen.Path({0.56f, 0.18f, 0.82f, 0.18f, 0.82f, 0.82f, 0.56f, 0.82f}, false, 0.08f);
      // The shaft stops at 0.52, just past the head's base at 0.68 - 0.18 = 0.50, so the two join
      // without the line showing beyond the tip.
      pen.Line(0.14f, 0.5f, 0.52f, 0.5f, 0.09f);
      DrawArrowHead(pen, 0.68f, 0.5f, 1.0f, 0.0f, 0.18f);
      return;
    case IconKind::Exit:
      pen.Path({0.44f, 0.18f, 0.18f, 0.18f, 0.18f, 0.82f, 0.44f, 0.82f}, false, 0.08f);
      pen.Line(0.36f, 0.5f, 0.72f, 0.5f, 0.09f);
      DrawArrowHead(pen, 0.88f, 0.5f, 1.0f, 0.0f, 0.18f);
      return;
    case IconKind::Camera:
      // The bump reaches down to 0.34, past the body's top edge at 0.3, so the two join.
      pen.Box(0.32f, 0.2f, 0.58f, 0.34f, 0.04f);
      pen.Frame(0.12f, 0.3f, 0.88f, 0.8f, 0.1f, 0.075f);
      pen.Ring(0.5f, 0.55f, 0.14f, 0.075f);
      pen.Disc(0.76f, 0.41f, 0.035f);
      return;
    case IconKind::Phone:
      pen.Frame(0.29f, 0.1f, 0.71f, 0.9f, 0.1f, 0.075f);
      pen.Line(0.44f, 0.21f, 0.56f, 0.21f, 0.045f);
      pen.Disc(0.5f, 0.78f, 0.05f);
      return;
    case IconKind::Pause:
      pen.Box(0.27f, 0.2f, 0.43f, 0.8f, 0.05f);
      pen.Box(0.57f, 0.2f, 0.73f, 0.8f, 0.05f);
      return;
    case IconKind::Left:
      pen.Polygon({0.22f, 0.5f, 0.72f, 0.2f, 0.72f, 0.8f});
      return;
    case IconKind::Right:
      pen.Polygon({0.78f, 0.5f, 0.28f, 0.8f, 0.28f, 0.2f});
      return;
    case IconKind::Up:
      pen.Polygon({0.5f, 0.22f, 0.8f, 0.72f, 0.2f, 0.72f});
      return;
    case IconKind::Down:
      pen.Polygon({0.5f, 0.78f, 0.2f, 0.28f, 0.8f, 0.28f});
      return;
    case IconKind::Drone:
      pen.Line(0.27f, 0.27f, 0.73f, 0.73f, 0.08f);
      pen.Line(0.73f, 0.27f, 0.27f, 0.73f, 0.08f);
      for (float x : {0.22f, 0.78f})
        for (float y : {0.22f, 0.78f}) pen.Ring(x, y, 0.13f, 0.06f);
      pen.Box(0.4f, 0.4f, 0.6f, 0.6f, 0.05f);
      return;
    case IconKind::Load:
    case IconKind::Unload:
      // Both kinds share the deck; just the arrow differs, its tip at 0.68 going down or at 0.12
      // going up.
      pen.Path({0.16f, 0.64f, 0.16f, 0.86f, 0.84f, 0.86f, 0.84f, 0.64f}, false, 0.08f);
      if (kind == IconKind::Load) {
        pen.Line(0.5f, 0.12f, 0.5f, 0.5f, 0.09f);
        DrawArrowHead(pen, 0.5f, 0.68f, 0.0f, 1.0f, 0.2f);
      } else {
        pen.Line(0.5f, 0.72f, 0.5f, 0.34f, 0.09f);
        DrawArrowHead(pen, 0.5f, 0.12f, 0.0f, -1.0f, 0.2f);
      }
      return;
    case IconKind::Hitch:
      // The links overlap between x 0.42 and 0.58; Unhitch leaves that same span empty and marks
      // the break with a tick above and below.
      pen.Frame(0.08f, 0.34f, 0.58f, 0.66f, 0.16f, 0.08f);
      pen.Frame(0.42f, 0.34f, 0.92f, 0.66f, 0.16f, 0.08f);
      return;
    case IconKind::Unhitch:
      pen.Frame(0.04f, 0.34f, 0.42f, 0.66f, 0.16f, 0.08f);
      pen.Frame(0.58f, 0.34f, 0.96f, 0.66f, 0.16f, 0.08f);
      pen.Line(0.5f, 0.14f, 0.5f, 0.24f, 0.06f);
      pen.Line(0.5f, 0.76f, 0.5f, 0.86f, 0.06f);
      return;
  }
}

// Replaces Image's drawing altogether, so the sprite, fill, corner, outline and shadow settings
// have no effect on an icon. Without a RectTransform nothing is drawn.
void Icon::Fill(UiMesh& mesh, float alpha) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  DrawIcon(mesh, kind, rt->screenRect(), DrawColor(alpha));
}

}  // namespace rs
