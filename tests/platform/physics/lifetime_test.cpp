// Bodies, colliders and joints through the scene's life: disabling, cloning, destroying and
// unloading leave no Bullet object behind (run under the sanitizers too).

#include <gtest/gtest.h>

#include "core/log.h"
#include "platform/frame.h"
#include "platform/physics/physics_fixture.h"
#include "platform/scenes.h"
#include "platform/store.h"

namespace rs::test {
namespace {

// These tests take bodies, colliders and joints through switching off and on, cloning,
// destruction, the frame loop and scene loads, and judge the outcome mainly by raycasts, positions
// and copied settings. Most of them build a PhysicsFixture, add objects, step the world and then
// look at it; the scene load test goes through SceneManager instead. Gravity is static state of
// Physics, so tests that want none set it to zero after making their fixture. Where Destroy is
// used, ProcessDestroys runs before the next step or check.
TEST(PhysicsLifetimeTest, InactiveObjectsLeaveTheWorldAndComeBack) {
  PhysicsFixture f;
  GameObject* box = f.Box("box", Vec3(0.0f, 0.0f, 5.0f), Vec3(1.0f));
  const Vec3 o(0.0f), z(0.0f, 0.0f, 1.0f);
  // The ray runs along +z and meets the box's near face at z = 4.5. No step is taken between the
  // switches and the rays, so a query has to see the change without waiting for the simulation.
  EXPECT_TRUE(Physics::Raycast(o, z));
  box->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(o, z));
  box->SetActive(true);
  EXPECT_TRUE(Physics::Raycast(o, z));

  // A body switched off keeps its velocity for when it comes back.
  Physics::gravity = Vec3(0.0f);
  GameObject* ball = f.Sphere("ball", Vec3(0.0f, 10.0f, 0.0f), 0.5f, 1.0f);
  ball->GetComponent<RigidBody>()->SetVelocity(Vec3(1.0f, 0.0f, 0.0f));
  f.Step();
  ball->SetActive(false);
  // These ten steps must add nothing. The ball moves at 1 m/s for one step before them and one
  // after, which gives the 2 * kStep expected below; had it kept moving while off, it would be at
  // 12 * kStep.
  f.Step(10);
  ball->SetActive(true);
  f.Step();
  EXPECT_NEAR(ball->transform()->position().x, 2.0f * kStep, 1e-4f);
}

TEST(PhysicsLifetimeTest, ClonesGetTheirOwnBodiesAndDestroyedOnesGo) {
  PhysicsFixture f;
  f.Ground();
  // A template: a body with a child collider and a joint to a second body.
  GameObject* tmpl = f.Box("bike", Vec3(0.0f, 1.0f, 0.0f), Vec3(0.4f, 0.4f, 1.5f), 150.0f);
  GameObject* wheel = f.Sphere("wheel", Vec3(0.0f, 0.5f, 0.8f), 0.3f, 10.0f);
  // As a child of the template the wheel is copied along with it, and c->Find("wheel") can find it
  // in each clone.
  wheel->transform()->SetParent(tmpl->transform());
  auto* j = wheel->AddComponent<ConfigurableJoint>();
  // This reference points inside the hierarchy that is cloned, which is what the connectedBody
  // check below depends on.
  j->connectedBody = tmpl->GetComponent<RigidBody>();
  j->xMotion = j->yMotion = j->zMotion = JointMotion::Locked;
  f.Box("seat", Vec3(0.0f, 1.4f, 0.0f), Vec3(0.3f, 0.2f, 0.5f), 0.0f, tmpl);
  // The template is off before it is copied, so it takes no part in the simulation. The clones are
  // switched on together once all four exist.
  tmpl->SetActive(false);

  std::vector<GameObject*> clones;
  // The clones stand at x = 0, 3, 6 and 9, far enough apart not to touch, so the ray down at x = 6
  // can only meet clones[2] or the ground.
  for (int i = 0; i < 4; ++i)
    clones.push_back(f.scene.Instantiate(tmpl, Vec3(3.0f * float(i), 1.0f, 0.0f), kIdentity));
  for (GameObject* c : clones) c->SetActive(true);
  f.Simulate(1.0f);
  for (GameObject* c : clones) {
    // Having dropped from y = 1 shows that the clone has a live body of its own.
    EXPECT_LT(c->transform()->position().y, 0.9f);
    auto* cj = c->Find("wheel")->GetComponent<ConfigurableJoint>();
    // The joint must hold the clone's own body: a reference copied unchanged would still name the
    // template's.
    EXPECT_EQ(cj->connectedBody.get(), c->GetComponent<RigidBody>());
  }
  // Each clone is hit by rays at its own place.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(6.0f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), hit));
  // The transform expected is the clone's root, although the seat child lies above the frame and
  // the ray comes from above. The check after the destruction asks for the collider's own object
  // instead.
  EXPECT_EQ(hit.transform(), clones[2]->transform());

  // Both ways of destroying are covered: clones[2] goes through the queue that ProcessDestroys
  // empties, clones[0] directly.
  f.scene.Destroy(clones[2]);
  f.scene.DestroyImmediate(clones[0]);
  f.scene.ProcessDestroys(0.0);
  f.Simulate(0.5f);
  ASSERT_TRUE(Physics::Raycast(Vec3(6.0f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), hit));
  // The ray that hit clones[2] now reaches the ground, so neither its frame nor its seat was left
  // behind in the world.
  EXPECT_EQ(hit.collider->gameObject()->name(), "ground");
  // The fixture's scene goes with its world; the sanitizer build checks nothing leaks.
}

// Holds its body up against gravity from FixedUpdate, as the game's components push theirs.
struct Hover : Component {
  void FixedUpdate() override {
    RigidBody* rb = GetComponent<RigidBody>();
    // The push equals the weight, 2 kg * 9.81 = 19.6 N upwards for the test's ball, and is given
    // anew in each fixed step.
    rb->AddForce(-Physics::gravity * rb->mass());
  }
};

TEST(PhysicsLifetimeTest, TheFrameLoopStepsTheWorldAfterFixedUpdate) {
  PhysicsFixture f;
  FrameLoop loop;
  GameObject* hover = f.Sphere("hover", Vec3(0.0f, 5.0f, 0.0f), 0.5f, 2.0f);
  hover->AddComponent<Hover>();
  GameObject* stone = f.Sphere("stone", Vec3(3.0f, 5.0f, 0.0f), 0.5f, 2.0f);
  // The loop does the stepping, so f.Step() is not called here. A frame of 16.7 ms is shorter than
  // a fixed step of 20 ms, so some frames run no fixed step.
  for (int i = 0; i < 60; ++i) loop.Frame(1.0f / 60.0f);  // 1 s: 50 fixed steps
  // The tight tolerance checks the order. One step taken before the first push would leave the
  // ball falling at 9.81 * 0.02 = 0.196 m/s, and as the later pushes only cancel gravity, it would
  // drift about 0.2 m in the second.
  EXPECT_NEAR(hover->transform()->position().y, 5.0f, 1e-4f);
  // Fell for 1 s: g t^2 / 2 = 4.9 m, less the first step's lag of symplectic Euler.
  EXPECT_NEAR(stone->transform()->position().y, 5.0f - 4.905f, 0.15f);
}

TEST(PhysicsLifetimeTest, AJointWithoutABodySaysWhatIsMissingAndWaits) {
  PhysicsFixture f;
  Physics::gravity = Vec3(0.0f);
  // The warning is expected, so it is kept off the output. Clearing the log before the joint is
  // added makes the count below cover this test's lines only.
  Log::SetEcho(false);
  Log::Clear();
  GameObject* loose = f.scene.CreateGameObject("loose");
  auto* j = loose->AddComponent<ConfigurableJoint>();
  f.Step(3);
  Log::SetEcho(true);
  int warnings = 0;
  // Each line that holds the text adds 1. The match depends on the object's name and on the exact
  // wording of the warning.
  for (const LogLine& l : Log::Lines())
    warnings += l.text.find("'loose' needs a RigidBody") != std::string::npos;
  EXPECT_EQ(warnings, 1);  // said once, not every step
  // Given a body, the joint is made at the next step and holds it.
  loose->AddComponent<RigidBody>()->SetVelocity(Vec3(1.0f, 0.0f, 0.0f));
  j->xMotion = j->yMotion = j->zMotion = JointMotion::Locked;
  // Unheld, the body would travel 10 * 0.02 s * 1 m/s = 0.2 m; the locked axes must keep it within
  // 1 mm.
  f.Step(10);
  EXPECT_NEAR(glm::length(loose->transform()->position()), 0.0f, 1e-3f);
}

TEST(PhysicsLifetimeTest, ABodyAddedAfterItsCollidersTakesThemOver) {
  PhysicsFixture f;
  f.Ground();
  GameObject* crate = f.Box("crate", Vec3(0.0f, 2.0f, 0.0f), Vec3(1.0f));
  f.Step();
  EXPECT_NEAR(crate->transform()->position().y, 2.0f, 1e-6f);  // static so far
  crate->AddComponent<RigidBody>()->SetMass(3.0f);
  f.Simulate(1.5f);
  // A 1 m cube at rest has its centre at 0.5. The fall of 1.5 m takes about 0.55 s, which leaves
  // nearly a second to settle.
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
  EXPECT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), crate->GetComponent<RigidBody>());
  // And without it, the collider is static again where the body left it.
  f.scene.Destroy(crate->GetComponent<RigidBody>());
  f.scene.ProcessDestroys(0.0);
  f.Step();
  EXPECT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), nullptr);
  // The ray ends at y = 5 - 4.2 = 0.8, below the crate's top at 1 but above the ground, so only
  // the crate can answer it.
  EXPECT_TRUE(Physics::Raycast(Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 4.2f));
}

// A scene load drops what the last scene changed: the next one starts with earth gravity and
// every layer touching every other, whatever the process did before.
TEST(PhysicsLifetimeTest, EverySceneLoadStartsFromEarthGravityAndAFullLayerMatrix) {
  auto store = KeyValueStore::InMemory();
  KeyValueStore::SetCurrent(store.get());
  Vec3 gravitySeen{0.0f};
  // Both probes start at the value that fails the test, so a scene function that is not run cannot
  // pass it.
  bool layersTouched = false;
  SceneManager& scenes = SceneManager::Get();
  // The function runs during the load and records what a new scene finds as it is being built.
  scenes.Register("ResetProbe", [&](Scene&) {
    gravitySeen = Physics::gravity;
    layersTouched = !Physics::GetIgnoreLayerCollision(3, 9);
  });
  Physics::gravity = Vec3(0.0f);
  Physics::IgnoreLayerCollision(3, 9);
  ASSERT_TRUE(scenes.LoadNow("ResetProbe"));
  EXPECT_EQ(gravitySeen, Vec3(0.0f, -9.81f, 0.0f));
  EXPECT_TRUE(layersTouched);
  scenes.Unload();
  // SetCurrent was given a raw pointer, so it is cleared before the store goes out of scope, and
  // after the scene is unloaded.
  KeyValueStore::SetCurrent(nullptr);
}

// A clone carries every setting of a body, a collider, a wheel, a joint and a parent constraint
// (their copies are the compiler's own, so a new field cannot be left out) and the body's
// motion, never the world's handles or a wheel's spin and contact.
TEST(PhysicsLifetimeTest, ClonesCarryEveryJointAndConstraintSetting) {
  PhysicsFixture f;
  GameObject* anchor = f.scene.CreateGameObject("anchor");
  GameObject* tmpl = f.scene.CreateGameObject("template");
  tmpl->transform()->SetPosition({0, 0.6f, 0});
  auto* rb = tmpl->AddComponent<RigidBody>();
  rb->SetMass(3.0f);
  rb->SetDrag(0.5f);
  rb->SetAngularDrag(0.7f);
  rb->SetCenterOfMass({0, -0.2f, 0.1f});
  rb->SetUseGravity(false);
  rb->SetConstraints(kFreezeRotationY);
  rb->SetMaxAngularVelocity(20.0f);
  rb->SetVelocity({0, 0, 2});
  rb->SetAngularVelocity({0.5f, 0, 0});
  auto* w = tmpl->AddComponent<WheelCollider>();
  w->mass = 12.0f;
  w->radius = 0.3f;
  w->wheelDampingRate = 0.5f;
  w->suspensionDistance = 0.2f;
  w->forceAppPointDistance = 0.1f;
  w->center = {0, -0.1f, 0};
  w->suspensionSpring = {20000.0f, 2000.0f, 0.4f};
  // The five values differ within each curve and between the two curves, so swapped fields or
  // swapped curves would show in the comparison.
  w->forwardFriction = {0.3f, 1.1f, 0.7f, 0.6f, 1.2f};
  w->sidewaysFriction = {0.25f, 1.2f, 0.6f, 0.8f, 0.9f};
  // The motor outdoes the brake, 30 against 5, so the step below leaves the wheel turning, as the
  // rpm check needs.
  w->motorTorque = 30.0f;
  w->brakeTorque = 5.0f;
  w->steerAngle = 10.0f;
  auto* box = tmpl->AddComponent<BoxCollider>();
  box->material = {0.3f, 0.2f, 0.4f};
  box->SetTrigger(true);
  box->SetCenter({0, 0.5f, 0});
  box->SetSize({2, 1, 3});
  auto* j = tmpl->AddComponent<ConfigurableJoint>();
  j->axis = {0, 0, 1};
  j->secondaryAxis = {1, 0, 0};
  j->anchor = {0.1f, 0.2f, 0.3f};
  j->connectedAnchor = {1, 2, 3};
  j->autoConfigureConnectedAnchor = false;
  j->xMotion = JointMotion::Locked;
  j->yMotion = JointMotion::Limited;
  j->angularXMotion = JointMotion::Limited;
  j->angularYMotion = JointMotion::Locked;
  j->angularZMotion = JointMotion::Locked;
  j->linearLimit = {0.2f, 0.1f, 0.05f};
  j->linearLimitSpring = {5000.0f, 300.0f};
  j->lowAngularXLimit.limit = -10.0f;
  j->highAngularXLimit.limit = 20.0f;
  j->angularYLimit.limit = 30.0f;
  j->angularZLimit.limit = 40.0f;
  j->yDrive = {100.0f, 10.0f, 50.0f};
  j->angularXDrive = {200.0f, 20.0f, 60.0f};
  j->targetPosition = {0, 0.05f, 0};
  j->targetRotation = Euler(5, 0, 0);
  auto* pc = tmpl->AddComponent<ParentConstraint>();
  pc->SetSource(anchor, 0.7f);
  pc->SetTranslationOffset(0, {1, 0, 0});
  pc->SetRotationOffset(0, {0, 90, 0});
  pc->weight = 0.5f;
  // While inactive the constraint does not pull the template towards the anchor, yet its settings
  // must still be copied.
  pc->constraintActive = false;
  pc->locked = false;
  pc->translationAtRest = {0, 1, 0};
  pc->rotationAtRest = {0, 0, 45};
  // This step sets the wheel spinning and changes the body's motion, so the clone is taken from an
  // object in use and not from a fresh one.
  f.Step();

  // No step follows until the comparisons are done, since the two would then move on separately
  // and exact equality would no longer hold.
  GameObject* clone = f.scene.Instantiate(tmpl);
  const auto& cr = *clone->GetComponent<RigidBody>();
  EXPECT_EQ(cr.mass(), 3.0f);
  EXPECT_EQ(cr.drag(), 0.5f);
  EXPECT_EQ(cr.angularDrag(), 0.7f);
  EXPECT_EQ(cr.centerOfMass(), rb->centerOfMass());
  EXPECT_FALSE(cr.isKinematic());
  EXPECT_FALSE(cr.useGravity());
  EXPECT_EQ(cr.constraints(), uint32_t(kFreezeRotationY));
  EXPECT_EQ(cr.maxAngularVelocity(), 20.0f);
  // The template's present velocity is the measure, not the 2 m/s set above, because drag has
  // acted on it during the step.
  EXPECT_EQ(cr.velocity(), rb->velocity()) << "moving as the original does when cloned";
  EXPECT_EQ(cr.angularVelocity(), rb->angularVelocity());
  // Guards the two comparisons above it: equal velocities would prove nothing if both were zero.
  EXPECT_GT(glm::length(cr.velocity()), 0.0f);
  const auto& cw = *clone->GetComponent<WheelCollider>();
  auto sameCurve = [](const WheelFrictionCurve& a, const WheelFrictionCurve& b) {
    return a.extremumSlip == b.extremumSlip && a.extremumValue == b.extremumValue &&
           a.asymptoteSlip == b.asymptoteSlip && a.asymptoteValue == b.asymptoteValue &&
           a.stiffness == b.stiffness;
  };
  EXPECT_EQ(cw.mass, w->mass);
  EXPECT_EQ(cw.radius, w->radius);
  EXPECT_EQ(cw.wheelDampingRate, w->wheelDampingRate);
  EXPECT_EQ(cw.suspensionDistance, w->suspensionDistance);
  EXPECT_EQ(cw.forceAppPointDistance, w->forceAppPointDistance);
  EXPECT_EQ(cw.center, w->center);
  EXPECT_EQ(cw.suspensionSpring.spring, w->suspensionSpring.spring);
  EXPECT_EQ(cw.suspensionSpring.damper, w->suspensionSpring.damper);
  EXPECT_EQ(cw.suspensionSpring.targetPosition, w->suspensionSpring.targetPosition);
  EXPECT_TRUE(sameCurve(cw.forwardFriction, w->forwardFriction));
  EXPECT_TRUE(sameCurve(cw.sidewaysFriction, w->sidewaysFriction));
  EXPECT_EQ(cw.motorTorque, w->motorTorque);
  EXPECT_EQ(cw.brakeTorque, w->brakeTorque);
  EXPECT_EQ(cw.steerAngle, w->steerAngle);
  EXPECT_NE(w->rpm(), 0.0f) << "the driven wheel spins";
  EXPECT_EQ(cw.rpm(), 0.0f) << "a clone's wheel starts still";
  EXPECT_FALSE(cw.isGrounded());
  const auto& cb = *clone->GetComponent<BoxCollider>();
  EXPECT_EQ(cb.material.staticFriction, 0.3f);
  EXPECT_EQ(cb.material.dynamicFriction, 0.2f);
  EXPECT_EQ(cb.material.bounciness, 0.4f);
  EXPECT_TRUE(cb.isTrigger());
  EXPECT_EQ(cb.center(), box->center());
  EXPECT_EQ(cb.size(), box->size());
  const auto& cj = *clone->GetComponent<ConfigurableJoint>();
  EXPECT_EQ(cj.axis, j->axis);
  EXPECT_EQ(cj.secondaryAxis, j->secondaryAxis);
  EXPECT_EQ(cj.anchor, j->anchor);
  EXPECT_EQ(cj.connectedAnchor, j->connectedAnchor);
  EXPECT_EQ(cj.autoConfigureConnectedAnchor, false);
  EXPECT_EQ(cj.xMotion, j->xMotion);
  EXPECT_EQ(cj.yMotion, j->yMotion);
  EXPECT_EQ(cj.zMotion, j->zMotion);
  EXPECT_EQ(cj.angularXMotion, j->angularXMotion);
  EXPECT_EQ(cj.angularYMotion, j->angularYMotion);
  EXPECT_EQ(cj.angularZMotion, j->angularZMotion);
  auto sameLimit = [](const SoftJointLimit& a, const SoftJointLimit& b) {
    return a.limit == b.limit && a.bounciness == b.bounciness &&
           a.contactDistance == b.contactDistance;
  };
  auto sameDrive = [](const JointDrive& a, const JointDrive& b) {
    return a.positionSpring == b.positionSpring && a.positionDamper == b.positionDamper &&
           a.maximumForce == b.maximumForce;
  };
  EXPECT_TRUE(sameLimit(cj.linearLimit, j->linearLimit));
  EXPECT_EQ(cj.linearLimitSpring.spring, j->linearLimitSpring.spring);
  EXPECT_EQ(cj.linearLimitSpring.damper, j->linearLimitSpring.damper);
  EXPECT_TRUE(sameLimit(cj.lowAngularXLimit, j->lowAngularXLimit));
  EXPECT_TRUE(sameLimit(cj.highAngularXLimit, j->highAngularXLimit));
  EXPECT_TRUE(sameLimit(cj.angularYLimit, j->angularYLimit));
  EXPECT_TRUE(sameLimit(cj.angularZLimit, j->angularZLimit));
  EXPECT_TRUE(sameDrive(cj.yDrive, j->yDrive));
  EXPECT_TRUE(sameDrive(cj.angularXDrive, j->angularXDrive));
  EXPECT_EQ(cj.targetPosition, j->targetPosition);
  EXPECT_EQ(cj.targetRotation, j->targetRotation);

  const auto& cp = *clone->GetComponent<ParentConstraint>();
  // The anchor lies outside the cloned hierarchy, so the clone keeps the same source object,
  // unlike a joint whose connected body is cloned with it.
  EXPECT_EQ(cp.source().object.get(), anchor);
  EXPECT_EQ(cp.source().weight, 0.7f);
  EXPECT_EQ(cp.GetTranslationOffset(), pc->GetTranslationOffset());
  EXPECT_EQ(cp.GetRotationOffset(), pc->GetRotationOffset());
  EXPECT_EQ(cp.weight, 0.5f);
  EXPECT_FALSE(cp.constraintActive);
  EXPECT_FALSE(cp.locked);
  EXPECT_EQ(cp.translationAtRest, pc->translationAtRest);
  EXPECT_EQ(cp.rotationAtRest, pc->rotationAtRest);

  // Each has its own joint in the world: the template's goes with it, the clone's steps on.
  f.scene.DestroyImmediate(tmpl);
  // From here rb, w, box, j and pc must not be used, as they point into the destroyed template; cj
  // refers to the clone's component.
  f.Step(5);
  EXPECT_TRUE(cj.isActiveAndEnabled());
}

}  // namespace
}  // namespace rs::test
