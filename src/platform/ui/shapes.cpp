/*
 * Builds outlines as point lists and turns them into triangles whose alpha fades to 0 at the edge.
 * RoundedRectPoints and ArcPoints write points into the caller's array; FillConvex and Stroke take
 * such a list, get a normal per point from Normals and place solid and faded vertices along it.
 * The other public functions join an outline maker to one of those two. Nothing is kept between
 * calls.
 */
#include "platform/ui/shapes.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/mesh.h"

namespace rs::shape {

namespace {

// Keeps the colour so that a soft edge fades in opacity only, without drifting towards black.
Vec4 Clear(Vec4 c) {
  return Vec4(c.r, c.g, c.b, 0.0f);
}

// The outward normal of each point, scaled so that an offset along it moves both edges
// that meet there by the same distance (a mitre, limited at sharp corners). `outward` is
// +1 or -1 by the winding; an open line's ends take their one edge's normal.
void Normals(const Vec2* p, int n, bool closed, float outward, Vec2* out) {
  Vec2 edge[kMaxPoints];
  const int edges = closed ? n : n - 1;
  for (int i = 0; i < edges; ++i) {
    const Vec2 d = p[(i + 1) % n] - p[i];
    const float len = glm::length(d);
    // Repeated points have no direction, so the edge before lends its normal; a zero first edge
    // adds nothing to the sum below.
    edge[i] = len > 1e-6f ? outward * Vec2(d.y, -d.x) / len : (i > 0 ? edge[i - 1] : Vec2(0.0f));
  }
  for (int i = 0; i < n; ++i) {
    Vec2 a, b;
    if (closed) {
      a = edge[(i + n - 1) % n];
      b = edge[i];
    } else {
      a = edge[std::max(i - 1, 0)];
      b = edge[std::min(i, edges - 1)];
    }
    Vec2 m = a + b;
    const float len = glm::length(m);
    // The normals cancel where the line doubles back on itself, which leaves no mitre direction to
    // normalise.
    if (len < 1e-6f) {
      out[i] = b;
      continue;
    }
    m /= len;
    // At a square's corner the dot product is 0.707, so the offset is 1.414 long and both sides
    // move by 1.
    const float c = std::max(glm::dot(m, b), 0.25f);  // at most four times as far
    out[i] = m / c;
  }
}

// Twice the area, used for its sign alone. With y down it is positive for points running clockwise
// on screen: (0,0), (1,0), (1,1), (0,1) gives 2.
float SignedArea(const Vec2* p, int n) {
  float a = 0.0f;
  for (int i = 0; i < n; ++i) {
    const Vec2 q = p[(i + 1) % n];
    a += p[i].x * q.y - q.x * p[i].y;
  }
  return a;
}

}  // namespace

void FillConvex(UiMesh& mesh, const Vec2* p, int n, Vec4 top, Vec4 bottom, float soft) {
  n = std::min(n, kMaxPoints);
  if (n < 3 || std::max(top.a, bottom.a) <= 0.0f) return;
  Vec2 normal[kMaxPoints];
  Normals(p, n, true, SignedArea(p, n) >= 0.0f ? 1.0f : -1.0f, normal);
  float y0 = p[0].y, y1 = p[0].y;
  for (int i = 1; i < n; ++i) {
    y0 = std::min(y0, p[i].y);
    y1 = std::max(y1, p[i].y);
  }
  auto colour = [&](float y) {
    // A flat polygon would divide by zero here, so it takes `top` throughout.
    return y1 > y0 ? glm::mix(top, bottom, (y - y0) / (y1 - y0)) : top;
  };
  // The fade straddles the outline: with `soft` at 1 the solid part ends half a pixel inside and
  // alpha reaches 0 half a pixel outside.
  const float half = std::max(soft, 0.0f) * 0.5f;
  mesh.BeginSolid();
  uint32_t inner[kMaxPoints], outer[kMaxPoints];
  for (int i = 0; i < n; ++i) {
    const Vec4 c = colour(p[i].y);
    inner[i] = mesh.Vertex(p[i] - normal[i] * half, c);
    if (half > 0.0f) outer[i] = mesh.Vertex(p[i] + normal[i] * half, Clear(c));
  }
  // A fan from one corner covers the polygon only because it is convex.
  for (int i = 1; i + 1 < n; ++i) mesh.Triangle(inner[0], inner[i], inner[i + 1]);
  if (half <= 0.0f) return;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    mesh.Triangle(inner[i], outer[i], outer[j]);
    mesh.Triangle(inner[i], outer[j], inner[j]);
  }
}

void Stroke(UiMesh& mesh, const Vec2* p, int n, bool closed, float width, Vec4 color,
            bool roundCaps) {
  n = std::min(n, kMaxPoints);
  if (n < 2 || width <= 0.0f || color.a <= 0.0f) return;
  Vec2 normal[kMaxPoints];
  Normals(p, n, closed, closed && SignedArea(p, n) < 0.0f ? -1.0f : 1.0f, normal);
  // A line thinner than a pixel fades instead of thinning further.
  const float core = std::max(width * 0.5f - 0.5f, 0.0f);
  if (width < 1.0f) color.a *= width;
  mesh.BeginSolid();
  uint32_t v[kMaxPoints][4];
  for (int i = 0; i < n; ++i) {
    const Vec2 d = normal[i];
    // Four vertices across the line make three strips: fade, core, fade. At width 4 the core
    // reaches 1.5 and the fade 2.5, so alpha is half at 2, the nominal edge.
    v[i][0] = mesh.Vertex(p[i] + d * (core + 1.0f), Clear(color));
    v[i][1] = mesh.Vertex(p[i] + d * core, color);
    v[i][2] = mesh.Vertex(p[i] - d * core, color);
    v[i][3] = mesh.Vertex(p[i] - d * (core + 1.0f), Clear(color));
  }
  const int segments = closed ? n : n - 1;
  for (int i = 0; i < segments; ++i) {
    const int j = (i + 1) % n;
    for (int k = 0; k < 3; ++k) {
      mesh.Triangle(v[i][k], v[i][k + 1], v[j][k + 1]);
      mesh.Triangle(v[i][k], v[j][k + 1], v[j][k]);
    }
  }
  if (roundCaps && !closed) {
    FillCircle(mesh, p[0], width * 0.5f, color);
    FillCircle(mesh, p[n - 1], width * 0.5f, color);
  }
}

int RoundedRectPoints(const UiRect& r, float radius, Vec2* out) {
  // Neither side may be negative, as clamp needs an upper bound no lower than 0.
  radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
  if (radius < 0.5f) {
    out[0] = {r.x, r.y};
    out[1] = {r.x + r.w, r.y};
    out[2] = {r.x + r.w, r.y + r.h};
    out[3] = {r.x, r.y + r.h};
    return 4;
  }
  // A step every few pixels of arc: the corner stays within a fifth of a pixel of round.
  const int steps = std::clamp(int(radius / 5.0f), 2, 12);
  const Vec2 centres[4] = {{r.x + radius, r.y + radius},
                           {r.x + r.w - radius, r.y + radius},
                           {r.x + r.w - radius, r.y + r.h - radius},
                           {r.x + radius, r.y + r.h - radius}};
  // Radius 30 gives 6 steps, so 7 points per corner and 28 in all. The most is 13 per corner, so
  // `out` needs room for 52.
  int n = 0;
  for (int corner = 0; corner < 4; ++corner) {
    // Screen angles grow clockwise (y down): the top-left corner runs from left to up.
    const float start = float(M_PI) * (1.0f + 0.5f * float(corner));
    for (int s = 0; s <= steps; ++s) {
      const float a = start + float(M_PI) * 0.5f * float(s) / float(steps);
      const Vec2 q = centres[corner] + radius * Vec2(std::cos(a), std::sin(a));
      // On a pill, neighbouring arcs meet at one point; the repeat would make an edge without
      // length.
      if (n > 0 && glm::length(q - out[n - 1]) < 1e-3f) continue;
      out[n++] = q;
    }
  }
  if (n > 1 && glm::length(out[n - 1] - out[0]) < 1e-3f) --n;
  return n;
}

int ArcPoints(Vec2 centre, float radius, float fromDeg, float toDeg, Vec2* out) {
  const float sweep = toDeg - fromDeg;
  // A quarter turn at radius 100 takes 15 steps and so 16 points. The cap is one below kMaxPoints
  // because the end point is written too.
  const int steps =
      std::clamp(int(std::abs(sweep) / 360.0f * std::max(24.0f, radius * 0.6f)), 2, kMaxPoints - 1);
  for (int s = 0; s <= steps; ++s) {
    const float a = (fromDeg + sweep * float(s) / float(steps)) * kDeg2Rad;
    out[s] = centre + radius * Vec2(std::sin(a), -std::cos(a));
  }
  return steps + 1;
}

void FillRoundedRect(UiMesh& mesh, const UiRect& r, float radius, Vec4 top, Vec4 bottom,
                     float soft) {
  if (r.w <= 0.0f || r.h <= 0.0f) return;
  Vec2 p[kMaxPoints];
  // Evaluating the count argument also fills `p`, which is complete before FillConvex starts to
  // read it.
  FillConvex(mesh, p, RoundedRectPoints(r, radius, p), top, bottom, soft);
}

void StrokeRoundedRect(UiMesh& mesh, const UiRect& r, float radius, float width, Vec4 color) {
  if (r.w <= 0.0f || r.h <= 0.0f) return;
  Vec2 p[kMaxPoints];
  Stroke(mesh, p, RoundedRectPoints(r, radius, p), true, width, color);
}

void FillCircle(UiMesh& mesh, Vec2 centre, float radius, Vec4 color, float soft) {
  if (radius <= 0.0f) return;
  Vec2 p[kMaxPoints];
  const int n = ArcPoints(centre, radius, 0.0f, 360.0f, p) - 1;  // the last repeats the first
  FillConvex(mesh, p, n, color, color, soft);
}

void Arc(UiMesh& mesh, Vec2 centre, float radius, float width, float fromDeg, float toDeg,
         Vec4 color, bool roundCaps) {
  if (radius <= 0.0f || toDeg == fromDeg) return;
  Vec2 p[kMaxPoints];
  // A full turn or more becomes one closed ring, without the repeated last point and without caps,
  // since it has no ends.
  const bool full = std::abs(toDeg - fromDeg) >= 360.0f;
  int n = ArcPoints(centre, radius, fromDeg, full ? fromDeg + 360.0f : toDeg, p);
  if (full) --n;
  Stroke(mesh, p, n, full, width, color, roundCaps && !full);
}

}  // namespace rs::shape
