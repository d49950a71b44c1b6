// AI cars circling on a flat ground, driven by their input records as the traffic drives them:
//  - BM_CarSteps/N: the cars' own frame steps (VehicleController and CarSound Update) of N
//    cars, the world's step left out, per frame;
//  - BM_CarFrame/N: a whole 0.02 s frame of the loop with the world's step (the wheels' rays
//    and tyres, the bodies) in it;
//  - the allocations of those frames, counted with a replaced operator new (counter
//    "allocs_per_frame"; the run fails if it is not 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "catalogue/car_catalogue.h"
#include "character/vehicle_controller.h"
#include "platform/frame.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "vehicles/car_sound.h"
#include "world/prefabs/car/car_prefab.h"
#include "world/town/town.h"

#include "support/counting_new.h"

namespace {

using namespace rs;

// N catalogue cars (the three in turn) on a grid 40 m apart, each circling its own spot.
struct Circling {
  FrameLoop loop;
  Scene scene{"CarBench"};
  std::vector<VehicleController*> cars;
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();

  explicit Circling(int n) {
    Time::Reset();
    KeyValueStore::SetCurrent(store.get());
    Scene::SetActive(&scene);
    GameObject* ground = scene.CreateGameObject("Ground");
    ground->AddComponent<BoxCollider>()->SetSize(Vec3(2000.0f, 1.0f, 2000.0f));
    ground->transform()->SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    const int kinds = int(GameCarCatalogue().size());
    for (int i = 0; i < n; ++i) {
      const SpawnSlot slot{Vec3(40.0f * float(i % 8), 0.6f, 40.0f * float(i / 8)), Vec3(0.0f)};
      GameObject* obj = SpawnCar(scene, i % kinds, slot, true);
      auto* car = obj->GetComponent<VehicleController>();
      car->inputs.accelerationInput = 0.35f;
      car->inputs.steeringInput = 0.5f;
      cars.push_back(car);
    }
    for (int i = 0; i < 300; ++i) loop.Frame(0.02f);  // 6 s: rolling, in steady circles
  }
  ~Circling() {
    Scene::SetActive(nullptr);
    KeyValueStore::SetCurrent(nullptr);
  }
};

// Runs the cars' frame steps in the loop's place and times them.
struct TimedCars : Component {
  std::vector<VehicleController*> cars;
  std::vector<CarSound*> sounds;
  double seconds = 0.0;
  void Update() override {
    const auto t0 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < cars.size(); ++i) {
      cars[i]->Update();
      sounds[i]->Update();
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
};

void Report(benchmark::State& state, const Circling& c, long allocs) {
  const double frames = double(state.iterations());
  state.counters["cars"] = double(c.cars.size());
  state.counters["speed_kmh"] = c.cars.front()->speed;
  state.counters["allocs_per_frame"] = frames > 0 ? double(allocs) / frames : 0.0;
  if (allocs != 0) state.SkipWithError("a steady frame of driving cars allocated");
}

void BM_CarSteps(benchmark::State& state) {
  Circling c(int(state.range(0)));
  auto* timed = c.scene.CreateGameObject("Timing")->AddComponent<TimedCars>();
  for (VehicleController* car : c.cars) {
    car->SetEnabled(false);
    auto* sound = car->GetComponent<CarSound>();
    sound->SetEnabled(false);
    timed->cars.push_back(car);
    timed->sounds.push_back(sound);
  }
  long allocs = 0;
  for (auto _ : state) {
    t_allocs = 0;
    t_counting = true;
    c.loop.Frame(0.02f);
    t_counting = false;
    allocs += t_allocs;
    state.SetIterationTime(timed->seconds);
  }
  Report(state, c, allocs);
}
BENCHMARK(BM_CarSteps)->Arg(1)->Arg(12)->Arg(40)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CarFrame(benchmark::State& state) {
  Circling c(int(state.range(0)));
  long allocs = 0;
  for (auto _ : state) {
    t_allocs = 0;
    t_counting = true;
    c.loop.Frame(0.02f);
    t_counting = false;
    allocs += t_allocs;
  }
  Report(state, c, allocs);
}
BENCHMARK(BM_CarFrame)->Arg(1)->Arg(12)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
