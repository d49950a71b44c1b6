/*
 * Builds a small bike with a fork joint and a swing arm joint, runs the suspension set-up on it
 * and reads back what was written to the joints. The set-up takes its settings from the
 * component's fields, so these are filled in before Start is called. The cases cover suspension
 * on, suspension off, and a part left unnamed.
 */
#include <gtest/gtest.h>

#include "bike/moto_suspension_manager.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace rs {
namespace {

// The set-up writes the joints' motions, limits and drives; the other axes stay as the
// scene had them.
TEST(Suspension, SetsUpTheForkAndSwingArmOrLocksThem) {
  struct Case {
    bool enable, front, rear;
  };
  const Case cases[] = {{true, true, true},
                        {true, true, false},
                        {true, false, true},
                        {false, true, true},
                        {false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "enable " << c.enable << " front " << c.front << " rear " << c.rear);
    // A new scene for each case, so no joint carries settings over from the case before.
    Scene scene("Suspension");
    GameObject* bike = scene.CreateGameObject("Bike");
    GameObject* fork = scene.CreateGameObject("Fork", bike);
    GameObject* arm = scene.CreateGameObject("Arm", bike);
    auto* fj = fork->AddComponent<ConfigurableJoint>();
    auto* rj = arm->AddComponent<ConfigurableJoint>();
    for (ConfigurableJoint* j : {fj, rj}) {
      // The starting motions differ from what the set-up should write: the fork's y is Free, to
      // become Limited or Locked, and the arm's angular x is Limited, to become Free or Locked. A
      // set-up that did nothing would therefore fail.
      j->xMotion = j->zMotion = JointMotion::Locked;
      j->yMotion = JointMotion::Free;
      j->angularXMotion = JointMotion::Limited;
      j->angularYMotion = JointMotion::Locked;
    }
    auto* s = bike->AddComponent<MotoSuspensionManager>();
    s->enable = c.enable;
    if (c.front) s->fSuspension = fork;
    if (c.rear) s->rSuspension = arm;
    s->frontSpring = 9000.0f;
    s->frontDamper = 700.0f;
    s->rearSpring = 4000.0f;
    s->rearDamper = 300.0f;
    s->Start();

    if (!c.front) {
      EXPECT_EQ(fj->yMotion, JointMotion::Free) << "an unnamed fork is left alone";
    } else if (c.enable) {
      EXPECT_EQ(fj->yMotion, JointMotion::Limited);
      EXPECT_FLOAT_EQ(fj->linearLimit.limit, 0.01f);
      // The limit's own spring and damper are fixed values, separate from the 9000 and 700 given
      // to the drive.
      EXPECT_FLOAT_EQ(fj->linearLimitSpring.spring, 6000.0f);
      EXPECT_FLOAT_EQ(fj->linearLimitSpring.damper, 500.0f);
      EXPECT_FLOAT_EQ(fj->yDrive.positionSpring, 9000.0f);
      EXPECT_FLOAT_EQ(fj->yDrive.positionDamper, 700.0f);
      EXPECT_EQ(fj->yDrive.maximumForce, INFINITY);
    } else {
      EXPECT_EQ(fj->yMotion, JointMotion::Locked);
    }
    if (!c.rear) {
      EXPECT_EQ(rj->angularXMotion, JointMotion::Limited) << "an unnamed swing arm is left alone";
    } else if (c.enable) {
      // The arm turns where the fork slides, so its spring goes to the angular drive and its
      // motion is freed, not limited.
      EXPECT_EQ(rj->angularXMotion, JointMotion::Free);
      EXPECT_FLOAT_EQ(rj->angularXDrive.positionSpring, 4000.0f);
      EXPECT_FLOAT_EQ(rj->angularXDrive.positionDamper, 300.0f);
      EXPECT_EQ(rj->angularXDrive.maximumForce, INFINITY);
    } else {
      EXPECT_EQ(rj->angularXMotion, JointMotion::Locked);
    }
    // The other axes keep the scene's settings.
    EXPECT_EQ(fj->xMotion, JointMotion::Locked);
    EXPECT_EQ(rj->angularYMotion, JointMotion::Locked);
  }
}

}  // namespace
}  // namespace rs
