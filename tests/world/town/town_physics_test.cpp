// The town's static physics in a real Bullet world: the roads are where the graph says, the
// buildings are solid, the spawn slots are clear and the gate is a body of its own.
#include <gtest/gtest.h>

#include "platform/physics.h"
#include "platform/scene.h"
#include "world/game_scene.h"
#include "world/town/town.h"

namespace rs {
namespace {

class TownPhysicsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scene = new Scene("Game");
    Scene::SetActive(scene);
    AddTown(*scene);
    scene->GetService<PhysicsWorld>().PhysicsStep(0.02f);
  }
  static void TearDownTestSuite() {
    Scene::SetActive(nullptr);
    delete scene;
  }
  void SetUp() override { Scene::SetActive(scene); }

  static Scene* scene;
};
Scene* TownPhysicsTest::scene = nullptr;

// From 100 m above every road node straight down: the first thing met is the road surface.
TEST_F(TownPhysicsTest, EveryRoadNodeHasRoadUnderIt) {
  const RoadGraph& g = *Town().graph;
  for (int i = 0; i < g.nodeCount(); ++i) {
    Vec3 p = g.node(i);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(p + Vec3(0, 100, 0), Vec3(0, -1, 0), hit, 200.0f))
        << "node " << i << " at " << p.x << ", " << p.z;
    EXPECT_NEAR(hit.point.y, p.y, 0.06f) << "node " << i << " at " << p.x << ", " << p.z;
    EXPECT_GT(hit.normal.y, 0.9f) << "node " << i;
  }
}

// The workshop stand, the garage spot and every spawn slot: free space with ground under it.
TEST_F(TownPhysicsTest, SpotsAndSpawnSlotsAreClearWithGroundBelow) {
  const TownLayout& town = Town();
  struct Spot {
    std::string name;
    Vec3 at;
  };
  std::vector<Spot> spots{{"workshop", town::kWorkshopSpot}, {"garage", town::kGarageSpot}};
  for (size_t i = 0; i < town.bikeSpawns.size(); ++i)
    spots.push_back({"bike slot " + std::to_string(i), town.bikeSpawns[i].position});
  for (size_t i = 0; i < town.carSpawns.size(); ++i)
    spots.push_back({"car slot " + std::to_string(i), town.carSpawns[i].position});
  spots.push_back({"trailer", town.trailerSpawn.position});
  for (Vec3 d : town.deliveries) spots.push_back({"delivery", d});
  for (const Spot& s : spots) {
    // Room for a rider: nothing within a metre of a point a metre and a half up.
    EXPECT_TRUE(Physics::OverlapSphere(s.at + Vec3(0, 1.5f, 0), 1.0f).empty()) << s.name;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s.at + Vec3(0, 2, 0), Vec3(0, -1, 0), hit, 5.0f)) << s.name;
    EXPECT_NEAR(hit.point.y, town.GroundHeight(s.at.x, s.at.z), 0.06f)
        << s.name << " at " << s.at.x << ", " << s.at.z << " on "
        << hit.collider->gameObject()->name();
  }
}

TEST_F(TownPhysicsTest, BuildingsAreSolidAndTheWorkshopOpensToItsDrive) {
  const TownLayout& town = Town();
  // A ray at head height towards the middle of each tower stops at its wall.
  int towers = 0;
  for (const TownBox& b : town.buildings) {
    if (b.colour >= 8 || b.size.y < 5.0f) continue;
    ++towers;
    Vec3 target(b.center.x, 1.5f, b.center.z);
    // From 0.4 m out: lots stand at least a metre apart, so the ray starts in the open.
    Vec3 from = target - Vec3(0, 0, b.size.z * 0.5f + 0.4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(from, Vec3(0, 0, 1), hit, 10.0f)) << towers;
    EXPECT_NEAR(hit.point.z, b.center.z - b.size.z * 0.5f, 0.05f);
  }
  EXPECT_GT(towers, 100);
  // From the end of the workshop's drive to the stand nothing is in the way.
  RoadGraph::Place end = town.graph->NearestPlace(town::kWorkshopSpot);
  Vec3 from = end.point + Vec3(0, 0.8f, 0), to = town::kWorkshopSpot + Vec3(0, 0.8f, 0);
  EXPECT_FALSE(Physics::Raycast(from, to - from, glm::distance(from, to)));
  // Nor from the spot into the workshop's back wall... which is there.
  EXPECT_TRUE(Physics::Raycast(to, Vec3(-1, 0, 0), 20.0f));
}

TEST_F(TownPhysicsTest, GateIsAKinematicLeafOnItsRails) {
  GameObject* rails = scene->FindObject("GateRails");
  ASSERT_NE(rails, nullptr);
  GameObject* gate = rails->Find("Gate");
  ASSERT_NE(gate, nullptr);
  RigidBody* body = gate->GetComponent<RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_LT(glm::distance(gate->transform()->localPosition(), Town().gate.closedLocal), 1e-4f);
  // Closed, it stops a ray through the fence's gap.
  Vec3 gap = gate->transform()->position() + Vec3(0, 1, 0);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(gap + Vec3(4, 0, 0), Vec3(-1, 0, 0), hit, 8.0f));
  EXPECT_EQ(hit.collider->gameObject(), gate);
}

}  // namespace
}  // namespace rs
