// The rider's ragdoll on its own: thrown at a crash's speed along a road into a wall, it must
// stay above the road and on its side of the wall, and lie still within ten seconds.

#include <gtest/gtest.h>

#include "platform/physics.h"
#include "platform/physics/physics_fixture.h"
#include "platform/scene.h"
#include "world/prefabs/character/rider_body.h"

namespace rs {
namespace {

struct Throw {
  const char* what;
  Vec3 velocity;  // m/s
  Vec3 spin;      // rad/s
  float wallZ;    // m ahead of the rider; the wall's near face
};

TEST(Ragdoll, ThrownRiderStaysOutOfRoadAndWallAndComesToRest) {
  const Throw throws[] = {
      {"26 km/h straight into a wall", {0.0f, 0.5f, 7.2f}, {0.0f, 0.0f, 0.0f}, 2.0f},
      {"60 km/h tumbling along the road", {1.0f, 1.0f, 16.7f}, {3.0f, 1.0f, -2.0f}, 25.0f},
  };
  for (const Throw& t : throws) {
    SCOPED_TRACE(t.what);
    test::PhysicsFixture f;
    SetRiderLayerCollisions();
    f.Ground("road");
    f.Box("wall", Vec3(0.0f, 2.0f, t.wallZ + 0.5f), Vec3(10.0f, 4.0f, 1.0f));
    GameObject* root = f.scene.CreateGameObject("rider");
    root->transform()->SetPosition(Vec3(0.0f, 0.35f, 0.0f));  // as seated on a bike
    const RiderBody body = BuildRiderBody(*root);
    ASSERT_EQ(body.parts.size(), 11u);
    f.Step();
    for (RigidBody* part : body.parts) {
      part->SetKinematic(false);
      part->SetVelocity(t.velocity);
      part->SetAngularVelocity(t.spin);
    }
    float lowest = INFINITY, nearestWall = -INFINITY;
    for (int step = 0; step < 500; ++step) {  // 10 s
      f.Step();
      for (const RigidBody* part : body.parts) {
        lowest = std::min(lowest, part->worldCenterOfMass().y);
        nearestWall = std::max(nearestWall, part->worldCenterOfMass().z);
      }
    }
    // The thinnest part (a forearm, 4.5 cm) never sinks its centre into the road, nor any part
    // into the wall.
    EXPECT_GT(lowest, 0.03f);
    EXPECT_LT(nearestWall, t.wallZ);
    for (const RigidBody* part : body.parts) {
      EXPECT_LT(glm::length(part->velocity()), 0.05f) << part->gameObject()->name();
      EXPECT_GT(part->position().y, 0.0f) << part->gameObject()->name();
    }
  }
}

}  // namespace
}  // namespace rs
