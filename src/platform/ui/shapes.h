#pragma once
// Vector shapes for the interface, drawn as triangles with a soft edge a pixel or so wide
// (its alpha falls to 0), so round buttons, rings and icons look smooth on any screen
// without multisampling. Everything is in screen pixels (origin top-left, y down) and
// allocates nothing: points live in fixed arrays on the stack.

#include "core/math.h"
#include "platform/ui/rect.h"

namespace rs {

class UiMesh;

namespace shape {

// The most points one outline may have (a rounded rectangle's four corners included).
constexpr int kMaxPoints = 96;

// A convex polygon (either winding), its colour running from `top` at the polygon's highest
// point to `bottom` at its lowest; `soft` is the width of the edge that fades out, in pixels
// (1 for a crisp shape, more for a glow or a shadow).
void FillConvex(UiMesh& mesh, const Vec2* points, int count, Vec4 top, Vec4 bottom,
                float soft = 1.0f);
inline void FillConvex(UiMesh& mesh, const Vec2* points, int count, Vec4 color, float soft = 1.0f) {
  FillConvex(mesh, points, count, color, color, soft);
}

// A line along the points, `width` pixels wide, closed back to the first point or open.
// Open lines end square unless `roundCaps`.
void Stroke(UiMesh& mesh, const Vec2* points, int count, bool closed, float width, Vec4 color,
            bool roundCaps = false);
inline void Line(UiMesh& mesh, Vec2 a, Vec2 b, float width, Vec4 color, bool roundCaps = true) {
  const Vec2 p[2] = {a, b};
  Stroke(mesh, p, 2, false, width, color, roundCaps);
}

// The outline points of a rectangle with rounded corners (a radius of half the shorter side
// makes a pill, or a circle of a square), clockwise on screen; returns how many.
int RoundedRectPoints(const UiRect& r, float radius, Vec2* out);
// Points along a circle's arc, clockwise on screen from `fromDeg` to `toDeg`, measured
// clockwise from the top (12 o'clock); returns how many (at most kMaxPoints).
int ArcPoints(Vec2 centre, float radius, float fromDeg, float toDeg, Vec2* out);

void FillRoundedRect(UiMesh& mesh, const UiRect& r, float radius, Vec4 top, Vec4 bottom,
                     float soft = 1.0f);
void StrokeRoundedRect(UiMesh& mesh, const UiRect& r, float radius, float width, Vec4 color);
void FillCircle(UiMesh& mesh, Vec2 centre, float radius, Vec4 color, float soft = 1.0f);
// A band along a circle (a dial's track, a ring), clockwise from `fromDeg` to `toDeg`.
void Arc(UiMesh& mesh, Vec2 centre, float radius, float width, float fromDeg, float toDeg,
         Vec4 color, bool roundCaps = false);

}  // namespace shape
}  // namespace rs
