// One ridden bike on a flat ground, circling at speed with the throttle open:
//  - BM_RiddenBikeSteps: the bike's own physics step and frame step (MotoController's
//    FixedUpdate and Update, MotoSound's Update), the world's step left out; target 50 us;
//  - BM_RiddenBikeFrame: a whole 0.02 s frame of the loop with the world's step in it;
//  - the allocations of a ridden step off a wheelie, counted with a replaced operator new
//    (counter "allocs_per_step"; the run fails if it is not 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>

#include "bike/moto_controller.h"
#include "bike/moto_sound.h"
#include "platform/frame.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "world/prefabs/bike/bike_catalogue.h"
#include "world/prefabs/bike/bike_prefab.h"

namespace {
// Counted on the measuring thread only: the sound mixer's own thread allocates as it likes.
thread_local bool t_counting = false;
thread_local long t_allocs = 0;
}  // namespace

// The replaced operators pair malloc with free; GCC cannot see that through the inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  if (t_counting) ++t_allocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (t_counting) ++t_allocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using namespace rs;

// A big flat ground and the catalogue's first bike, ridden with the engine running.
struct Ride {
  FrameLoop loop;
  Scene scene{"BikeBench"};
  MotoController* moto = nullptr;
  MotoSound* sound = nullptr;

  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();

  Ride() {
    Time::Reset();
    KeyValueStore::SetCurrent(store.get());
    Scene::SetActive(&scene);
    GameObject* ground = scene.CreateGameObject("Ground");
    auto* box = ground->AddComponent<BoxCollider>();
    box->SetSize(Vec3(2000.0f, 1.0f, 2000.0f));
    ground->transform()->SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    GameObject* bike = BuildBike(scene, GameBikeCatalogue().front(), 0);
    moto = bike->GetComponent<MotoController>();
    sound = bike->GetComponent<MotoSound>();
    moto->inMoto = true;
    moto->statusEngine = true;
    loop.Frame(0.02f);
    // The keyboard fallback would overwrite the inputs (there are no touch controls here), so
    // hold them through the fields and keep the fallback out by riding as if from the pad.
    Hold();
    for (int i = 0; i < 300; ++i) Frame();  // 6 s: rolling, in a steady circle
  }
  ~Ride() {
    Scene::SetActive(nullptr);
    KeyValueStore::SetCurrent(nullptr);
  }

  void Hold() {
    moto->rawCustomAccelerationAxis = 0.6f;
    moto->customAccelerationAxis = 0.6f;
    moto->customSteerAxis = 0.25f;
    moto->customLeanAxis = 0.25f;
    moto->wheelieInput = false;
  }
  void Frame() {
    Hold();
    loop.Frame(0.02f);
  }
  // Back to the middle of the ground when the circle has drifted far (not timed).
  bool Wandered() const {
    const Vec3 p = moto->transform()->position();
    return glm::length(Vec2(p.x, p.z)) > 600.0f || p.y < -1.0f;
  }
  void Recentre() {
    moto->transform()->SetPosition(Vec3(0.0f, 0.4f, 0.0f));
    moto->rb->SetVelocity(Vec3(0.0f));
    moto->rb->SetAngularVelocity(Vec3(0.0f));
  }
  // The bike's own steps, as the loop calls them.
  void BikeSteps() {
    Hold();
    Time::inFixedTimeStep = true;
    Time::deltaTime = 0.02f;
    moto->FixedUpdate();
    Time::inFixedTimeStep = false;
    moto->Update();
    sound->Update();
  }
};

void BM_RiddenBikeSteps(benchmark::State& state) {
  Ride ride;
  long allocs = 0, steps = 0;
  for (auto _ : state) {
    // Off a wheelie: neither on one nor paying one out (the store's write of the pay-out).
    const bool offWheelie = !ride.moto->isOnWheelie && ride.moto->rewardGrau == 0.0f;
    t_allocs = 0;
    const auto t0 = std::chrono::steady_clock::now();
    t_counting = true;
    ride.BikeSteps();
    t_counting = false;
    const auto t1 = std::chrono::steady_clock::now();
    if (offWheelie && !ride.moto->isOnWheelie) {
      allocs += t_allocs;
      ++steps;
    }
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    // Let the world move on between measured steps (not timed).
    ride.scene.GetService<PhysicsWorld>().PhysicsStep(0.02f);
    if (ride.Wandered()) ride.Recentre();
  }
  state.counters["speed"] = ride.moto->speed;
  state.counters["allocs_per_step"] = steps ? double(allocs) / double(steps) : 0.0;
  if (allocs != 0) state.SkipWithError("a ridden step off a wheelie allocated");
}
BENCHMARK(BM_RiddenBikeSteps)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RiddenBikeFrame(benchmark::State& state) {
  Ride ride;
  for (auto _ : state) {
    ride.Frame();
    if (ride.Wandered()) {
      state.PauseTiming();
      ride.Recentre();
      state.ResumeTiming();
    }
  }
  state.counters["speed"] = ride.moto->speed;
}
BENCHMARK(BM_RiddenBikeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
