// Collision and trigger events, ray casts, sphere casts and overlaps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/log.h"

#include "platform/physics/physics_fixture.h"

namespace rs::test {
namespace {

// Counts whole lines that are equal, not lines that contain the text.
int Count(const std::vector<std::string>& log, const std::string& line) {
  return int(std::count(log.begin(), log.end(), line));
}

// The ball covers 0.1 m in a step, so it is found inside the zone over many steps in a row. The
// log must open with the enter and close with the exit, and one of each shows that the overlap
// does not flicker.
TEST(PhysicsEventsTest, TriggerEnterStayExitForABodyPassingThrough) {
  PhysicsFixture f;
  Physics::gravity = Vec3(0.0f);
  GameObject* zone = f.Box("zone", Vec3(0.0f), Vec3(2.0f));
  zone->GetComponent<BoxCollider>()->SetTrigger(true);
  auto* zoneLog = zone->AddComponent<EventRecorder>();
  GameObject* ball = f.Sphere("ball", Vec3(-3.0f, 0.0f, 0.0f), 0.25f, 1.0f);
  auto* ballLog = ball->AddComponent<EventRecorder>();
  ball->GetComponent<RigidBody>()->SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
  f.Simulate(1.4f);  // 7 m: in at x = -1.25, out past x = 1.25

  ASSERT_FALSE(zoneLog->log.empty());
  EXPECT_EQ(zoneLog->log.front(), "enter ball");
  EXPECT_EQ(zoneLog->log.back(), "exit ball");
  EXPECT_EQ(Count(zoneLog->log, "enter ball"), 1);
  EXPECT_EQ(Count(zoneLog->log, "exit ball"), 1);
  // 2.5 m of overlap at 5 m/s is 25 steps, the first of them the enter.
  EXPECT_NEAR(Count(zoneLog->log, "stay ball"), 24, 2);
  // The body hears the same story about the zone, and nobody saw a collision.
  EXPECT_EQ(ballLog->log.front(), "enter zone");
  EXPECT_EQ(ballLog->log.back(), "exit zone");
  EXPECT_TRUE(zoneLog->collisions.empty());
  // A trigger reports the overlap but does not push back, so the ball leaves as fast as it came.
  EXPECT_NEAR(ball->GetComponent<RigidBody>()->velocity().x, 5.0f, 1e-4f);
}

TEST(PhysicsEventsTest, EventsReachTheBodysObjectFromAChildCollider) {
  PhysicsFixture f;
  f.Ground();
  // The body has no collider of its own and touches the ground through its child's. Both objects
  // must hear of the contact: the child that owns the collider and the parent that owns the rigid
  // body.
  GameObject* body = f.scene.CreateGameObject("body");
  body->transform()->SetPosition(Vec3(0.0f, 1.0f, 0.0f));
  body->AddComponent<RigidBody>();
  auto* bodyLog = body->AddComponent<EventRecorder>();
  GameObject* foot = f.Box("foot", Vec3(0.0f, 0.7f, 0.0f), Vec3(0.5f, 0.2f, 0.5f), 0.0f, body);
  auto* footLog = foot->AddComponent<EventRecorder>();
  f.Simulate(1.0f);
  EXPECT_EQ(Count(bodyLog->log, "collision ground"), 1);
  EXPECT_EQ(Count(footLog->log, "collision ground"), 1);
  ASSERT_EQ(footLog->collisions.size(), 1u);
  EXPECT_EQ(footLog->collisions[0].collider->gameObject()->name(), "ground");
  // The collision describes the other side, and the ground has no rigid body.
  EXPECT_EQ(footLog->collisions[0].rigidbody, nullptr);
  EXPECT_EQ(foot->GetComponent<Collider>()->attachedRigidbody(), body->GetComponent<RigidBody>());
}

TEST(PhysicsEventsTest, CollisionBeginFiresOncePerContactWithTheImpactSpeed) {
  PhysicsFixture f;
  GameObject* ground = f.Ground();
  auto* groundLog = ground->AddComponent<EventRecorder>();
  // The centre starts one radius above the drop height, so the lowest point falls exactly 1.25 m.
  // That takes about 0.5 s, which leaves 1.5 s of rest in which no further event may come.
  GameObject* ball = f.Sphere("ball", Vec3(0.0f, 1.25f + 0.5f, 0.0f), 0.5f, 1.0f);
  auto* ballLog = ball->AddComponent<EventRecorder>();
  f.Simulate(2.0f);  // falls 1.25 m, then rests
  ASSERT_EQ(ballLog->collisions.size(), 1u);
  const Collision& c = ballLog->collisions[0];
  // sqrt(2 g h) = sqrt(2 * 9.81 * 1.25) = 4.95 m/s, downwards relative to the ground.
  EXPECT_NEAR(c.relativeVelocity.y, -4.95f, 0.25f);
  EXPECT_GT(c.normal.y, 0.9f);  // towards the ball
  EXPECT_EQ(c.gameObject, ground);
  ASSERT_EQ(groundLog->collisions.size(), 1u);
  // Each side gets its own motion relative to the other, so the ground sees the same speed with
  // the opposite sign. The tolerance leaves room for the step in which contact is found: gravity
  // adds about 0.2 m/s per step.
  EXPECT_NEAR(groundLog->collisions[0].relativeVelocity.y, 4.95f, 0.25f);
  EXPECT_EQ(groundLog->collisions[0].rigidbody, ball->GetComponent<RigidBody>());

  // Lifted and dropped again: a new contact, a new event.
  ball->transform()->SetPosition(Vec3(0.0f, 3.0f, 0.0f));
  f.Simulate(2.0f);
  EXPECT_EQ(ballLog->collisions.size(), 2u);
}

TEST(PhysicsEventsTest, IgnoredLayersNeitherCollideNorTrigger) {
  PhysicsFixture f;
  Physics::IgnoreLayerCollision(5, 0);
  f.Ground();
  // The ball starts just touching the ground, so a contact or an event would show at once if the
  // layers were not ignored.
  GameObject* ghost = f.Sphere("ghost", Vec3(0.0f, 0.5f, 0.0f), 0.5f, 1.0f);
  ghost->SetLayer(5);
  auto* log = ghost->AddComponent<EventRecorder>();
  f.Simulate(1.0f);
  EXPECT_LT(ghost->transform()->position().y, -1.0f);  // fell through
  EXPECT_TRUE(log->log.empty());
  // Set as (5, 0) and read as (0, 5): the order of the pair does not matter.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 5));

  // Ignoring a pair of layers while they touch lets go at the next step.
  GameObject* crate = f.Box("crate", Vec3(5.0f, 0.5f, 0.0f), Vec3(1.0f), 1.0f);
  crate->SetLayer(6);
  f.Simulate(0.5f);
  // Shows that the crate does rest on the ground first, so the later fall comes from the changed
  // rule. Half a second of free fall is 1.2 m, from 0.5 to about -0.7.
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.01f);
  Physics::IgnoreLayerCollision(6, 0);
  f.Simulate(0.5f);
  EXPECT_LT(crate->transform()->position().y, -0.5f);
}

TEST(PhysicsQueriesTest, RayReportsPointNormalDistanceAndCollider) {
  PhysicsFixture f;
  GameObject* wall = f.Box("wall", Vec3(5.0f, 0.0f, 0.0f), Vec3(1.0f, 4.0f, 4.0f));
  RaycastHit hit;
  // The direction has length 2 but the distance still comes out in metres: the near face is at 5 -
  // 0.5 = 4.5. No step has run since the wall was made, and the query must find it all the same.
  ASSERT_TRUE(Physics::Raycast(Vec3(0.0f), Vec3(2.0f, 0.0f, 0.0f), hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
  EXPECT_EQ(hit.collider, wall->GetComponent<Collider>());
  EXPECT_EQ(hit.transform(), wall->transform());
  // The limit of 4 m ends the ray half a metre short of the wall.
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f), 4.0f));
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), Vec3(-1.0f, 0.0f, 0.0f)));
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), Vec3(0.0f)));  // no direction

  // A ball and a box turned 45 degrees, on rays at an angle and head on.
  f.Sphere("ball", Vec3(0.0f, 0.0f, 10.0f), 2.0f);
  ASSERT_TRUE(Physics::Raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), hit));
  EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast(Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), hit));
  EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(3.0f), 1e-4f);  // 2^2 - 1^2 = 3
  // The ray meets the ball 1 m to the side of its centre, and 1 / radius 2 = 0.5.
  EXPECT_NEAR(hit.normal.x, 0.5f, 1e-4f);
  GameObject* turned = f.Box("turned", Vec3(-10.0f, 0.0f, 0.0f), Vec3(2.0f));
  turned->transform()->SetEulerAngles(Vec3(0.0f, 45.0f, 0.0f));
  ASSERT_TRUE(Physics::Raycast(Vec3(0.0f, 0.0f, 0.5f), Vec3(-1.0f, 0.0f, 0.0f), hit));
  // The near edge is at x = -10 + sqrt(2); half a metre off the edge the face is 0.5 further.
  EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(2.0f) + 0.5f, 1e-4f);
  // The ray runs beside the edge and meets the face that looks towards +x and +z, so both parts of
  // the unit normal are sqrt(0.5).
  EXPECT_NEAR(hit.normal.x, std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(hit.normal.z, std::sqrt(0.5f), 1e-4f);
}

TEST(PhysicsQueriesTest, QueriesNeverReportTheColliderHoldingTheirOrigin) {
  for (const char* shape : {"sphere", "box", "capsule"}) {
    PhysicsFixture f;
    GameObject* around = f.scene.CreateGameObject("around");
    // Compared as std::string because == on two char pointers would compare addresses, not text.
    if (std::string(shape) == "sphere") around->AddComponent<SphereCollider>()->SetRadius(1.0f);
    if (std::string(shape) == "box") around->AddComponent<BoxCollider>()->SetSize(Vec3(2.0f));
    if (std::string(shape) == "capsule") around->AddComponent<CapsuleCollider>();
    GameObject* target = f.Box("target", Vec3(6.0f, 0.0f, 0.0f), Vec3(1.0f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f), hit)) << shape;
    EXPECT_EQ(hit.collider, target->GetComponent<Collider>()) << shape;
    // A sphere cast follows the same rule as a ray: the collider around its start is passed over
    // and the target beyond is found.
    ASSERT_TRUE(Physics::SphereCast(Vec3(0.0f), 0.2f, Vec3(1.0f, 0.0f, 0.0f), hit)) << shape;
    EXPECT_EQ(hit.collider, target->GetComponent<Collider>()) << shape;
    // From outside, the same collider is hit.
    ASSERT_TRUE(Physics::Raycast(Vec3(-5.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), hit)) << shape;
    EXPECT_EQ(hit.collider, around->GetComponent<Collider>()) << shape;
  }
}

TEST(PhysicsQueriesTest, TriggersAreHitUnlessExcludedAndMasksFilterLayers) {
  PhysicsFixture f;
  // Three boxes stand in a row along the ray, and each ray below excludes the nearest one left:
  // first the trigger, then the layer.
  GameObject* zone = f.Box("zone", Vec3(3.0f, 0.0f, 0.0f), Vec3(1.0f));
  zone->GetComponent<BoxCollider>()->SetTrigger(true);
  GameObject* own = f.Box("own", Vec3(5.0f, 0.0f, 0.0f), Vec3(1.0f));
  own->SetLayer(kIgnoreRaycastLayer);
  GameObject* wall = f.Box("wall", Vec3(7.0f, 0.0f, 0.0f), Vec3(1.0f));
  const Vec3 o(0.0f), x(1.0f, 0.0f, 0.0f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(o, x, hit));
  EXPECT_EQ(hit.collider->gameObject(), zone);
  // kAllLayers includes kIgnoreRaycastLayer, so "own" is still hit. It takes a mask without that
  // layer, as in the next query, to pass it.
  ASSERT_TRUE(Physics::Raycast(o, x, hit, INFINITY, kAllLayers, QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider->gameObject(), own);
  ASSERT_TRUE(
      Physics::Raycast(o, x, hit, INFINITY, ~LayerBit(kIgnoreRaycastLayer), QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider->gameObject(), wall);
  ASSERT_TRUE(Physics::SphereCast(o, 0.3f, x, hit, INFINITY, kAllLayers, QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider->gameObject(), own);
  EXPECT_NEAR(hit.distance, 4.5f - 0.3f, 1e-3f);  // the sphere's centre when it touches

  // The sphere reaches from x = 2.8 to 5.2. The zone ends at 3.5 and "own" begins at 4.5, so both
  // overlap; the wall begins at 6.5. Triggers count unless they are excluded.
  std::vector<Collider*> near = Physics::OverlapSphere(Vec3(4.0f, 0.0f, 0.0f), 1.2f);
  EXPECT_EQ(near.size(), 2u);
  near = Physics::OverlapSphere(Vec3(4.0f, 0.0f, 0.0f), 1.2f, kAllLayers, QueryTriggers::Ignore);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(near[0]->gameObject(), own);
  Collider* buffer[1];
  // Two colliders overlap but the buffer holds one. The result is the number written, not the
  // number found.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vec3(4.0f, 0.0f, 0.0f), 1.2f, buffer, 1), 1);
  EXPECT_TRUE(Physics::OverlapSphere(Vec3(0.0f, 10.0f, 0.0f), 1.0f).empty());
}

TEST(PhysicsQueriesTest, QueriesSeeChildCollidersOfABodyAndItsLayers) {
  PhysicsFixture f;
  Physics::gravity = Vec3(0.0f);
  GameObject* body = f.Box("body", Vec3(0.0f), Vec3(1.0f), 1.0f);
  // With no mass and a parent, the arm is a collider of the body rather than a body of its own.
  GameObject* arm = f.Box("arm", Vec3(3.0f, 0.0f, 0.0f), Vec3(1.0f), 0.0f, body);
  arm->SetLayer(4);
  f.Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(10.0f, 0.0f, 0.0f), Vec3(-1.0f, 0.0f, 0.0f), hit));
  EXPECT_EQ(hit.collider->gameObject(), arm);
  // The collider names the part that was hit, while the rigid body and the transform are those of
  // the body that carries it.
  EXPECT_EQ(hit.rigidbody(), body->GetComponent<RigidBody>());
  EXPECT_EQ(hit.transform(), body->transform());
  // The mask is tested against the layer of the single collider, not of the body: without layer 4
  // the ray passes the arm and hits the body's own box.
  ASSERT_TRUE(Physics::Raycast(Vec3(10.0f, 0.0f, 0.0f), Vec3(-1.0f, 0.0f, 0.0f), hit, INFINITY,
                               ~LayerBit(4)));
  EXPECT_EQ(hit.collider->gameObject(), body);
}

// A flat floor of 40 m cells, two triangles each, like the town's ground: a ball rolling
// fast across the cells' edges and diagonals stays on it instead of being thrown up by the
// edges it meets between two triangles.
TEST(PhysicsQueriesTest, ABallRollsAcrossAFlatMeshsInnerEdgesWithoutHopping) {
  for (const float speed : {20.0f, 30.0f, 40.0f}) {
    for (const float z : {-2.0f, 7.3f}) {  // along a row of cells, and crossing diagonals
      SCOPED_TRACE(testing::Message() << speed << " m/s at z " << z);
      PhysicsFixture f;
      f.world().SetSubsteps(4);
      auto floor = std::make_shared<MeshData>();
      // The floor spans x from -400 to 400 and z from -80 to 80. A ball that starts at -380 and
      // rolls 500 m ends at 120 at most, still well inside.
      constexpr float kCell = 40.0f, kX0 = -400.0f, kZ0 = -80.0f;
      constexpr int kNx = 20, kNz = 4;
      for (int j = 0; j <= kNz; ++j)
        for (int i = 0; i <= kNx; ++i)
          floor->vertices.emplace_back(kX0 + kCell * i, 0.0f, kZ0 + kCell * j);
      // Must match the order in which the vertices were added, row by row with kNx + 1 = 21 in
      // each: at(1, 1) is 22.
      auto at = [](int i, int j) { return uint32_t(j * (kNx + 1) + i); };
      // The two triangles of a cell share the diagonal from (i, j) to (i + 1, j + 1) and are wound
      // so that their normals point up.
      for (int j = 0; j < kNz; ++j)
        for (int i = 0; i < kNx; ++i)
          for (uint32_t k :
               {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i + 1, j)})
            floor->indices.push_back(k);
      f.scene.CreateGameObject("floor")->AddComponent<MeshCollider>()->SetMesh(floor);
      GameObject* ball = f.Sphere("wheel", Vec3(-380.0f, 0.32f, z), 0.32f, 8.0f);
      // Lets the ball settle before it is pushed, so that the height measured below comes from
      // rolling and not from the first contact.
      f.Step(5);
      ball->GetComponent<RigidBody>()->SetVelocity(Vec3(speed, 0.0f, 0.0f));
      float highest = 0.0f;
      // Enough steps for 500 m at the starting speed, 1250 of them at 20 m/s. The peak is kept
      // rather than the last height, because a hop would be over by the end.
      for (int i = 0; i < int(500.0f / speed / kStep); ++i) {
        f.Step();
        highest = std::max(highest, ball->transform()->position().y);
      }
      // The ball's centre rolls at its radius, 0.32, which leaves 1 cm for a hop.
      EXPECT_LT(highest, 0.33f) << "thrown up to " << highest;
      // From -380 this takes the ball over the cell edges at -360 and -320, so a ball that merely
      // stopped cannot pass the height check unnoticed.
      EXPECT_GT(ball->transform()->position().x, -315.0f) << "rolled on across two cells";
    }
  }
}

TEST(PhysicsQueriesTest, StaticMeshIsHitAndABadMeshIsRefused) {
  PhysicsFixture f;
  auto quad = std::make_shared<MeshData>();
  quad->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  // Wound so that both normals point up, towards the ray and the ball.
  quad->indices = {0, 2, 1, 0, 3, 2};
  GameObject* floor = f.scene.CreateGameObject("floor");
  floor->transform()->SetPosition(Vec3(0.0f, -1.0f, 0.0f));
  floor->AddComponent<MeshCollider>()->SetMesh(quad);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(1.0f, 3.0f, 1.0f), Vec3(0.0f, -1.0f, 0.0f), hit));
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
  EXPECT_EQ(hit.collider->gameObject(), floor);
  // A ball lands on it.
  GameObject* ball = f.Sphere("ball", Vec3(0.0f, 1.0f, 0.0f), 0.5f, 1.0f);
  f.Simulate(1.5f);
  // The floor lies at -1 and the radius is 0.5, so the centre comes to rest at -0.5.
  EXPECT_NEAR(ball->transform()->position().y, -0.5f, 0.05f);

  auto bad = std::make_shared<MeshData>();
  bad->vertices = {{0, 0, 0}, {1, 0, 0}};
  // Index 7 points past the two vertices, so the mesh has to be refused before its triangles are
  // read.
  bad->indices = {0, 1, 7};
  Log::SetEcho(false);
  // Emptied so that a message found below can only come from this mesh. Echo is off meanwhile to
  // keep the expected error out of the test output.
  Log::Clear();
  GameObject* broken = f.scene.CreateGameObject("broken");
  broken->transform()->SetPosition(Vec3(0.0f, 20.0f, 0.0f));
  broken->AddComponent<MeshCollider>()->SetMesh(bad);
  // The ray runs from y = 25 down to 19, past the height of 20 where the mesh would be, and ends
  // far above the other objects.
  EXPECT_FALSE(Physics::Raycast(Vec3(0.5f, 25.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 6.0f));
  f.Step();
  Log::SetEcho(true);
  bool reported = false;
  // The message has to name the bad index, so that whoever made the mesh can find it.
  for (const LogLine& l : Log::Lines()) reported |= l.text.find("index 7") != std::string::npos;
  EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace rs::test
