/*
 * Builds triangle meshes procedurally, joins them and tracks their identity. The shape functions
 * append vertices and indices through a few local helpers, each of which offsets its indices by
 * the vertices already present, so one shape can be put together from several patches. Identity
 * works on two levels: an id that is renewed on copying and by MarkChanged, and a content hash
 * cached against that id. Editing the public vectors directly leaves both stale until MarkChanged
 * is called.
 */
#include "platform/rendering/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace rs {

namespace {
// Starts at 1 so that no mesh ever has id 0, which a fresh mesh's hashedId_ uses for "nothing
// hashed yet".
std::atomic<uint64_t> g_nextMeshId{1};

// Adds one vertex ring grid: a (rows+1) x (cols+1) patch of vertices from a function, with
// the triangles between them, counter-clockwise seen from where the normal points.
template <class F>
void AddGrid(Mesh& m, int rows, int cols, F vertexAt) {
  // rows and cols must be at least 1, as both are divided by. The last column is a vertex of its
  // own even where a shape closes on itself, so the texture can run to u = 1 at the seam: 1 row by
  // 24 columns makes 50 vertices and 144 indices.
  const uint32_t base = uint32_t(m.vertices.size());
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= cols; ++c)
      m.vertices.push_back(vertexAt(float(r) / rows, float(c) / cols));
  const uint32_t stride = uint32_t(cols + 1);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const uint32_t a = base + r * stride + c, b = a + 1, d = a + stride, e = d + 1;
      m.indices.insert(m.indices.end(), {a, d, b, b, d, e});
    }
}

// A flat disc facing up (+y) or down at height y.
void AddDisc(Mesh& m, float radius, float y, bool up, int segments) {
  const uint32_t centre = uint32_t(m.vertices.size());
  const Vec3 n = up ? kUp : -kUp;
  m.vertices.push_back({{0.0f, y, 0.0f}, n, {0.5f, 0.5f}});
  // Runs to segments inclusive: the first and last rim points coincide, so the triangle loop needs
  // no wrap-around.
  for (int i = 0; i <= segments; ++i) {
    const float a = 2.0f * kPi * i / segments;
    const float x = std::sin(a), z = std::cos(a);
    m.vertices.push_back({{x * radius, y, z * radius}, n, {0.5f + 0.5f * x, 0.5f + 0.5f * z}});
  }
  for (int i = 0; i < segments; ++i) {
    const uint32_t a = centre + 1 + i, b = a + 1;
    // The angle runs from +z towards +x, counter-clockwise seen from above, so the lower disc
    // swaps two corners to face down.
    if (up)
      m.indices.insert(m.indices.end(), {centre, a, b});
    else
      m.indices.insert(m.indices.end(), {centre, b, a});
  }
}

// A flat quad from four corners given counter-clockwise seen from the front.
void AddQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  // The corner order sets the normal as well as the facing. The first three corners must not lie
  // on one line, or the cross product has no length to normalize.
  const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
  const uint32_t base = uint32_t(m.vertices.size());
  m.vertices.push_back({a, n, {0, 0}});
  m.vertices.push_back({b, n, {1, 0}});
  m.vertices.push_back({c, n, {1, 1}});
  m.vertices.push_back({d, n, {0, 1}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void AddTriangle(Mesh& m, Vec3 a, Vec3 b, Vec3 c) {
  const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
  const uint32_t base = uint32_t(m.vertices.size());
  m.vertices.push_back({a, n, {0, 0}});
  m.vertices.push_back({b, n, {1, 0}});
  m.vertices.push_back({c, n, {0, 1}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}
}  // namespace

Mesh::Mesh() : id_(g_nextMeshId++) {}
// The copy takes a new id, because either mesh may be edited afterwards. The cached hash is not
// carried over and is worked out again on demand.
Mesh::Mesh(const Mesh& o)
    : vertices(o.vertices),
      indices(o.indices),
      submeshes(o.submeshes),
      joints(o.joints),
      id_(g_nextMeshId++) {}
Mesh& Mesh::operator=(const Mesh& o) {
  vertices = o.vertices;
  indices = o.indices;
  submeshes = o.submeshes;
  joints = o.joints;
  MarkChanged();
  return *this;
}

uint64_t Mesh::contentHash() const {
  // The cache holds as long as the id does; MarkChanged drops it simply by changing the id.
  if (hashedId_ == id_) return contentHash_;
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  mix(vertices.data(), vertices.size() * sizeof(MeshVertex));
  mix(indices.data(), indices.size() * sizeof(uint32_t));
  mix(joints.data(), joints.size() * sizeof(VertexJoint));
  // The arrays are hashed end to end with no separator, so the counts are mixed in too: vertices
  // in the upper half, indices in the lower.
  h ^= uint64_t(vertices.size()) << 32 ^ indices.size();
  contentHash_ = h;
  hashedId_ = id_;
  return h;
}

void Mesh::MarkChanged() {
  id_ = g_nextMeshId++;
}

Submesh Mesh::submesh(int i) const {
  // With no submeshes listed, i is ignored and the whole index list is returned; otherwise an
  // index out of range throws from at().
  if (submeshes.empty()) return {0, uint32_t(indices.size())};
  return submeshes.at(i);
}

MeshBounds Mesh::bounds() const {
  if (vertices.empty()) return {};
  // Starts from a real vertex, not zero, so a mesh lying away from the origin doesn't get a box
  // stretched to include it.
  MeshBounds b{vertices[0].position, vertices[0].position};
  for (const MeshVertex& v : vertices) {
    b.min = glm::min(b.min, v.position);
    b.max = glm::max(b.max, v.position);
  }
  return b;
}

void Mesh::Append(const Mesh& other, const Mat4& transform) {
  const uint32_t base = uint32_t(vertices.size());
  // Keeps normals perpendicular under uneven scale: stretching x by 2 multiplies the normal's x by
  // 0.5. The matrix must be invertible.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  for (const MeshVertex& v : other.vertices) {
    const Vec3 p = Vec3(transform * Vec4(v.position, 1.0f));
    Vec3 n = normalMatrix * v.normal;
    const float len = glm::length(n);
    // A zero normal is passed through as it is, avoiding a division by zero.
    vertices.push_back({p, len > 0.0f ? n / len : n, v.uv});
  }
  for (uint32_t i : other.indices) indices.push_back(base + i);
  // Lengthening the last range covers the new triangles only if that range ends at the end of the
  // index list. With no submeshes the implicit one grows by itself.
  if (!submeshes.empty()) submeshes.back().indexCount += uint32_t(other.indices.size());
  MarkChanged();
}

Mesh Mesh::Box(Vec3 size) {
  Mesh m;
  const Vec3 h = size * 0.5f;
  const Vec3 p[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                     {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
  // Each face gets four vertices of its own, 24 in all, so the normals stay flat and the edges
  // sharp.
  AddQuad(m, p[1], p[0], p[3], p[2]);  // back (-z)
  AddQuad(m, p[4], p[5], p[6], p[7]);  // front (+z)
  AddQuad(m, p[0], p[4], p[7], p[3]);  // left (-x)
  AddQuad(m, p[5], p[1], p[2], p[6]);  // right (+x)
  AddQuad(m, p[3], p[7], p[6], p[2]);  // top
  AddQuad(m, p[0], p[1], p[5], p[4]);  // bottom
  return m;
}

Mesh Mesh::Cylinder(float radius, float height, int segments) {
  Mesh m;
  segments = std::max(3, segments);
  const float h = height * 0.5f;
  // v runs from the top edge down, hence 1 - v in the uv. The caps add their own rim vertices,
  // since their normals point along y.
  AddGrid(m, 1, segments, [&](float v, float u) {
    const float a = 2.0f * kPi * u;
    const Vec3 n{std::sin(a), 0.0f, std::cos(a)};
    return MeshVertex{{n.x * radius, h - v * height, n.z * radius}, n, {u, 1.0f - v}};
  });
  AddDisc(m, radius, h, true, segments);
  AddDisc(m, radius, -h, false, segments);
  return m;
}

Mesh Mesh::Sphere(float radius, int segments, int rings) {
  Mesh m;
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  // Rows run from the top pole to the bottom one. All the vertices of a pole row share one
  // position, so one triangle of each cell touching a pole has no area.
  AddGrid(m, rings, segments, [&](float v, float u) {
    const float polar = kPi * v, a = 2.0f * kPi * u;
    const Vec3 n{std::sin(polar) * std::sin(a), std::cos(polar), std::sin(polar) * std::cos(a)};
    return MeshVertex{n * radius, n, {u, 1.0f - v}};
  });
  return m;
}

Mesh Mesh::Capsule(float radius, float height, int segments, int rings) {
  Mesh m;
  segments = std::max(3, segments);
  rings = std::max(1, rings);
  // Half the length of the straight side; at 0 the two hemispheres meet and form a sphere.
  const float half = std::max(0.0f, height * 0.5f - radius);
  // Upper hemisphere, the straight side, lower hemisphere, as one grid of rows.
  const int rows = 2 * rings + 1;
  AddGrid(m, rows, segments, [&](float v, float u) {
    // Recovers the whole row number from the fraction, rounding away float error. With 8 rings
    // there are 17 row steps: rows 0 to 8 form the upper cap and 9 to 17 the lower. Rows 8 and 9
    // both lie at the equator angle, one at +half and one at -half, and the strip between them is
    // the straight side.
    const int row = int(std::lround(v * rows));
    const float a = 2.0f * kPi * u;
    float polar, y;
    if (row <= rings) {
      polar = 0.5f * kPi * row / rings;
      y = half;
    } else {
      polar = 0.5f * kPi + 0.5f * kPi * (row - rings - 1) / rings;
      y = -half;
    }
    const Vec3 n{std::sin(polar) * std::sin(a), std::cos(polar), std::sin(polar) * std::cos(a)};
    return MeshVertex{n * radius + Vec3(0.0f, y, 0.0f), n, {u, 1.0f - v}};
  });
  return m;
}

Mesh Mesh::Torus(float majorRadius, float minorRadius, int segments, int sides) {
  Mesh m;
  segments = std::max(3, segments);
  sides = std::max(3, sides);
  // v goes round the ring and u round the tube; the normal starts pointing outwards and turns
  // towards +y.
  AddGrid(m, segments, sides, [&](float v, float u) {
    const float a = 2.0f * kPi * v, b = 2.0f * kPi * u;
    const Vec3 ring{std::sin(a), 0.0f, std::cos(a)};
    const Vec3 n = ring * std::cos(b) + kUp * std::sin(b);
    return MeshVertex{ring * majorRadius + n * minorRadius, n, {v, u}};
  });
  return m;
}

Mesh Mesh::Ramp(float width, float height, float length) {
  Mesh m;
  const float w = width * 0.5f, l = length * 0.5f;
  const Vec3 a{-w, 0, -l}, b{w, 0, -l}, c{w, 0, l}, d{-w, 0, l}, e{w, height, l}, f{-w, height, l};
  AddQuad(m, a, f, e, b);   // the slope
  AddQuad(m, d, c, e, f);   // the high end (+z)
  AddQuad(m, a, b, c, d);   // the bottom
  AddTriangle(m, b, e, c);  // right side
  AddTriangle(m, a, d, f);  // left side
  return m;
}

Mesh MergeMeshes(const std::vector<MeshPiece>& pieces) {
  Mesh out;
  // Counting first lets the vectors reserve once instead of regrowing with each piece. Every
  // piece's mesh pointer must be non-null.
  size_t v = 0, i = 0;
  for (const MeshPiece& p : pieces) {
    v += p.mesh->vertices.size();
    i += p.mesh->indices.size();
  }
  out.vertices.reserve(v);
  out.indices.reserve(i);
  for (const MeshPiece& p : pieces) out.Append(*p.mesh, p.transform);
  return out;
}

}  // namespace rs
