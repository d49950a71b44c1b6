#pragma once
// Triangle meshes and the procedural shapes the game's scenery and props are built from.
//
// A mesh is plain data: it works headless, and the renderer uploads it on first use. Every
// change must go through MarkChanged() so the uploaded copy is refreshed (the id changes).
// Submeshes are index ranges drawn with one material each, in the renderer's material order.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math.h"

namespace rs {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

// Per vertex of a rigidly skinned mesh (see RigidSkin): the part whose transform moves it
// and the material slot that paints it.
struct VertexJoint {
  uint8_t bone = 0;
  uint8_t slot = 0;
};

struct Submesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

// The box round a mesh's vertices, in the mesh's own space (physics has its own world-space
// Bounds).
struct MeshBounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

class Mesh {
 public:
  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;    // triangles, counter-clockwise seen from outside
  std::vector<Submesh> submeshes;   // empty: one submesh over every index
  std::vector<VertexJoint> joints;  // one per vertex in a skinned mesh, else empty

  // Call after editing vertices or indices.
  void MarkChanged();
  // Changes whenever the content does; the renderer keys its uploaded copy on it.
  uint64_t id() const { return id_; }
  // A hash of the vertices and indices, worked out once per content: meshes with equal
  // content share one upload and can be drawn together.
  uint64_t contentHash() const;
  int submeshCount() const { return submeshes.empty() ? 1 : int(submeshes.size()); }
  Submesh submesh(int i) const;
  size_t triangleCount() const { return indices.size() / 3; }
  MeshBounds bounds() const;

  // Appends another mesh transformed by a matrix (normals by its inverse transpose) as
  // part of this mesh's last submesh.
  void Append(const Mesh& other, const Mat4& transform);

  // Shapes centred on the origin, +y up.
  static Mesh Box(Vec3 size);
  static Mesh Cylinder(float radius, float height, int segments = 24);
  static Mesh Sphere(float radius, int segments = 24, int rings = 16);
  // Total height includes both caps; a height under 2 * radius gives a sphere.
  static Mesh Capsule(float radius, float height, int segments = 24, int rings = 8);
  // Ring in the xz plane: majorRadius to the tube's centre, minorRadius of the tube.
  static Mesh Torus(float majorRadius, float minorRadius, int segments = 32, int sides = 12);
  // A wedge rising along +z from 0 at z = -length/2 to height at z = +length/2, resting
  // on y = 0 (so a bike rides up it from the -z end).
  static Mesh Ramp(float width, float height, float length);

 private:
  uint64_t id_;
  mutable uint64_t hashedId_ = 0;  // the id contentHash_ was worked out for (ids start at 1)
  mutable uint64_t contentHash_ = 0;
};

// One piece of a merge: a mesh and where it goes.
struct MeshPiece {
  const Mesh* mesh;
  Mat4 transform{1.0f};
};
// One mesh from many, in a single submesh (for static scenery that shares a material).
Mesh MergeMeshes(const std::vector<MeshPiece>& pieces);

}  // namespace rs
