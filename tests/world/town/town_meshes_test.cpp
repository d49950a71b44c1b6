#include "world/town/town_meshes.h"

#include <gtest/gtest.h>

#include "platform/rendering/frame_list.h"
#include "platform/rendering/settings.h"
#include "world/game_scene.h"

namespace rs {
namespace {

TEST(TownMeshes, OneSoundMeshPerMaterial) {
  TownMaterials materials = MakeTownMaterials();
  TownMeshes meshes = BuildTownMeshes(Town(), materials);
  ASSERT_FALSE(meshes.parts.empty());
  size_t triangles = 0;
  for (const TownMeshes::Part& p : meshes.parts) {
    SCOPED_TRACE(p.material->name);
    for (const TownMeshes::Part& q : meshes.parts) {
      if (&p != &q) {
        EXPECT_NE(p.material, q.material);
      }
    }
    ASSERT_GT(p.mesh->triangleCount(), 0u);
    for (uint32_t i : p.mesh->indices) ASSERT_LT(i, p.mesh->vertices.size());
    for (const MeshVertex& v : p.mesh->vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    triangles += p.mesh->triangleCount();
  }
  EXPECT_EQ(triangles, meshes.triangles);
  EXPECT_LT(triangles, 500000u);
  // Everything of the town lies over its ground.
  for (const TownMeshes::Part& p : meshes.parts) {
    MeshBounds b = p.mesh->bounds();
    EXPECT_GE(b.min.x, Town().worldMin.x - 1.0f) << p.material->name;
    EXPECT_LE(b.max.x, Town().worldMax.x + 1.0f) << p.material->name;
    EXPECT_GE(b.min.y, -0.01f) << p.material->name;
  }
}

// Upward faces of the roads and pavements point up, so the sun lights them from above.
TEST(TownMeshes, FlatSurfacesFaceUpAndWindCounterClockwise) {
  TownMaterials materials = MakeTownMaterials();
  TownMeshes meshes = BuildTownMeshes(Town(), materials);
  for (const TownMeshes::Part& p : meshes.parts) {
    if (p.material != materials.asphalt && p.material != materials.ground) continue;
    const Mesh& m = *p.mesh;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
           c = m.vertices[m.indices[t + 2]].position;
      Vec3 n = glm::cross(b - a, c - a);
      if (glm::length(n) < 1e-6f) continue;
      ASSERT_GT(glm::normalize(n).y, 0.5f) << p.material->name << " triangle " << t / 3;
    }
  }
}

// Past the town's edge the fields run on beyond the longest draw distance on every side, flat
// and facing up, around the town's own ground and never over it (two grounds in one place
// would flicker).
TEST(TownMeshes, FieldsRunPastTheDrawDistanceAroundTheTown) {
  const TownLayout& town = Town();
  const Mesh fields = BuildFieldsMesh(town);
  ASSERT_GT(fields.triangleCount(), 0u);
  const MeshBounds b = fields.bounds();
  constexpr float kLongestDraw = 600.0f;  // m, the play camera's far clip at its longest
  EXPECT_LT(b.min.x, town.worldMin.x - kLongestDraw);
  EXPECT_LT(b.min.z, town.worldMin.y - kLongestDraw);
  EXPECT_GT(b.max.x, town.worldMax.x + kLongestDraw);
  EXPECT_GT(b.max.z, town.worldMax.y + kLongestDraw);
  EXPECT_FLOAT_EQ(b.min.y, 0.0f);
  EXPECT_FLOAT_EQ(b.max.y, 0.0f);
  for (size_t t = 0; t + 2 < fields.indices.size(); t += 3) {
    const Vec3 p[3] = {fields.vertices[fields.indices[t]].position,
                       fields.vertices[fields.indices[t + 1]].position,
                       fields.vertices[fields.indices[t + 2]].position};
    EXPECT_GT(glm::cross(p[1] - p[0], p[2] - p[0]).y, 0.0f) << "triangle " << t / 3;
    // Its middle lies outside the town's ground.
    const Vec3 mid = (p[0] + p[1] + p[2]) / 3.0f;
    EXPECT_FALSE(mid.x > town.worldMin.x && mid.x < town.worldMax.x && mid.z > town.worldMin.y &&
                 mid.z < town.worldMax.y)
        << "triangle " << t / 3;
  }
}

// The draw budget at the default settings: what one camera draws from three places.
TEST(TownMeshes, DrawItemsWithinBudgetFromThreeViewpoints) {
  Scene scene("Game");
  Scene::SetActive(&scene);
  AddTown(scene);
  GameObject* eye = scene.CreateGameObject("Main Camera");
  Camera* camera = eye->AddComponent<Camera>();
  camera->farClipPlane = 600.0f;
  const Vec3 slot = Town().bikeSpawns[1].position;
  struct View {
    const char* name;
    Vec3 eye, target;
  };
  const View views[] = {
      {"street", slot + Vec3(-5.0f, 1.8f, 0.0f), slot + Vec3(60.0f, 1.0f, 0.0f)},
      {"hill", town::kGarageSpot + Vec3(5.0f, 3.0f, 0.0f), Vec3(0.0f)},
      {"above", Vec3(150.0f, 120.0f, -320.0f), Vec3(150.0f, 0.0f, 0.0f)},
  };
  for (const View& v : views) {
    eye->transform()->SetPosition(v.eye);
    eye->transform()->LookAt(v.target);
    FrameList frame = GatherFrame(scene, *camera, 16.0f / 9.0f, QualitySettings::shadowDistance);
    size_t draws = frame.opaque.size() + frame.transparent.size() + frame.casters.size();
    EXPECT_GT(frame.opaque.size(), 5u) << v.name;
    EXPECT_LE(draws, 150u) << v.name;  // half the scene's 300, the rest for vehicles and UI
    EXPECT_LT(frame.triangles(), 400000u) << v.name;
  }
  Scene::SetActive(nullptr);
}

}  // namespace
}  // namespace rs
