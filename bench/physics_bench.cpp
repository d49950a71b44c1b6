// Cost of the physics step in a world like the town: 1,000 static boxes, one bike of three
// bodies and two joints, 17 cars on four wheel colliders each and the character mover, all
// moving. Budget: 1 ms median per 0.02 s step (its 4 internal substeps included) on one core,
// and no heap allocation in a steady-state step (ours or Bullet's; both are counted).
//
// Also: the cost per wheel collider (a field of cars alone) and per ray cast.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/physics.h"
#include "platform/time.h"

// Counts every allocation, Bullet's included (it allocates through malloc underneath).
#include "support/counting_malloc.h"

namespace {

using namespace rs;

struct Car {
  GameObject* body;
  WheelCollider* wheels[4];
};

Car MakeCar(Scene& scene, Vec3 pos, float heading) {
  Car car;
  car.body = scene.CreateGameObject("car");
  car.body->transform()->SetPosition(pos);
  car.body->transform()->SetEulerAngles(Vec3(0.0f, heading, 0.0f));
  car.body->AddComponent<BoxCollider>()->SetSize(Vec3(1.8f, 0.6f, 4.0f));
  auto* rb = car.body->AddComponent<RigidBody>();
  rb->SetMass(1200.0f);
  rb->SetDrag(0.5f);
  const Vec3 corners[4] = {
      {-0.8f, -0.1f, 1.3f}, {0.8f, -0.1f, 1.3f}, {-0.8f, -0.1f, -1.3f}, {0.8f, -0.1f, -1.3f}};
  for (int i = 0; i < 4; ++i) {
    GameObject* w = scene.CreateGameObject("wheel", car.body);
    w->transform()->SetLocalPosition(corners[i]);
    car.wheels[i] = w->AddComponent<WheelCollider>();
  }
  // Driving slow circles.
  car.wheels[0]->steerAngle = car.wheels[1]->steerAngle = 15.0f;
  car.wheels[2]->motorTorque = car.wheels[3]->motorTorque = 150.0f;
  return car;
}

void MakeGround(Scene& scene) {
  GameObject* g = scene.CreateGameObject("ground");
  g->transform()->SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  g->AddComponent<BoxCollider>()->SetSize(Vec3(2000.0f, 1.0f, 2000.0f));
}

// 1,000 buildings, lamps and walls on a grid around an open square of 160 m.
void MakeTown(Scene& scene) {
  GameObject* town = scene.CreateGameObject("town");
  int made = 0;
  for (int gx = -20; gx < 20 && made < 1000; ++gx)
    for (int gz = -20; gz < 20 && made < 1000; ++gz) {
      if (std::abs(gx) < 9 && std::abs(gz) < 9) continue;  // the open square
      const float h = 3.0f + float((gx * 7 + gz * 13) & 7);
      GameObject* b = scene.CreateGameObject("building", town);
      b->transform()->SetPosition(Vec3(float(gx) * 10.0f, h * 0.5f, float(gz) * 10.0f));
      b->AddComponent<BoxCollider>()->SetSize(Vec3(6.0f, h, 6.0f));
      ++made;
    }
}

// The bike: a body, a front fork sliding on its up axis, a rear swing arm hinged about its side
// axis; the wheels are spheres on the fork and the arm (they slide on their friction, as the
// bike's own wheels do).
void MakeBike(Scene& scene, Vec3 pos) {
  GameObject* bike = scene.CreateGameObject("bike");
  bike->transform()->SetPosition(pos);
  bike->SetLayer(kIgnoreRaycastLayer);
  bike->AddComponent<BoxCollider>()->SetSize(Vec3(0.3f, 0.4f, 1.2f));
  auto* body = bike->AddComponent<RigidBody>();
  body->SetMass(180.0f);
  // Held upright, as the controller holds it.
  body->SetConstraints(kFreezeRotationZ);
  auto part = [&](const char* name, Vec3 at, float mass) {
    GameObject* p = scene.CreateGameObject(name);
    p->transform()->SetPosition(pos + at);
    p->SetLayer(kIgnoreRaycastLayer);
    p->AddComponent<RigidBody>()->SetMass(mass);
    auto* j = p->AddComponent<ConfigurableJoint>();
    j->connectedBody = body;
    j->xMotion = j->yMotion = j->zMotion = JointMotion::Locked;
    j->angularXMotion = j->angularYMotion = j->angularZMotion = JointMotion::Locked;
    return std::make_pair(p, j);
  };
  auto [fork, slide] = part("fork", Vec3(0.0f, -0.35f, 0.75f), 12.0f);
  fork->AddComponent<SphereCollider>()->SetRadius(0.32f);
  slide->yMotion = JointMotion::Limited;
  slide->linearLimit.limit = 0.01f;
  slide->linearLimitSpring = {6000.0f, 500.0f};
  slide->yDrive = {20000.0f, 1500.0f, INFINITY};
  auto [arm, hinge] = part("arm", Vec3(0.0f, -0.35f, -0.45f), 15.0f);
  arm->AddComponent<BoxCollider>()->SetSize(Vec3(0.1f, 0.1f, 0.6f));
  GameObject* rear = scene.CreateGameObject("rear", arm);
  rear->transform()->SetLocalPosition(Vec3(0.0f, 0.0f, -0.3f));
  rear->SetLayer(kIgnoreRaycastLayer);
  rear->AddComponent<SphereCollider>()->SetRadius(0.32f);
  hinge->anchor = Vec3(0.0f, 0.0f, 0.3f);  // the pivot at the arm's front end
  hinge->angularXMotion = JointMotion::Free;
  hinge->angularXDrive = {20000.0f, 1000.0f, INFINITY};
}

struct TownWorld {
  Scene scene{"Bench"};
  CharacterMover* mover = nullptr;
  int step = 0;

  explicit TownWorld(bool town, int cars, bool bike, bool character) {
    Time::Reset();
    Physics::gravity = Vec3(0.0f, -9.81f, 0.0f);
    Scene::SetActive(&scene);
    MakeGround(scene);
    if (town) MakeTown(scene);
    // Each car drives its own circle of about 10 m (15 degrees of steer on a 2.6 m wheelbase)
    // on a 30 m grid, clear of the others, the bike and the walker.
    int made = 0;
    for (int row = 0; row < 4 && made < cars; ++row)
      for (int col = 0; col < 5 && made < cars; ++col) {
        const Vec3 centre(-60.0f + 30.0f * float(col), 0.0f, -45.0f + 30.0f * float(row));
        if (centre.x == 0.0f && centre.z != 45.0f) continue;
        MakeCar(scene, centre + Vec3(-9.7f, 0.7f, 0.0f), 0.0f);
        ++made;
      }
    if (bike) MakeBike(scene, Vec3(0.0f, 0.7f, 0.0f));
    if (character) {
      GameObject* who = scene.CreateGameObject("player");
      who->transform()->SetPosition(Vec3(10.0f, 0.05f, 10.0f));
      mover = who->AddComponent<CharacterMover>();
    }
    for (int i = 0; i < 150; ++i) Step();  // settle, and let Bullet's pools fill
  }
  ~TownWorld() { Scene::SetActive(nullptr); }

  void Step() {
    Time::inFixedTimeStep = true;
    if (mover) {
      const float a = float(step) * 0.01f;
      mover->Move(Vec3(std::cos(a) * 0.05f, -0.1f, std::sin(a) * 0.05f));
    }
    scene.GetService<PhysicsWorld>().PhysicsStep(0.02f);
    Time::inFixedTimeStep = false;
    ++step;
  }
};

template <class F>
long CountAllocations(F&& run) {
  const long before = alloc_count::count;
  alloc_count::counting = true;
  run();
  alloc_count::counting = false;
  return alloc_count::count - before;
}

void ReportAllocations(benchmark::State& state, long allocations) {
  state.counters["allocs_per_step"] =
      benchmark::Counter(double(allocations) / double(state.iterations()));
  if (allocations != 0)
    state.SkipWithError(
        ("heap allocations in steady-state steps: " + std::to_string(allocations)).c_str());
}

void BM_TownPhysicsStep(benchmark::State& state) {
  TownWorld world(true, 17, true, true);
  const long allocations = CountAllocations([&] {
    for (auto _ : state) world.Step();
  });
  ReportAllocations(state, allocations);
  state.counters["bodies"] = 17 + 3;
  state.counters["wheels"] = 68;
}
BENCHMARK(BM_TownPhysicsStep)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(5);

// 17 cars alone on the ground: the step's cost divided among the 68 wheels (each car's body
// is in it too, so this is an upper bound per wheel).
void BM_WheelColliders(benchmark::State& state) {
  TownWorld world(false, 17, false, false);
  const long allocations = CountAllocations([&] {
    for (auto _ : state) world.Step();
  });
  ReportAllocations(state, allocations);
  state.counters["per_wheel"] = benchmark::Counter(
      68.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WheelColliders)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Ray casts of 30 m down and across the town, as the bike's ground rays and the camera do.
void BM_RaycastTown(benchmark::State& state) {
  TownWorld world(true, 0, false, false);
  constexpr int kRays = 256;
  Vec3 from[kRays], dir[kRays];
  for (int i = 0; i < kRays; ++i) {
    from[i] =
        Vec3(float((i * 37) % 400) - 200.0f, 2.0f + float(i % 5), float((i * 91) % 400) - 200.0f);
    dir[i] = i % 2 ? Vec3(0.0f, -1.0f, 0.0f) : Vec3(std::cos(float(i)), 0.0f, std::sin(float(i)));
  }
  int hits = 0;
  RaycastHit hit;
  const long allocations = CountAllocations([&] {
    for (auto _ : state)
      for (int i = 0; i < kRays; ++i) hits += Physics::Raycast(from[i], dir[i], hit, 30.0f);
  });
  benchmark::DoNotOptimize(hits);
  state.counters["per_ray"] = benchmark::Counter(
      double(kRays), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs"] = double(allocations);
}
BENCHMARK(BM_RaycastTown)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
