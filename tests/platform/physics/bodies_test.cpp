// Rigid bodies on a real Bullet world: force modes, damping, kinematic switching, centre of
// mass, frozen axes, teleports and determinism.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/physics/physics_fixture.h"

namespace rs::test {
namespace {

struct ForceCase {
  ForceMode mode;
  float expected;  // m/s gained in one step by a 2 kg body pushed with 4 (N, m/s^2, N s, m/s)
};

TEST(RigidBodyTest, ForceModesChangeVelocityAsDefinedInOneStep) {
  const ForceCase cases[] = {
      {ForceMode::Force, 4.0f * kStep / 2.0f},  // F dt / m
      {ForceMode::Acceleration, 4.0f * kStep},  // a dt
      {ForceMode::Impulse, 4.0f / 2.0f},        // J / m
      {ForceMode::VelocityChange, 4.0f},
  };
  for (const ForceCase& c : cases) {
    PhysicsFixture f;
    Physics::gravity = Vec3(0.0f);
    RigidBody* rb = f.Box("body", Vec3(0.0f), Vec3(1.0f), 2.0f)->GetComponent<RigidBody>();
    rb->SetAngularDrag(0.0f);
    rb->AddForce(Vec3(4.0f, 0.0f, 0.0f), c.mode);
    f.Step();
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f) << int(c.mode);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
    // Forces are used up by the step.
    f.Step();
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f) << int(c.mode);
  }
}

TEST(RigidBodyTest, TorqueAsAccelerationIgnoresInertiaButForceDoesNot) {
  PhysicsFixture f;
  Physics::gravity = Vec3(0.0f);
  RigidBody* small = f.Box("small", Vec3(0.0f), Vec3(0.5f), 1.0f)->GetComponent<RigidBody>();
  RigidBody* big =
      f.Box("big", Vec3(10.0f, 0.0f, 0.0f), Vec3(3.0f), 50.0f)->GetComponent<RigidBody>();
  for (RigidBody* rb : {small, big}) {
    rb->SetAngularDrag(0.0f);
    rb->AddTorque(Vec3(0.0f, 3.0f, 0.0f), ForceMode::Acceleration);
  }
  f.Step();
  EXPECT_NEAR(small->angularVelocity().y, 3.0f * kStep, 1e-5f);
  EXPECT_NEAR(big->angularVelocity().y, 3.0f * kStep, 1e-5f);

  // As a torque (N m) the heavy, wide box turns far less.
  small->SetAngularVelocity(Vec3(0.0f));
  big->SetAngularVelocity(Vec3(0.0f));
  small->AddTorque(Vec3(0.0f, 3.0f, 0.0f));
  big->AddTorque(Vec3(0.0f, 3.0f, 0.0f));
  f.Step();
  EXPECT_GT(small->angularVelocity().y, 100.0f * big->angularVelocity().y);
  EXPECT_GT(big->angularVelocity().y, 0.0f);

  // Relative torque turns about the body's own axis: a body rolled a quarter turn about z has
  // its local x along world y.
  RigidBody* rolled =
      f.Box("rolled", Vec3(-10.0f, 0.0f, 0.0f), Vec3(1.0f), 1.0f)->GetComponent<RigidBody>();
  rolled->transform()->SetEulerAngles(Vec3(0.0f, 0.0f, 90.0f));
  rolled->SetAngularDrag(0.0f);
  f.Step();
  rolled->AddRelativeTorque(Vec3(1.0f, 0.0f, 0.0f), ForceMode::Acceleration);
  f.Step();
  const Vec3 w = rolled->angularVelocity();
  EXPECT_NEAR(glm::length(w), kStep, 1e-5f);
  EXPECT_NEAR(std::abs(w.y), kStep, 1e-5f);
}

TEST(RigidBodyTest, DampingFollowsTheFormulaForLargeValues) {
  for (float d : {2.0f, 12.0f, 100.0f, 1000.0f}) {
    PhysicsFixture f;
    Physics::gravity = Vec3(0.0f);
    RigidBody* rb = f.Box("body", Vec3(0.0f), Vec3(1.0f), 1.0f)->GetComponent<RigidBody>();
    rb->SetMaxAngularVelocity(INFINITY);
    rb->SetDrag(d);
    rb->SetAngularDrag(d);
    rb->SetVelocity(Vec3(10.0f, 0.0f, 0.0f));
    rb->SetAngularVelocity(Vec3(0.0f, 5.0f, 0.0f));
    float v = 10.0f, w = 5.0f;
    for (int i = 0; i < 3; ++i) {
      f.Step();
      v /= 1.0f + kStep * d;  // v <- v / (1 + dt d)
      w /= 1.0f + kStep * d;
      EXPECT_NEAR(rb->velocity().x, v, 1e-5f * std::max(v, 1.0f)) << "d = " << d;
      EXPECT_NEAR(rb->angularVelocity().y, w, 1e-5f * std::max(w, 1.0f)) << "d = " << d;
    }
  }
}

TEST(RigidBodyTest, MaxAngularVelocityCapsSpinAndInfinityLeavesItFree) {
  PhysicsFixture f;
  Physics::gravity = Vec3(0.0f);
  RigidBody* capped = f.Box("capped", Vec3(0.0f), Vec3(1.0f), 1.0f)->GetComponent<RigidBody>();
  RigidBody* free =
      f.Box("free", Vec3(5.0f, 0.0f, 0.0f), Vec3(1.0f), 1.0f)->GetComponent<RigidBody>();
  capped->SetMaxAngularVelocity(7.0f);
  free->SetMaxAngularVelocity(INFINITY);
  for (RigidBody* rb : {capped, free}) {
    rb->SetAngularDrag(0.0f);
    rb->AddTorque(Vec3(0.0f, 50.0f, 0.0f), ForceMode::VelocityChange);
  }
  f.Step();
  EXPECT_NEAR(glm::length(capped->angularVelocity()), 7.0f, 1e-4f);
  EXPECT_NEAR(glm::length(free->angularVelocity()), 50.0f, 1e-3f);
}

TEST(RigidBodyTest, KinematicSwitchKeepsThePoseAndThenFalls) {
  PhysicsFixture f;
  GameObject* go = f.Box("body", Vec3(0.0f, 10.0f, 0.0f), Vec3(1.0f), 1.0f);
  RigidBody* rb = go->GetComponent<RigidBody>();
  f.Simulate(0.5f);
  ASSERT_LT(go->transform()->position().y, 9.0f);
  rb->SetKinematic(true);
  const Vec3 held = go->transform()->position();
  f.Simulate(1.0f);
  EXPECT_EQ(go->transform()->position(), held);
  EXPECT_EQ(rb->velocity(), Vec3(0.0f));

  // A kinematic body follows its transform.
  go->transform()->SetPosition(held + Vec3(1.0f, 0.0f, 0.0f));
  f.Step();
  EXPECT_NEAR(rb->position().x, held.x + 1.0f, 1e-5f);
  go->transform()->SetPosition(held);
  f.Step();

  rb->SetKinematic(false);
  f.Step();
  // Starting at rest, gravity over 4 substeps of h = dt / 4 moves g h^2 (1 + 2 + 3 + 4).
  const float h = kStep / 4.0f;
  EXPECT_NEAR(go->transform()->position().y, held.y - 9.81f * h * h * 10.0f, 1e-5f);
  f.Simulate(0.5f);
  EXPECT_LT(go->transform()->position().y, held.y - 1.0f);
}

TEST(RigidBodyTest, KinematicBodyPushesDynamicOnes) {
  PhysicsFixture f;
  Physics::gravity = Vec3(0.0f);
  GameObject* pusher = f.Box("pusher", Vec3(0.0f), Vec3(1.0f), 1.0f);
  pusher->GetComponent<RigidBody>()->SetKinematic(true);
  GameObject* ball = f.Sphere("ball", Vec3(1.2f, 0.0f, 0.0f), 0.5f, 1.0f);
  for (int i = 0; i < 25; ++i) {
    pusher->transform()->SetPosition(Vec3(0.04f * float(i + 1), 0.0f, 0.0f));
    f.Step();
  }
  EXPECT_GT(ball->transform()->position().x, 1.5f);
}

TEST(RigidBodyTest, CentreOfMassShiftKeepsThePoseAndChangesTipping) {
  PhysicsFixture f;
  f.Ground();
  // Two tall posts; one carries its mass over the edge of its foot.
  GameObject* plain = f.Box("plain", Vec3(0.0f, 1.0f, 0.0f), Vec3(0.4f, 2.0f, 0.4f), 10.0f);
  GameObject* shifted = f.Box("shifted", Vec3(5.0f, 1.0f, 0.0f), Vec3(0.4f, 2.0f, 0.4f), 10.0f);
  f.Step();
  RigidBody* rb = shifted->GetComponent<RigidBody>();
  EXPECT_NEAR(glm::length(rb->centerOfMass()), 0.0f, 1e-6f);  // from the box
  const Vec3 before = shifted->transform()->position();
  const Quat rotBefore = shifted->transform()->rotation();
  rb->SetCenterOfMass(Vec3(0.6f, 0.5f, 0.0f));
  EXPECT_NEAR(glm::length(rb->position() - before), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(rb->worldCenterOfMass() - (before + Vec3(0.6f, 0.5f, 0.0f))), 0.0f,
              1e-3f);
  f.Step();
  EXPECT_NEAR(glm::length(shifted->transform()->position() - before), 0.0f, 2e-3f);
  EXPECT_GT(glm::dot(shifted->transform()->rotation(), rotBefore), 0.9999f);
  // Changing it every step, as the bike does, does not move the body either.
  for (int i = 0; i < 5; ++i) {
    rb->SetCenterOfMass(Vec3(0.6f, 0.5f - 0.01f * float(i), 0.0f));
    EXPECT_NEAR(glm::length(rb->position() - shifted->transform()->position()), 0.0f, 1e-5f);
  }
  f.Simulate(3.0f);
  EXPECT_GT(plain->transform()->up().y, 0.999f);        // still standing
  EXPECT_LT(shifted->transform()->up().y, 0.5f);        // fell over
  EXPECT_GT(shifted->transform()->position().x, 5.0f);  // towards its heavy side
}

TEST(RigidBodyTest, FrozenLocalAxesHoldWhileTheBodyIsYawed) {
  PhysicsFixture f;
  Physics::gravity = Vec3(0.0f);
  GameObject* go = f.Box("body", Vec3(0.0f), Vec3(1.0f, 0.5f, 2.0f), 5.0f);
  go->transform()->SetEulerAngles(Vec3(0.0f, 45.0f, 0.0f));
  RigidBody* rb = go->GetComponent<RigidBody>();
  rb->SetConstraints(kFreezeRotationX | kFreezeRotationZ);
  rb->SetAngularDrag(0.0f);
  for (int i = 0; i < 50; ++i) {
    // Torques about world x and z and an off-centre push try to pitch and roll it.
    rb->AddTorque(Vec3(20.0f, 5.0f, 20.0f));
    rb->AddForceAtPosition(Vec3(0.0f, 30.0f, 0.0f), rb->position() + Vec3(0.3f, 0.0f, 0.8f));
    f.Step();
    ASSERT_GT(go->transform()->up().y, 0.99999f) << "step " << i;
  }
  EXPECT_GT(std::abs(rb->angularVelocity().y), 0.1f);  // yaw is free
}

TEST(RigidBodyTest, FrictionMaterialsHoldOrSlideAndMayChangeEveryStep) {
  // A crate on a 20 degree slope: it holds while the friction beats tan 20 = 0.36.
  struct Case {
    float staticF, dynamicF, kick;  // kick: m/s down the slope at the start
    bool slides;
  };
  const Case cases[] = {
      {0.6f, 0.6f, 0.0f, false},
      {0.1f, 0.1f, 0.0f, true},
      {0.6f, 0.1f, 0.0f, false},  // at rest the static value counts
      {0.6f, 0.1f, 1.0f, true},   // sliding, the dynamic one does
  };
  for (const Case& c : cases) {
    PhysicsFixture f;
    const Quat tilt = Euler(20.0f, 0.0f, 0.0f);  // down towards +z
    GameObject* slope = f.Ground();
    slope->transform()->SetRotation(tilt);
    GameObject* crate = f.Box("crate", tilt * Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f), 5.0f);
    crate->transform()->SetRotation(tilt);
    for (GameObject* go : {slope, crate}) {
      go->GetComponent<Collider>()->material.staticFriction = c.staticF;
      go->GetComponent<Collider>()->material.dynamicFriction = c.dynamicF;
    }
    f.Step();
    crate->GetComponent<RigidBody>()->SetVelocity(tilt * Vec3(0.0f, 0.0f, c.kick));
    const Vec3 start = crate->transform()->position();
    f.Simulate(2.0f);
    const float moved = glm::length(crate->transform()->position() - start);
    if (c.slides)
      EXPECT_GT(moved, 1.0f) << c.staticF << " " << c.dynamicF << " " << c.kick;
    else
      EXPECT_LT(moved, 0.02f) << c.staticF << " " << c.dynamicF << " " << c.kick;
    // Written during play, the new values take over.
    if (!c.slides) {
      for (GameObject* go : {slope, crate})
        go->GetComponent<Collider>()->material = PhysicMaterial{0.05f, 0.05f, 0.0f};
      f.Simulate(1.0f);
      EXPECT_GT(glm::length(crate->transform()->position() - start), 0.5f);
    }
  }
}

TEST(RigidBodyTest, TransformSetFromCodeTeleportsADynamicBody) {
  PhysicsFixture f;
  Physics::gravity = Vec3(0.0f);
  GameObject* go = f.Box("body", Vec3(0.0f), Vec3(1.0f), 1.0f);
  RigidBody* rb = go->GetComponent<RigidBody>();
  rb->SetVelocity(Vec3(1.0f, 0.0f, 0.0f));
  f.Step();
  go->transform()->SetPosition(Vec3(0.0f, 50.0f, 0.0f));
  f.Step();
  EXPECT_NEAR(go->transform()->position().y, 50.0f, 1e-5f);
  EXPECT_NEAR(go->transform()->position().x, kStep, 1e-5f);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

// Builds a small busy world and returns every body's pose after 150 steps as raw floats.
std::vector<float> RunBusyWorld() {
  PhysicsFixture f;
  f.Ground();
  std::vector<GameObject*> bodies;
  for (int i = 0; i < 6; ++i)
    bodies.push_back(f.Box("crate" + std::to_string(i),
                           Vec3(0.1f * float(i), 0.6f + 1.05f * float(i), 0.05f * float(i)),
                           Vec3(1.0f), 2.0f));
  GameObject* ball = f.Sphere("ball", Vec3(-3.0f, 0.5f, 0.0f), 0.5f, 5.0f);
  ball->GetComponent<RigidBody>()->SetVelocity(Vec3(6.0f, 0.0f, 0.0f));
  bodies.push_back(ball);
  // A car on its wheel colliders and a pendulum on a joint with a drive: our own solvers too.
  GameObject* car = f.Box("car", Vec3(8.0f, 0.8f, 0.0f), Vec3(1.8f, 0.6f, 4.0f), 1200.0f);
  for (int i = 0; i < 4; ++i) {
    GameObject* w = f.scene.CreateGameObject("wheel", car);
    w->transform()->SetLocalPosition(Vec3(i % 2 ? 0.8f : -0.8f, -0.1f, i < 2 ? 1.3f : -1.3f));
    auto* wc = w->AddComponent<WheelCollider>();
    wc->motorTorque = i < 2 ? 0.0f : 200.0f;
    wc->steerAngle = i < 2 ? 10.0f : 0.0f;
  }
  bodies.push_back(car);
  GameObject* bob = f.Box("bob", Vec3(-8.0f, 3.0f, 0.5f), Vec3(0.3f), 3.0f);
  auto* j = bob->AddComponent<ConfigurableJoint>();
  j->anchor = Vec3(0.0f, 1.0f, 0.0f);
  j->xMotion = j->yMotion = j->zMotion = JointMotion::Locked;
  j->angularXDrive = {40.0f, 1.0f, INFINITY};
  bodies.push_back(bob);
  std::vector<float> out;
  for (int i = 0; i < 150; ++i) {
    if (i % 10 == 0) bodies[0]->GetComponent<RigidBody>()->AddTorque(Vec3(0.0f, 4.0f, 0.0f));
    f.Step();
  }
  for (GameObject* go : bodies) {
    const Vec3 p = go->transform()->position();
    const Quat q = go->transform()->rotation();
    out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
  }
  return out;
}

TEST(RigidBodyTest, SameWorldAndInputsGiveBitIdenticalPoses) {
  const std::vector<float> a = RunBusyWorld();
  const std::vector<float> b = RunBusyWorld();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    uint32_t x, y;
    std::memcpy(&x, &a[i], 4);
    std::memcpy(&y, &b[i], 4);
    EXPECT_EQ(x, y) << "value " << i << ": " << a[i] << " vs " << b[i];
  }
}

// Switching kinematic on and off while the centre of mass moves, every step: set by code, or
// found from colliders on children that the game moves, with a joint to a second body or not.
// The switch takes the body out of Bullet's world and back; the mass update in between must
// not touch the broadphase it has just left.
TEST(RigidBodyTest, KinematicSwitchesInterleavedWithCentreOfMassChanges) {
  struct Case {
    const char* name;
    bool automaticCom;  // from the colliders (one on a child the test moves) instead of set
    bool joint;
  };
  const Case cases[] = {
      {"set by code", false, false},
      {"from a moved child collider", true, false},
      {"set by code, jointed", false, true},
      {"from a moved child collider, jointed", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsFixture f;
    f.Ground();
    GameObject* go = f.Box("body", Vec3(0.0f, 2.0f, 0.0f), Vec3(1.0f, 0.4f, 2.0f), 10.0f);
    GameObject* child = f.Box("weight", Vec3(0.0f, 2.5f, 0.6f), Vec3(0.3f), 0.0f, go);
    RigidBody* rb = go->GetComponent<RigidBody>();
    GameObject* other = nullptr;
    if (c.joint) {
      other = f.Sphere("wheel", Vec3(0.0f, 2.0f, 1.4f), 0.3f, 2.0f);
      auto* j = other->AddComponent<ConfigurableJoint>();
      j->connectedBody = rb;
      j->xMotion = j->yMotion = j->zMotion = JointMotion::Locked;
    }
    f.Step();
    const float reach =
        other ? glm::length(other->transform()->position() - go->transform()->position()) : 0.0f;
    for (int i = 0; i < 40; ++i) {
      const float s = float(i % 5) * 0.05f;
      if (c.automaticCom)
        child->transform()->SetLocalPosition(Vec3(s, 0.5f, 0.6f - s));
      else
        rb->SetCenterOfMass(Vec3(0.0f, 0.1f - s, s));
      rb->SetKinematic(i % 2 == 0);
      f.Step();
      const Vec3 p = go->transform()->position();
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
    }
    // Still a working body: held while kinematic, falling to the ground when dynamic.
    rb->SetKinematic(true);
    f.Step();
    const Vec3 held = go->transform()->position();
    f.Simulate(0.2f);
    EXPECT_EQ(go->transform()->position(), held);
    rb->SetKinematic(false);
    f.Simulate(2.0f);
    EXPECT_LT(go->transform()->position().y, 0.5f);
    EXPECT_GT(go->transform()->position().y, 0.0f);
    if (other) {
      EXPECT_NEAR(glm::length(other->transform()->position() - go->transform()->position()), reach,
                  0.02f);
    }
  }
}

}  // namespace
}  // namespace rs::test
