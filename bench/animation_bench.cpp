// Cost of the rider's animation and of its ragdoll:
//  - one frame of the animation step for a seated rider mid-wheelie: the controller's pose with
//    its lean and pull-back overlays, the IK pass (a trick's left-foot goal) and the rig's four
//    limb constraints on the bike's grips and pegs;
//  - one 0.02 s physics step of the eleven ragdoll parts, kinematic (following the animation)
//    and dynamic (tumbling, then at rest), on a road.
// Each reports the heap allocations per iteration (allocs_per_iter), which must be 0.

#include <benchmark/benchmark.h>

#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "support/counting_new.h"
#include "world/prefabs/character/rider_body.h"

namespace rs {
namespace {

struct FootGoal : Component {
  Animator* animator = nullptr;
  void OnAnimatorIK(int) override {
    animator->SetIKPosition(AvatarIKGoal::LeftFoot, transform()->position() + Vec3(-0.4f, 0.1f, 0));
    animator->SetIKRotation(AvatarIKGoal::LeftFoot, kIdentity);
    animator->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1.0f);
    animator->SetIKRotationWeight(AvatarIKGoal::LeftFoot, 1.0f);
  }
};

struct RiderScene {
  Scene scene{"animation bench"};
  GameObject* root = nullptr;
  Animator* animator = nullptr;
  RiderBody body;

  RiderScene() {
    Time::Reset();
    Scene::SetActive(&scene);
    SetRiderLayerCollisions();
    GameObject* road = scene.CreateGameObject("road");
    road->transform()->SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    road->AddComponent<BoxCollider>()->SetSize(Vec3(200.0f, 1.0f, 200.0f));
    root = scene.CreateGameObject("rider");
    body = BuildRiderBody(*root);
    animator = root->AddComponent<Animator>();
    animator->BindHumanoid();
    animator->SetController(MakeRiderController({TrickPoseClip(TrickPose::FootDown)}));
  }
  ~RiderScene() { Scene::SetActive(nullptr); }
  PhysicsWorld& world() { return scene.GetService<PhysicsWorld>(); }
  void Frame() {
    AnimationSystem& system = scene.GetService<AnimationSystem>();
    Time::deltaTime = 1.0f / 60.0f;
    system.Animate();
    scene.CallAnimatorIK(0);
    system.AfterAnimatorIK();
  }
};

void BM_RiderAnimationFrame(benchmark::State& state) {
  RiderScene s;
  // Grips and pegs ahead of and below the seat, as on a bike.
  GameObject* rigObject = s.root->AddChild("Rig");
  auto* rig = rigObject->AddComponent<Rig>();
  using B = HumanBone;
  struct Limb {
    B upper, mid, tip;
    Vec3 target;
  } limbs[] = {{B::LeftUpperArm, B::LeftLowerArm, B::LeftHand, {-0.3f, 1.15f, 0.55f}},
               {B::RightUpperArm, B::RightLowerArm, B::RightHand, {0.3f, 1.15f, 0.55f}},
               {B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot, {-0.2f, 0.35f, 0.2f}},
               {B::RightUpperLeg, B::RightLowerLeg, B::RightFoot, {0.2f, 0.35f, 0.2f}}};
  for (const Limb& l : limbs) {
    GameObject* point = s.scene.CreateGameObject("target");
    point->transform()->SetPosition(l.target);
    auto* ik = rigObject->AddChild("ik")->AddComponent<TwoBoneIKConstraint>();
    ik->root = s.body.bones[size_t(l.upper)]->transform();
    ik->mid = s.body.bones[size_t(l.mid)]->transform();
    ik->tip = s.body.bones[size_t(l.tip)]->transform();
    ik->target = point->transform();
  }
  auto* builder = s.root->AddComponent<RigBuilder>();
  builder->layers.push_back(rig);
  builder->Build();
  s.root->AddComponent<FootGoal>()->animator = s.animator;
  s.animator->SetBool("inMoto", true);
  s.animator->SetBool("inWheelie", true);
  s.animator->SetFloat("Horizontal", 0.4f);
  s.animator->SetFloat("GrauForce", -0.5f);
  s.animator->SetFloat("Manobra", 1.0f);
  for (int i = 0; i < 120; ++i) s.Frame();  // past the mount

  long allocs = 0;
  for (auto _ : state) {
    t_allocs = 0;
    t_counting = true;
    s.Frame();
    t_counting = false;
    allocs += t_allocs;
  }
  state.counters["allocs_per_iter"] =
      benchmark::Counter(double(allocs) / double(state.iterations()));
}
BENCHMARK(BM_RiderAnimationFrame);

// arg 0: kinematic parts following the animated pose; 1: a limp ragdoll thrown along the road
// (measured from the throw through its tumble to rest, 10 s, then again).
void BM_RagdollPhysicsStep(benchmark::State& state) {
  const bool limp = state.range(0) == 1;
  RiderScene s;
  s.root->transform()->SetPosition(Vec3(0.0f, 0.35f, 0.0f));
  PhysicsWorld& world = s.world();
  auto throwRider = [&] {
    for (RigidBody* part : s.body.parts) {
      part->SetKinematic(true);
    }
    s.root->transform()->SetPosition(Vec3(0.0f, 0.35f, 0.0f));
    world.PhysicsStep(0.02f);
    for (RigidBody* part : s.body.parts) {
      part->SetKinematic(false);
      part->SetVelocity(Vec3(0.5f, 0.8f, 9.0f));
    }
  };
  world.PhysicsStep(0.02f);
  if (limp) throwRider();
  for (int i = 0; i < 10; ++i) world.PhysicsStep(0.02f);
  int steps = 0;
  long allocs = 0;
  for (auto _ : state) {
    if (!limp) {
      // The animation moves every part a little each step.
      s.root->transform()->SetPosition(Vec3(0.0f, 0.35f, 0.01f * float(steps % 100)));
      s.Frame();
    } else if (steps % 500 == 499) {
      state.PauseTiming();
      throwRider();
      for (int i = 0; i < 10; ++i) world.PhysicsStep(0.02f);
      state.ResumeTiming();
    }
    t_allocs = 0;
    t_counting = true;
    world.PhysicsStep(0.02f);
    t_counting = false;
    allocs += t_allocs;
    ++steps;
  }
  state.counters["allocs_per_iter"] =
      benchmark::Counter(double(allocs) / double(state.iterations()));
}
BENCHMARK(BM_RagdollPhysicsStep)->Arg(0)->Arg(1);

}  // namespace
}  // namespace rs

BENCHMARK_MAIN();
