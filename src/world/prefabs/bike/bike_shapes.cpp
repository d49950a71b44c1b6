#include "world/prefabs/bike/bike_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace rs {

namespace {

// Where the grid lines of one axis of a rounded box lie: the rounding of the low edge, the
// flat run cut into `cuts`, the rounding of the high edge. Spaced by the tangent so the
// facets of a round are equal arcs.
std::vector<float> RoundedAxis(float half, float radius, int steps, int cuts) {
  std::vector<float> at;
  const float flat = half - radius;
  for (int j = steps; j >= 1; --j)
    at.push_back(-flat - radius * std::tan(0.25f * kPi * float(j) / float(steps)));
  for (int i = 0; i <= cuts; ++i) at.push_back(-flat + 2.0f * flat * float(i) / float(cuts));
  for (int j = 1; j <= steps; ++j)
    at.push_back(flat + radius * std::tan(0.25f * kPi * float(j) / float(steps)));
  at.front() = -half;  // exactly, so neighbouring faces meet on the same points
  at.back() = half;
  return at;
}

}  // namespace

Mesh RoundedBox(Vec3 size, float radius, int steps, int lengthCuts, int widthCuts) {
  Mesh m;
  const Vec3 half = size * 0.5f;
  radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
  steps = std::max(1, steps);
  const Vec3 inner = half - Vec3(radius);
  const std::vector<float> axes[3] = {RoundedAxis(half.x, radius, steps, std::max(1, widthCuts)),
                                      RoundedAxis(half.y, radius, steps, 1),
                                      RoundedAxis(half.z, radius, steps, std::max(1, lengthCuts))};
  for (int a = 0; a < 3; ++a)
    for (float sign : {-1.0f, 1.0f}) {
      // The face's two directions: u along the length where the face has one, v across.
      const int b = a == 2 ? 0 : 2, c = a == 1 ? 0 : 1;
      const std::vector<float>&bs = axes[b], &cs = axes[c];
      const uint32_t base = uint32_t(m.vertices.size());
      for (float vb : bs)
        for (float vc : cs) {
          Vec3 p;
          p[a] = sign * half[a];
          p[b] = vb;
          p[c] = vc;
          const Vec3 core = glm::clamp(p, -inner, inner);
          const Vec3 d = p - core;
          const float len = glm::length(d);
          const Vec3 n = len > 0.0f ? d / len : Vec3(0.0f);
          Vec3 normal = n;
          if (radius <= 0.0f) normal[a] = sign;  // a plain box: the face's own normal
          m.vertices.push_back(
              {core + n * radius, normal, {vb / size[b] + 0.5f, vc / size[c] + 0.5f}});
        }
      const uint32_t stride = uint32_t(cs.size());
      for (uint32_t i = 0; i + 1 < bs.size(); ++i)
        for (uint32_t j = 0; j + 1 < stride; ++j) {
          const uint32_t q[4] = {base + i * stride + j, base + (i + 1) * stride + j,
                                 base + (i + 1) * stride + j + 1, base + i * stride + j + 1};
          for (const auto& t : {std::array<uint32_t, 3>{q[0], q[1], q[2]},
                                std::array<uint32_t, 3>{q[0], q[2], q[3]}}) {
            const Vec3 &p0 = m.vertices[t[0]].position, &p1 = m.vertices[t[1]].position,
                       &p2 = m.vertices[t[2]].position;
            const Vec3 face = glm::cross(p1 - p0, p2 - p0);
            if (glm::dot(face, face) < 1e-14f) continue;  // a flat run of no length
            // Counter-clockwise seen from outside, whichever way the grid ran.
            if (glm::dot(face, m.vertices[t[0]].normal + m.vertices[t[1]].normal +
                                   m.vertices[t[2]].normal) > 0.0f)
              m.indices.insert(m.indices.end(), {t[0], t[1], t[2]});
            else
              m.indices.insert(m.indices.end(), {t[0], t[2], t[1]});
          }
        }
    }
  m.MarkChanged();
  return m;
}

Mesh Warp(Mesh mesh, const std::function<Vec3(Vec3)>& to) {
  constexpr float kStep = 1e-3f;
  for (MeshVertex& v : mesh.vertices) {
    const Vec3 p = v.position;
    glm::mat3 stretch;
    for (int i = 0; i < 3; ++i) {
      Vec3 e(0.0f);
      e[i] = kStep;
      stretch[i] = (to(p + e) - to(p - e)) / (2.0f * kStep);
    }
    const Vec3 n = glm::transpose(glm::inverse(stretch)) * v.normal;
    const float len = glm::length(n);
    v.position = to(p);
    v.normal = len > 0.0f ? n / len : v.normal;
  }
  mesh.MarkChanged();
  return mesh;
}

Mesh Taper(Mesh mesh, float length, float rearWidth, float rearHeight) {
  return Warp(std::move(mesh), [=](Vec3 p) {
    const float rear =
        std::clamp(0.5f - p.z / length, 0.0f, 1.0f);  // 0 at the front, 1 at the rear
    const float t = rear * rear * (3.0f - 2.0f * rear);
    return Vec3(p.x * (1.0f + (rearWidth - 1.0f) * t), p.y * (1.0f + (rearHeight - 1.0f) * t), p.z);
  });
}

Mesh Bend(Mesh mesh, float radius) {
  return Warp(std::move(mesh), [=](Vec3 p) {
    const float a = p.z / radius, r = radius + p.y;
    return Vec3(p.x, r * std::cos(a) - radius, r * std::sin(a));
  });
}

}  // namespace rs
