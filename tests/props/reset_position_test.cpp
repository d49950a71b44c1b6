/*
 * Moves a crate off its starting point, runs one update and checks whether it is put back, with
 * rotation and velocity untouched.
 */
#include "props/reset_position.h"

#include <gtest/gtest.h>

#include "platform/physics/physics_fixture.h"

namespace rs {
namespace {

TEST(ResetPosition, SnapsBackAtDistanceToResetOrMore) {
  struct Case {
    Vec3 offset;
    bool snaps;
  };
  // (3, 4, 0) is exactly 5 m off, as is (5, 0, 0).
  for (Case c : {Case{{4.99f, 0.0f, 0.0f}, false}, Case{{5.0f, 0.0f, 0.0f}, true},
                 Case{{3.0f, 4.0f, 0.0f}, true}, Case{{0.0f, 0.0f, -30.0f}, true}}) {
    test::PhysicsFixture f;
    const Vec3 start(10.0f, 1.0f, -2.0f);
    GameObject* crate = f.Box("crate", start, Vec3(0.5f), 5.0f);
    auto* reset = crate->AddComponent<ResetPosition>();
    // Start has to run before the crate is displaced, while its position is still the one to
    // return to.
    reset->Start();
    // Knocked away, turned and still moving.
    RigidBody* rb = crate->GetComponent<RigidBody>();
    const Quat turned = Euler(Vec3(0.0f, 40.0f, 10.0f));
    crate->transform()->SetPositionAndRotation(start + c.offset, turned);
    rb->SetVelocity(Vec3(1.0f, 2.0f, 3.0f));
    reset->Update();
    EXPECT_EQ(crate->transform()->position(), c.snaps ? start : start + c.offset);
    // Only the position is put back.
    const Quat q = crate->transform()->rotation();
    // A quaternion and its negative are the same rotation, so a dot product of 1 or -1 both mean
    // unchanged.
    EXPECT_NEAR(std::abs(glm::dot(q, turned)), 1.0f, 1e-6f);
    EXPECT_EQ(rb->velocity(), Vec3(1.0f, 2.0f, 3.0f));
  }
}

}  // namespace
}  // namespace rs
