#pragma once
// The pieces the town's meshes are put together from (town_meshes.cpp, town_dressing.cpp).

#include <deque>
#include <utility>

#include "platform/rendering/material.h"
#include "platform/rendering/mesh.h"
#include "world/town/town_textures.h"

namespace rs::town_mesh {

// One merged mesh per material. A deque, so the mesh one Get returned stays put while the
// next Get adds another (a box's walls and its roof go to two meshes in one call).
class MeshSet {
 public:
  Mesh& Get(const MaterialRef& m);
  std::deque<std::pair<MaterialRef, Mesh>>& parts() { return parts_; }

 private:
  std::deque<std::pair<MaterialRef, Mesh>> parts_;
};

// A quad facing `outward`, whichever way round the corners come.
void Quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, Vec2 uva, Vec2 uvb, Vec2 uvc,
          Vec2 uvd);
// A flat, upward quad over (x, z) from lo to hi at height y, uvs in metres times uvScale.
void FlatQuad(Mesh& m, Vec2 lo, Vec2 hi, float y, float uvScale);
// A strip from a to b, `width` across, lifted over them; uvs across 0..1, along in 8 m.
void Strip(Mesh& m, Vec3 a, Vec3 b, float width, float lift);

// Appends a shape in one of the paint texture's colours.
void AppendPainted(Mesh& m, const Mesh& shape, const Mat4& pose, Paint colour);
// Gives every vertex from `first` on the uv of a paint colour.
void Recolour(Mesh& m, size_t first, Paint colour);
// A box from lo to hi (axis-aligned) in one paint colour.
void PaintedBox(Mesh& m, Vec3 lo, Vec3 hi, Paint colour);

Mat4 Place(Vec3 at, float yawDegrees = 0.0f);

}  // namespace rs::town_mesh
