// Configurable joints, the character mover and the parent constraint.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_fixture.h"

namespace rs::test {
namespace {

// A 1 kg box at y = 2 held to the world by a joint that leaves only the y axis (or only the x
// rotation) to the test.
ConfigurableJoint* Slider(PhysicsFixture& f, GameObject*& body) {
  body = f.Box("slider", Vec3(0.0f, 2.0f, 0.0f), Vec3(0.5f), 1.0f);
  auto* j = body->AddComponent<ConfigurableJoint>();
  j->xMotion = j->zMotion = JointMotion::Locked;
  j->angularXMotion = j->angularYMotion = j->angularZMotion = JointMotion::Locked;
  return j;
}

TEST(ConfigurableJointTest, LimitedAxisWithSpringReboundsWithinItsLimit) {
  struct Case {
    float spring, damper, overshoot;  // overshoot allowed past the 0.1 m limit
  };
  // A soft limit lets a 2 m/s body in by about v sqrt(m / k) = 2 / sqrt(6000) = 0.026 m.
  for (Case c : {Case{6000.0f, 20.0f, 0.04f}, Case{0.0f, 0.0f, 0.01f}}) {
    PhysicsFixture f;
    Physics::gravity = Vec3(0.0f);
    GameObject* body;
    ConfigurableJoint* j = Slider(f, body);
    j->yMotion = JointMotion::Limited;
    j->linearLimit.limit = 0.1f;
    j->linearLimit.bounciness = c.spring > 0.0f ? 0.0f : 0.5f;
    j->linearLimitSpring = {c.spring, c.damper};
    body->GetComponent<RigidBody>()->SetVelocity(Vec3(0.0f, -2.0f, 0.0f));
    float lowest = 2.0f;
    bool rebounded = false;
    for (int i = 0; i < 50; ++i) {
      f.Step();
      lowest = std::min(lowest, body->transform()->position().y);
      rebounded |= body->GetComponent<RigidBody>()->velocity().y > 0.2f;
      EXPECT_NEAR(body->transform()->position().x, 0.0f, 1e-3f);
    }
    EXPECT_LT(lowest, 2.0f - 0.09f) << "spring " << c.spring;
    EXPECT_GT(lowest, 2.0f - 0.1f - c.overshoot) << "spring " << c.spring;
    EXPECT_TRUE(rebounded) << "spring " << c.spring;
    EXPECT_LE(body->transform()->position().y, 2.1f + c.overshoot);
  }
}

TEST(ConfigurableJointTest, PositionalDrivesPullBackToTheTarget) {
  PhysicsFixture f;
  Physics::gravity = Vec3(0.0f);
  GameObject* body;
  ConfigurableJoint* j = Slider(f, body);
  j->yMotion = JointMotion::Free;
  j->yDrive = {1000.0f, 60.0f, INFINITY};
  RigidBody* rb = body->GetComponent<RigidBody>();
  rb->SetVelocity(Vec3(0.0f, 1.5f, 0.0f));
  f.Step();
  // Nearly critically damped: about v / (e w) = 1.5 / (2.72 * 31.6) = 0.017 m at most.
  EXPECT_GT(body->transform()->position().y, 2.01f);
  f.Simulate(3.0f);
  EXPECT_NEAR(body->transform()->position().y, 2.0f, 0.005f);

  // Under gravity it sags by m g / k = 1 * 9.81 / 1000 = 9.8 mm.
  Physics::gravity = Vec3(0.0f, -9.81f, 0.0f);
  f.Simulate(3.0f);
  EXPECT_NEAR(body->transform()->position().y, 2.0f - 0.00981f, 0.0005f);

  // The swing arm's hinge: angular x free, held by the angular-x drive.
  PhysicsFixture g;
  Physics::gravity = Vec3(0.0f);
  GameObject* arm = g.Box("arm", Vec3(0.0f, 1.0f, 0.0f), Vec3(0.2f, 0.2f, 1.0f), 2.0f);
  auto* h = arm->AddComponent<ConfigurableJoint>();
  h->xMotion = h->yMotion = h->zMotion = JointMotion::Locked;
  h->angularYMotion = h->angularZMotion = JointMotion::Locked;
  h->angularXMotion = JointMotion::Free;
  h->anchor = Vec3(0.0f, 0.0f, -0.5f);
  h->angularXDrive = {50.0f, 4.0f, INFINITY};
  arm->GetComponent<RigidBody>()->SetAngularVelocity(Vec3(2.0f, 0.0f, 0.0f));
  g.Step(2);
  EXPECT_LT(arm->transform()->up().y, 0.99995f);
  g.Simulate(4.0f);
  EXPECT_GT(arm->transform()->up().y, 0.9999f);
  // The anchor end stayed put.
  EXPECT_NEAR(glm::length(arm->transform()->TransformPoint(h->anchor) - Vec3(0.0f, 1.0f, -0.5f)),
              0.0f, 0.01f);
}

TEST(ConfigurableJointTest, JoinedBodiesMoveTogetherUntilTheJointIsRemoved) {
  PhysicsFixture f;
  f.Ground();
  // Overlapping boxes: joined bodies do not collide with each other.
  GameObject* a = f.Box("a", Vec3(0.0f, 3.0f, 0.0f), Vec3(1.0f), 1.0f);
  GameObject* b = f.Box("b", Vec3(0.0f, 3.8f, 0.0f), Vec3(1.0f), 1.0f);
  auto* j = a->AddComponent<ConfigurableJoint>();
  j->connectedBody = b->GetComponent<RigidBody>();
  j->xMotion = j->yMotion = j->zMotion = JointMotion::Locked;
  j->angularXMotion = j->angularYMotion = j->angularZMotion = JointMotion::Locked;
  f.Simulate(0.5f);
  EXPECT_NEAR(glm::length(b->transform()->position() - a->transform()->position()), 0.8f, 0.01f);
  EXPECT_LT(a->transform()->position().y, 2.5f);
  f.Simulate(2.0f);
  EXPECT_NEAR(glm::length(b->transform()->position() - a->transform()->position()), 0.8f, 0.01f);

  // A joint to the world at a connected anchor set by hand holds the body there.
  GameObject* hung = f.Box("hung", Vec3(10.0f, 5.0f, 0.0f), Vec3(0.5f), 1.0f);
  auto* rope = hung->AddComponent<ConfigurableJoint>();
  rope->autoConfigureConnectedAnchor = false;
  rope->connectedAnchor = Vec3(10.0f, 6.0f, 0.0f);
  rope->xMotion = rope->yMotion = rope->zMotion = JointMotion::Locked;
  f.Simulate(1.0f);
  EXPECT_NEAR(hung->transform()->position().y, 6.0f, 0.02f);
  rope->SetEnabled(false);
  f.Simulate(0.5f);
  EXPECT_LT(hung->transform()->position().y, 5.0f);

  // Removed at run time: the pair collides now, and the upper box ends up resting on the other.
  f.scene.Destroy(j);
  f.scene.ProcessDestroys(0.0);
  f.Simulate(2.0f);
  EXPECT_NEAR(b->transform()->position().y - a->transform()->position().y, 1.0f, 0.05f);
}

TEST(ConfigurableJointTest, BikeLikeRigSettlesOnItsSpringsWithAFrozenRoll) {
  PhysicsFixture f;
  f.Ground();
  const Vec3 pos(0.0f, 0.7f, 0.0f);
  GameObject* bike = f.Box("bike", pos, Vec3(0.3f, 0.4f, 1.2f), 180.0f);
  RigidBody* body = bike->GetComponent<RigidBody>();
  body->SetConstraints(kFreezeRotationZ);  // the inertia about z is zero: no gyroscopic blow-up
  auto part = [&](const char* name, Vec3 at, float mass) {
    GameObject* p = f.Sphere(name, pos + at, 0.32f, mass);
    auto* j = p->AddComponent<ConfigurableJoint>();
    j->connectedBody = body;
    j->xMotion = j->yMotion = j->zMotion = JointMotion::Locked;
    j->angularXMotion = j->angularYMotion = j->angularZMotion = JointMotion::Locked;
    return j;
  };
  ConfigurableJoint* fork = part("fork", Vec3(0.0f, -0.35f, 0.75f), 12.0f);
  fork->yMotion = JointMotion::Limited;
  fork->linearLimit.limit = 0.01f;
  fork->linearLimitSpring = {6000.0f, 500.0f};
  fork->yDrive = {20000.0f, 1500.0f, INFINITY};
  ConfigurableJoint* arm = part("arm", Vec3(0.0f, -0.35f, -0.75f), 15.0f);
  arm->anchor = Vec3(0.0f, 0.0f, 0.5f);
  arm->angularXMotion = JointMotion::Free;
  arm->angularXDrive = {20000.0f, 1000.0f, INFINITY};
  f.Simulate(3.0f);
  for (const char* name : {"bike", "fork", "arm"}) {
    GameObject* go = f.scene.FindObject(name);
    EXPECT_LT(glm::length(go->GetComponent<RigidBody>()->velocity()), 0.1f) << name;
    EXPECT_GT(go->transform()->position().y, 0.25f) << name;
    EXPECT_LT(go->transform()->position().y, 0.75f) << name;
    EXPECT_NEAR(go->transform()->position().x, 0.0f, 0.05f) << name;
  }
  // The fork sits within its 1 cm limit plus what the soft limit lets through.
  const Vec3 local =
      bike->transform()->InverseTransformPoint(f.scene.FindObject("fork")->transform()->position());
  EXPECT_NEAR(local.y, -0.35f, 0.1f);
  // Left standing, it stays put and keeps its heading (with single-direction friction and
  // gravity given once per step it crept round and forwards).
  const Vec3 at = bike->transform()->position();
  f.Simulate(10.0f);
  EXPECT_NEAR(DeltaAngle(0.0f, bike->transform()->eulerAngles().y), 0.0f, 0.05f);
  EXPECT_LT(glm::length(bike->transform()->position() - at), 0.001f);
  EXPECT_LT(glm::length(body->velocity()), 0.001f);
}

// A wheel on a sprung fork that leaves it every rotation (as the bike's front wheel is): the
// fork's travel runs along the connected body's up axis however far the wheel has spun or
// turned, and its locked axes hold. A fork whose slide turned with the wheel let it run off
// fore and aft at speed.
TEST(ConfigurableJointTest, ForkTravelFollowsTheBodyWhileItsWheelSpins) {
  for (float spin : {0.0f, 10.0f, 95.0f}) {  // rad/s; 95 is 32 m/s on a 0.34 m wheel
    SCOPED_TRACE(testing::Message() << "spin " << spin);
    PhysicsFixture f;
    Physics::gravity = Vec3(0.0f);
    GameObject* holder = f.Box("holder", Vec3(0.0f, 1.0f, 0.0f), Vec3(0.3f), 50.0f);
    RigidBody* body = holder->GetComponent<RigidBody>();
    body->SetKinematic(true);
    GameObject* wheel = f.Sphere("wheel", Vec3(0.0f, 0.6f, 0.8f), 0.34f, 5.0f);
    RigidBody* wrb = wheel->GetComponent<RigidBody>();
    auto* j = wheel->AddComponent<ConfigurableJoint>();
    j->connectedBody = body;
    j->xMotion = j->zMotion = JointMotion::Locked;
    j->yMotion = JointMotion::Limited;
    j->linearLimit.limit = 0.01f;
    j->linearLimitSpring = {6000.0f, 500.0f};
    j->yDrive = {9000.0f, 700.0f, INFINITY};
    f.Step();
    const Vec3 rest = wheel->transform()->position();
    float worstSideways = 0.0f;
    for (int i = 0; i < 100; ++i) {
      wrb->SetAngularVelocity(Vec3(spin, 0.0f, 0.0f));
      // A pull back along the road (the tyre's drag) and a push up (the road under it).
      wrb->AddForce(Vec3(0.0f, 45.0f, -300.0f));
      f.Step();
      const Vec3 d = wheel->transform()->position() - rest;
      worstSideways = std::max(worstSideways, std::max(std::abs(d.x), std::abs(d.z)));
    }
    EXPECT_LT(worstSideways, 0.003f) << "the locked axes hold the wheel under the fork";
    // 45 N on the 9000 N/m drive: 5 mm up, inside the 1 cm limit.
    EXPECT_NEAR(wheel->transform()->position().y - rest.y, 0.005f, 0.0015f);
  }
}

// A hinge limited to [0, 30] degrees about its x axis: turned either way by a torque it stops
// at the limit on that side, measured as the drive measures its angle (this body's turn about
// the joint's x relative to the connected side).
TEST(ConfigurableJointTest, HingeLimitsStopTheTurnOnTheirOwnSide) {
  for (float push : {20.0f, -20.0f}) {
    SCOPED_TRACE(testing::Message() << "push " << push);
    PhysicsFixture f;
    Physics::gravity = Vec3(0.0f);
    GameObject* body;
    ConfigurableJoint* j = Slider(f, body);
    j->yMotion = JointMotion::Locked;
    j->angularXMotion = JointMotion::Limited;
    j->lowAngularXLimit.limit = 0.0f;
    j->highAngularXLimit.limit = 30.0f;
    RigidBody* rb = body->GetComponent<RigidBody>();
    for (int i = 0; i < 100; ++i) {
      rb->AddTorque(Vec3(push, 0.0f, 0.0f), ForceMode::Acceleration);
      f.Step();
    }
    const float angle = DeltaAngle(0.0f, body->transform()->eulerAngles().x);
    EXPECT_NEAR(angle, push > 0.0f ? 30.0f : 0.0f, 1.5f);
  }
  // Inside the limits the angular-x drive takes it to its target's angle, on the same side.
  PhysicsFixture f;
  Physics::gravity = Vec3(0.0f);
  GameObject* body;
  ConfigurableJoint* j = Slider(f, body);
  j->yMotion = JointMotion::Locked;
  j->angularXMotion = JointMotion::Limited;
  j->lowAngularXLimit.limit = 0.0f;
  j->highAngularXLimit.limit = 30.0f;
  j->angularXDrive = {40.0f, 3.0f, INFINITY};
  j->targetRotation = Euler(Vec3(20.0f, 0.0f, 0.0f));
  f.Simulate(4.0f);
  EXPECT_NEAR(DeltaAngle(0.0f, body->transform()->eulerAngles().x), 20.0f, 0.5f);
}

// A swing arm: a light hinged body whose drive holds a heavy ball at its far end. The spring
// holds the pair near its own stiffness (the arm sags by about m g l / k; the implicit spring
// gives a little, a tenth here), and a target turned the other way by that much holds it
// about level. Reckoned on the arm's own inertia the sag was four times that.
TEST(ConfigurableJointTest, ALightSwingArmHoldsItsHeavyWheelAtTheDrivesStiffness) {
  constexpr float kMass = 30.0f, kLength = 0.5f, kSpring = 2000.0f;
  const float sag = kMass * 9.81f * kLength / kSpring;  // rad
  for (bool preloaded : {false, true}) {
    SCOPED_TRACE(preloaded ? "preloaded" : "plain");
    PhysicsFixture f;
    GameObject* arm = f.scene.CreateGameObject("arm");
    arm->transform()->SetPosition(Vec3(0.0f, 1.0f, 0.0f));
    arm->AddComponent<RigidBody>()->SetMass(1.0f);
    auto* hinge = arm->AddComponent<ConfigurableJoint>();
    hinge->xMotion = hinge->yMotion = hinge->zMotion = JointMotion::Locked;
    hinge->angularYMotion = hinge->angularZMotion = JointMotion::Locked;
    hinge->angularXMotion = JointMotion::Free;
    hinge->angularXDrive = {kSpring, 150.0f, INFINITY};
    if (preloaded) hinge->targetRotation = AngleAxis(sag * kRad2Deg, kRight);
    GameObject* wheel = f.Sphere("wheel", Vec3(0.0f, 1.0f, -kLength), 0.2f, kMass);
    auto* axle = wheel->AddComponent<ConfigurableJoint>();
    axle->connectedBody = arm->GetComponent<RigidBody>();
    axle->xMotion = axle->yMotion = axle->zMotion = JointMotion::Locked;
    f.Simulate(3.0f);
    const float drop = 1.0f - wheel->transform()->position().y;
    if (preloaded)
      EXPECT_NEAR(drop, 0.0f, 0.15f * kLength * sag);
    else
      EXPECT_NEAR(drop, kLength * std::sin(sag), 0.15f * kLength * sag);
  }
}

// Moving a kinematic body's centre of mass is no move of the body: a ball held on a joint to
// it feels nothing (Bullet reads a kinematic body's speed off the change of its centre's pose).
TEST(ConfigurableJointTest, AKinematicBodysCentreOfMassShiftGivesItsJointNoKick) {
  PhysicsFixture f;
  Physics::gravity = Vec3(0.0f);
  GameObject* body = f.Box("body", Vec3(0.0f, 1.0f, 0.0f), Vec3(0.3f, 0.3f, 1.5f), 80.0f);
  RigidBody* rb = body->GetComponent<RigidBody>();
  rb->SetKinematic(true);
  GameObject* ball = f.Sphere("ball", Vec3(0.0f, 1.0f, -1.0f), 0.3f, 30.0f);
  auto* j = ball->AddComponent<ConfigurableJoint>();
  j->connectedBody = rb;
  j->xMotion = j->yMotion = j->zMotion = JointMotion::Locked;
  f.Step(2);
  rb->SetCenterOfMass(Vec3(0.0f, 0.1f, 1.0f));
  f.Step();
  EXPECT_LT(glm::length(ball->GetComponent<RigidBody>()->velocity()), 0.01f);
  EXPECT_NEAR(ball->transform()->position().z, -1.0f, 0.001f);
}

struct MoverWorld : PhysicsFixture {
  GameObject* who = nullptr;
  CharacterMover* mover = nullptr;
  MoverWorld(Vec3 start = Vec3(0.0f, 0.05f, 0.0f)) {
    Ground();
    who = scene.CreateGameObject("player");
    who->transform()->SetPosition(start);
    mover = who->AddComponent<CharacterMover>();
  }
  Vec3 pos() const { return who->transform()->position(); }
  // Walks with a little fall each step, as the game's gravity does.
  void Walk(Vec3 perStep, int steps) {
    for (int i = 0; i < steps; ++i) {
      Time::inFixedTimeStep = true;
      mover->Move(perStep + Vec3(0.0f, -0.05f, 0.0f));
      Time::inFixedTimeStep = false;
      Step();
    }
  }
};

TEST(CharacterMoverTest, ClimbsASmallStepAndStopsAtATallOne) {
  for (float height : {0.2f, 0.5f}) {
    MoverWorld w;
    w.Box("step", Vec3(0.0f, height * 0.5f, 3.0f), Vec3(4.0f, height, 2.0f));
    w.Walk(Vec3(0.0f), 3);
    EXPECT_TRUE(w.mover->isGrounded());
    w.Walk(Vec3(0.0f, 0.0f, 0.05f), 60);  // 3 m towards the step's far half
    if (height < w.mover->stepOffset) {
      EXPECT_GT(w.pos().z, 2.9f) << height;
      EXPECT_NEAR(w.pos().y, height, 0.04f) << height;
      EXPECT_TRUE(w.mover->isGrounded());
    } else {
      EXPECT_LT(w.pos().z, 2.0f - 0.3f + 0.01f) << height;  // the capsule's front at the face
      EXPECT_NEAR(w.pos().y, 0.0f, 0.04f) << height;
      EXPECT_TRUE(w.mover->collisionFlags() & kCollidedSides);
    }
  }
}

TEST(CharacterMoverTest, SlidesAlongAWall) {
  MoverWorld w;
  w.Box("wall", Vec3(1.25f, 1.0f, 0.0f), Vec3(0.5f, 2.0f, 20.0f));
  w.Walk(Vec3(0.05f, 0.0f, 0.05f), 40);  // 2 m diagonally into the wall at x = 1
  EXPECT_LT(w.pos().x, 1.0f - 0.3f + 1e-3f);
  EXPECT_GT(w.pos().x, 0.6f);
  EXPECT_GT(w.pos().z, 1.9f);  // the wall took none of the motion along it
  EXPECT_TRUE(w.mover->collisionFlags() & kCollidedSides);
  EXPECT_NEAR(w.mover->velocity().z, 0.05f / kStep, 0.01f);
}

TEST(CharacterMoverTest, StaysGroundedWalkingDownARamp) {
  const Quat tilt = Euler(20.0f, 0.0f, 0.0f);  // down towards +z
  MoverWorld w(Vec3(0.0f, 50.0f, 0.0f));
  GameObject* ramp = w.Box("ramp", Vec3(0.0f, 10.0f, 0.0f), Vec3(10.0f, 1.0f, 40.0f));
  ramp->transform()->SetRotation(tilt);
  w.who->transform()->SetPosition(Vec3(0.0f, 10.0f, 0.0f) + tilt * Vec3(0.0f, 0.55f, 0.0f));
  w.Walk(Vec3(0.0f), 3);
  ASSERT_TRUE(w.mover->isGrounded());
  float y = w.pos().y;
  const float z0 = w.pos().z, y0 = y;
  for (int i = 0; i < 40; ++i) {
    w.Walk(Vec3(0.0f, 0.0f, 0.1f), 1);
    ASSERT_TRUE(w.mover->isGrounded()) << "step " << i;
    EXPECT_LT(w.pos().y, y);
    y = w.pos().y;
  }
  // 4 m along at 20 degrees drops 1.46 m.
  EXPECT_NEAR(w.pos().z - z0, 4.0f, 0.05f);
  EXPECT_NEAR(y0 - w.pos().y, 4.0f * std::tan(20.0f * kDeg2Rad), 0.05f);

  // Disabled, it leaves the world and does not move.
  w.mover->SetEnabled(false);
  const Vec3 held = w.pos();
  EXPECT_EQ(w.mover->Move(Vec3(1.0f, 0.0f, 0.0f)), uint32_t(kCollidedNone));
  EXPECT_EQ(w.pos(), held);
  EXPECT_FALSE(Physics::Raycast(held + Vec3(0.0f, 1.0f, -3.0f), Vec3(0.0f, 0.0f, 1.0f), 5.0f));
}

TEST(CharacterMoverTest, WalksUpSlopesUpToItsLimitOnly) {
  for (float degrees : {30.0f, 60.0f}) {
    const Quat tilt = Euler(-degrees, 0.0f, 0.0f);  // rising towards +z
    MoverWorld w;
    GameObject* ramp = w.Box("ramp", Vec3(0.0f, 0.0f, 10.0f), Vec3(4.0f, 0.2f, 20.0f));
    ramp->transform()->SetRotation(tilt);
    // Its top face (0.1 m above the centre line through (0, 0, 10)) meets the ground about
    // 0.1 / tan(angle) before z = 10; start a metre short of that.
    const float foot = 10.0f - 0.1f / std::tan(degrees * kDeg2Rad);
    w.who->transform()->SetPosition(Vec3(0.0f, 0.02f, foot - 1.0f));
    w.Walk(Vec3(0.0f), 3);
    w.Walk(Vec3(0.0f, 0.0f, 0.05f), 80);  // 4 m
    if (degrees < w.mover->slopeLimit) {
      EXPECT_GT(w.pos().y, 1.0f) << degrees;  // well up the ramp
      EXPECT_TRUE(w.mover->isGrounded()) << degrees;
    } else {
      EXPECT_LT(w.pos().y, w.mover->stepOffset + 0.05f) << degrees;  // no higher than a step
    }
  }
}

TEST(ParentConstraintTest, FollowsItsSourceWithOffsetsAndWeight) {
  PhysicsFixture f;
  Physics::gravity = Vec3(0.0f);
  GameObject* hand = f.scene.CreateGameObject("hand");
  hand->transform()->SetPosition(Vec3(1.0f, 2.0f, 3.0f));
  hand->transform()->SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
  GameObject* grip = f.Box("grip", Vec3(0.0f), Vec3(0.2f), 1.0f);
  grip->GetComponent<RigidBody>()->SetKinematic(true);
  auto* pc = grip->AddComponent<ParentConstraint>();
  pc->SetSource(hand);
  pc->SetTranslationOffset(0, Vec3(0.0f, 0.0f, 1.0f));
  pc->SetRotationOffset(0, Vec3(0.0f, 0.0f, 30.0f));
  f.Step();
  EXPECT_NEAR(glm::length(grip->transform()->position() - Vec3(2.0f, 2.0f, 3.0f)), 0.0f, 1e-5f);
  EXPECT_NEAR(grip->transform()->eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_NEAR(grip->transform()->eulerAngles().z, 30.0f, 1e-3f);
  // The kinematic body it carries is where the constraint put it, for queries too.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(2.0f, 5.0f, 3.0f), Vec3(0.0f, -1.0f, 0.0f), hit));
  EXPECT_EQ(hit.collider->gameObject(), grip);

  hand->transform()->SetPosition(Vec3(-1.0f, 2.0f, 3.0f));
  f.world().Animate();
  EXPECT_NEAR(grip->transform()->position().x, 0.0f, 1e-5f);

  pc->weight = 0.5f;  // halfway from the rest pose at the origin
  f.Step();
  EXPECT_NEAR(glm::length(grip->transform()->position() - Vec3(0.0f, 1.0f, 1.5f)), 0.0f, 1e-5f);

  pc->constraintActive = false;
  hand->transform()->SetPosition(Vec3(9.0f, 9.0f, 9.0f));
  f.Step();
  EXPECT_NEAR(glm::length(grip->transform()->position() - Vec3(0.0f, 1.0f, 1.5f)), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace rs::test
