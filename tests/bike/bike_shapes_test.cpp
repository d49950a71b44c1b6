// The bodywork's shapes: a rounded box fills its size and no more, its surface is closed and
// faces outward, and the warps that taper and bend it keep the shading normals true to the
// surface they move.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "world/prefabs/bike/bike_shapes.h"

namespace rs {
namespace {

// Every triangle's winding agrees with the normals at its corners (so it is lit from the
// side it shows), and no shading normal is far off the face it shades.
void ExpectNormalsTrue(const Mesh& m, float minCos, const char* what) {
  ASSERT_FALSE(m.indices.empty()) << what;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                     &c = m.vertices[m.indices[i + 2]];
    const Vec3 face = glm::normalize(glm::cross(b.position - a.position, c.position - a.position));
    for (const MeshVertex* v : {&a, &b, &c})
      ASSERT_GT(glm::dot(face, v->normal), minCos) << what << " triangle " << i / 3;
  }
}

// Every edge, matched by its ends' positions, is shared by exactly two triangles that run it
// in opposite directions: no holes, no flipped patches.
void ExpectClosed(const Mesh& m, const char* what) {
  const auto key = [&](uint32_t i) {
    const Vec3 p = glm::round(m.vertices[i].position * 1e5f);
    return std::make_tuple(long(p.x), long(p.y), long(p.z));
  };
  using Key = std::tuple<long, long, long>;
  std::map<std::pair<Key, Key>, int> edges;
  for (size_t i = 0; i < m.indices.size(); i += 3)
    for (int e = 0; e < 3; ++e) {
      const Key from = key(m.indices[i + e]), to = key(m.indices[i + (e + 1) % 3]);
      ++edges[{from, to}];
    }
  for (const auto& [edge, n] : edges) {
    EXPECT_EQ(n, 1) << what << ": an edge run twice the same way";
    EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << what << ": an open edge";
  }
}

TEST(BikeShapes, RoundedBoxFillsItsSizeClosedAndFacingOut) {
  struct Case {
    Vec3 size;
    float radius;
    int steps, lengthCuts, widthCuts;
  } cases[] = {
      {{0.3f, 0.22f, 0.46f}, 0.09f, 2, 4, 1},   // a tank
      {{0.14f, 0.02f, 0.5f}, 0.009f, 1, 6, 1},  // a thin fender blank
      {{0.2f, 0.2f, 0.2f}, 0.1f, 3, 1, 1},      // fully round: the flat runs have no length
      {{0.2f, 0.1f, 0.3f}, 0.5f, 2, 2, 3},      // a radius past half the height is held to it
      {{0.4f, 0.3f, 0.2f}, 0.0f, 1, 1, 1},      // no rounding: a plain box
  };
  for (const Case& c : cases) {
    const Mesh m = RoundedBox(c.size, c.radius, c.steps, c.lengthCuts, c.widthCuts);
    const MeshBounds b = m.bounds();
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(b.size()[axis], c.size[axis], 1e-5f) << c.radius;
      EXPECT_NEAR(b.center()[axis], 0.0f, 1e-5f) << c.radius;
    }
    ExpectNormalsTrue(m, 0.5f, "rounded box");
    ExpectClosed(m, "rounded box");
  }
  // Rounding takes the corners off: no vertex lies beyond the sphere round a corner's centre.
  const Mesh round = RoundedBox(Vec3(0.2f), 0.05f, 2);
  for (const MeshVertex& v : round.vertices) {
    const Vec3 core = glm::clamp(v.position, Vec3(-0.05f), Vec3(0.05f));
    EXPECT_NEAR(glm::length(v.position - core), 0.05f, 1e-5f);
  }
}

TEST(BikeShapes, WarpsMoveTheSurfaceAndKeepItsNormalsTrue) {
  const Mesh blank = RoundedBox(Vec3(0.3f, 0.2f, 0.5f), 0.08f, 2, 6);
  // Tapered to the rear: full size at the front end, narrowed at the rear one; a negative
  // length narrows the front instead. The end faces' flat runs are 0.07 either side.
  const auto endWidth = [](const Mesh& m, float end) {
    float w = 0.0f;
    for (const MeshVertex& v : m.vertices)
      if (v.position.z * end > 0.249f) w = std::max(w, std::fabs(v.position.x));
    return w;
  };
  const Mesh toRear = Taper(blank, 0.5f, 0.5f, 0.8f), toFront = Taper(blank, -0.5f, 0.5f, 0.8f);
  EXPECT_NEAR(endWidth(toRear, 1.0f), 0.07f, 1e-4f);
  EXPECT_NEAR(endWidth(toRear, -1.0f), 0.035f, 1e-4f);
  EXPECT_NEAR(endWidth(toFront, 1.0f), 0.035f, 1e-4f);
  EXPECT_NEAR(endWidth(toFront, -1.0f), 0.07f, 1e-4f);
  ExpectNormalsTrue(toRear, 0.5f, "tapered");
  ExpectClosed(toRear, "tapered");
  // Bent round a wheel: the top face lies on the circle about the centre below it, its
  // normals pointing straight out from the centre, and the ends drop round the wheel.
  const float radius = 0.4f;
  const Mesh fender = Bend(RoundedBox(Vec3(0.14f, 0.02f, 0.5f), 0.009f, 1, 8), radius);
  int onTop = 0;
  for (const MeshVertex& v : fender.vertices) {
    const Vec2 fromCentre(v.position.y + radius, v.position.z);
    if (std::fabs(v.normal.x) > 1e-3f || std::fabs(glm::length(fromCentre) - 0.41f) > 1e-4f)
      continue;
    ++onTop;
    EXPECT_NEAR(glm::dot(glm::normalize(fromCentre), Vec2(v.normal.y, v.normal.z)), 1.0f, 1e-3f);
  }
  EXPECT_GE(onTop, 2 * 9);  // both rows along the flat of the top, over every cut
  EXPECT_NEAR(fender.bounds().min.y, 0.39f * std::cos(0.245f / radius) - radius, 2e-3f);
  ExpectNormalsTrue(fender, 0.5f, "bent");
  ExpectClosed(fender, "bent");
}

}  // namespace
}  // namespace rs
