/*
 * Appends quads, strips and painted shapes to meshes that are kept merged by material. FlatQuad
 * and Strip work out corners and uvs, then leave winding and indices to Quad. Painted shapes are
 * appended first, then their new vertices' uvs are overwritten with one paint colour's.
 */
#include "world/town/town_mesh_tools.h"

#include <algorithm>

namespace rs::town_mesh {

Mesh& MeshSet::Get(const MaterialRef& m) {
  auto it = std::find_if(parts_.begin(), parts_.end(), [&](auto& p) { return p.first == m; });
  if (it != parts_.end()) return it->second;
  parts_.emplace_back(m, Mesh());
  return parts_.back().second;
}

void Quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, Vec2 uva, Vec2 uvb, Vec2 uvc,
          Vec2 uvd) {
  Vec3 n = glm::cross(b - a, c - a);
  // Swapping b and d reverses the winding but keeps the a-c diagonal; their uvs must swap with
  // them.
  if (glm::dot(n, outward) < 0.0f) {
    std::swap(b, d);
    std::swap(uvb, uvd);
  }
  n = glm::normalize(outward);
  // Indices count from the start of the merged mesh, so this is read before the four vertices go
  // in.
  const uint32_t base = uint32_t(m.vertices.size());
  m.vertices.push_back({a, n, uva});
  m.vertices.push_back({b, n, uvb});
  m.vertices.push_back({c, n, uvc});
  m.vertices.push_back({d, n, uvd});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

void FlatQuad(Mesh& m, Vec2 lo, Vec2 hi, float y, float uvScale) {
  Quad(m, {lo.x, y, lo.y}, {lo.x, y, hi.y}, {hi.x, y, hi.y}, {hi.x, y, lo.y}, kUp,
       Vec2(lo.x, lo.y) * uvScale, Vec2(lo.x, hi.y) * uvScale, Vec2(hi.x, hi.y) * uvScale,
       Vec2(hi.x, lo.y) * uvScale);
}

void Strip(Mesh& m, Vec3 a, Vec3 b, float width, float lift) {
  const Vec3 d = b - a;
  // Level across even on a slope; a and b must differ in x or z, or this normalizes a zero vector.
  const Vec3 side = glm::normalize(Vec3(-d.z, 0.0f, d.x)) * (width * 0.5f);
  const Vec3 up(0.0f, lift, 0.0f);
  const float len = glm::length(d);
  Vec3 n = glm::normalize(glm::cross(side, d));
  if (n.y < 0.0f) n = -n;
  Quad(m, a - side + up, a + side + up, b + side + up, b - side + up, n, {0, 0}, {1, 0},
       {1, len / 8.0f}, {0, len / 8.0f});
}

void Recolour(Mesh& m, size_t first, Paint colour) {
  const Vec2 uv = PaintUv(colour);
  for (size_t i = first; i < m.vertices.size(); ++i) m.vertices[i].uv = uv;
}

void AppendPainted(Mesh& m, const Mesh& shape, const Mat4& pose, Paint colour) {
  const size_t first = m.vertices.size();
  m.Append(shape, pose);
  Recolour(m, first, colour);
}

void PaintedBox(Mesh& m, Vec3 lo, Vec3 hi, Paint colour) {
  AppendPainted(m, Mesh::Box(hi - lo), glm::translate(Mat4(1.0f), (lo + hi) * 0.5f), colour);
}

Mat4 Place(Vec3 at, float yawDegrees) {
  Mat4 t = glm::translate(Mat4(1.0f), at);
  // The turn applies before the move, so a shape spins about its own origin.
  if (yawDegrees != 0.0f) t = t * glm::mat4_cast(AngleAxis(yawDegrees, kUp));
  return t;
}

}  // namespace rs::town_mesh
