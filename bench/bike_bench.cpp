// One ridden bike on a flat ground, circling at speed with the throttle open:
//  - BM_RiddenBikeSteps: the bike's own physics step and frame step (MotoController's
//    FixedUpdate and Update, MotoSound's Update) inside the loop, the world's step left out;
//  - BM_RiddenBikeFrame: a whole 0.02 s frame of the loop with the world's step in it;
//  - the allocations of a ridden step off a wheelie, counted with a replaced operator new
//    (counter "allocs_per_step"; the run fails if it is not 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "bike/moto_controller.h"
#include "bike/moto_sound.h"
#include "catalogue/bike_catalogue.h"
#include "platform/frame.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "world/prefabs/bike/bike_prefab.h"

#include "support/counting_new.h"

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
    // Nothing drives the bike here but its record, held as a rider would hold the controls.
    Hold();
    for (int i = 0; i < 300; ++i) Frame();  // 6 s: rolling, in a steady circle
  }
  ~Ride() {
    Scene::SetActive(nullptr);
    KeyValueStore::SetCurrent(nullptr);
  }

  void Hold() {
    moto->inputs.rawCustomAccelerationAxis = 0.6f;
    moto->inputs.customAccelerationAxis = 0.6f;
    moto->inputs.customSteerAxis = 0.25f;
    moto->inputs.customLeanAxis = 0.25f;
    moto->inputs.wheelieInput = false;
  }
  void Frame() {
    Hold();
    loop.Frame(0.02f);
  }
  // Back to the middle of the ground, upright, when the circle has drifted far or the bike
  // has gone over onto its tail (it can, circling long at top speed), so that what is measured
  // stays a bike being ridden (not timed).
  bool Wandered() const {
    const Vec3 p = moto->transform()->position();
    float pitch = moto->transform()->eulerAngles().x;
    if (pitch > 180.0f) pitch -= 360.0f;
    return glm::length(Vec2(p.x, p.z)) > 600.0f || p.y < -1.0f || std::fabs(pitch) > 60.0f;
  }
  void Recentre() {
    moto->transform()->SetPositionAndRotation(Vec3(0.0f, 0.4f, 0.0f), kIdentity);
    moto->rb->SetVelocity(Vec3(0.0f));
    moto->rb->SetAngularVelocity(Vec3(0.0f));
  }
};

// Runs the bike's own steps in the loop's place (the bike's components are switched off, so
// the loop does not run them twice) and times them, counting allocations.
struct TimedBike : Component {
  MotoController* moto = nullptr;
  MotoSound* sound = nullptr;
  double seconds = 0.0;  // of the last frame's bike steps
  long allocs = 0;       // in steps off a wheelie
  long steps = 0;

  template <class F>
  void Measure(F&& f) {
    const bool offWheelie = !moto->isOnWheelie && moto->rewardGrau == 0.0f;
    t_allocs = 0;
    const auto t0 = std::chrono::steady_clock::now();
    t_counting = true;
    f();
    t_counting = false;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (offWheelie && !moto->isOnWheelie) {
      allocs += t_allocs;
      ++steps;
    }
  }
  void FixedUpdate() override {
    Measure([&] { moto->FixedUpdate(); });
  }
  void Update() override {
    Measure([&] {
      moto->Update();
      sound->Update();
    });
  }
};

void BM_RiddenBikeSteps(benchmark::State& state) {
  Ride ride;
  ride.moto->SetEnabled(false);
  ride.sound->SetEnabled(false);
  auto* timed = ride.scene.CreateGameObject("Timing")->AddComponent<TimedBike>();
  timed->moto = ride.moto;
  timed->sound = ride.sound;
  long recentred = 0;
  for (auto _ : state) {
    timed->seconds = 0.0;
    ride.Frame();
    state.SetIterationTime(timed->seconds);
    if (ride.Wandered()) {
      ride.Recentre();
      ++recentred;
    }
  }
  state.counters["speed"] = ride.moto->speed;
  state.counters["recentred"] = double(recentred);
  state.counters["allocs_per_step"] =
      timed->steps ? double(timed->allocs) / double(timed->steps) : 0.0;
  if (timed->allocs != 0) state.SkipWithError("a ridden step off a wheelie allocated");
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
