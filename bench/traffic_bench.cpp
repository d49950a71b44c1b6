// The town's traffic:
//  - BM_TrafficStep/N: N traffic cars driving the town's streets (the town's colliders, the car
//    templates and the traffic, nothing else), one physics step per iteration, with the
//    traffic's driving (counter "ai_us_per_car"), the physics world's step ("physics_us_per_car":
//    the wheels' rays and tyres, the bodies, the town's contacts) and the cars' own frame steps
//    ("car_us_per_car") timed apart; the iteration time is the three together;
//  - BM_GameFrame/N: whole headless frames of the "Game" scene as the runner plays them (the
//    rider standing by the first bike) with N traffic cars, 1,000 frames from 25 s in, with the
//    median and 99th percentile of the frame's CPU time on the game's thread ("median_us",
//    "p99_us"): the design's budget is 0.5 ms median with twelve cars, 1 ms with forty;
//  - every heap allocation in the measured steps and frames ("allocs_per_step",
//    "allocs_per_frame"; the run fails unless it is 0).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/options.h"
#include "app/session.h"
#include "core/log.h"
#include "platform/frame.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/traffic.h"
#include "world/game_scene.h"

#include "support/counting_new.h"
#include "support/quiet_stdout.h"

namespace {

using namespace rs;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// CPU seconds this thread has used: a frame's cost on a shared machine, where the wall clock
// also counts the time other programs had the core.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The town and its traffic in a scene of their own, stepped by hand in the frame loop's order
// so that each part can be timed: the traffic's driving, the other fixed-step components
// (the cars' input glue), the physics world, then the frame's Update (the cars' own steps).
struct TownTraffic {
  FrameLoop loop;
  Scene scene{"Game"};
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  TrafficController* traffic = nullptr;
  PhysicsWorld* world = nullptr;
  double ai = 0.0, physics = 0.0, cars = 0.0;  // s in the last step

  explicit TownTraffic(int n) {
    Time::Reset();
    Log::SetEcho(false);
    KeyValueStore::SetCurrent(store.get());
    store->SetInt(TrafficController::kCountKey, n);
    Scene::SetActive(&scene);
    AddTown(scene);
    AddTraffic(scene);
    traffic = scene.FindObjectOfType<TrafficController>();
    world = &scene.GetService<PhysicsWorld>();
    scene.CallStart();                      // the traffic makes its cars
    traffic->SetEnabled(false);             // and is driven by hand from here on
    for (int i = 0; i < 1000; ++i) Step();  // 20 s: everyone under way
  }
  ~TownTraffic() {
    Scene::SetActive(nullptr);
    KeyValueStore::SetCurrent(nullptr);
  }

  void Step() {
    const float dt = Time::fixedDeltaTime;
    Time::deltaTime = dt;
    Time::time += dt;
    Time::fixedTime += dt;
    Time::inFixedTimeStep = true;
    scene.CallStart();
    const Clock::time_point t0 = Clock::now();
    traffic->FixedUpdate();
    const Clock::time_point t1 = Clock::now();
    scene.CallFixedUpdate();
    const Clock::time_point t2 = Clock::now();
    world->PhysicsStep(dt);
    const Clock::time_point t3 = Clock::now();
    Time::inFixedTimeStep = false;
    scene.CallUpdate();
    const Clock::time_point t4 = Clock::now();
    scene.ProcessDestroys(Time::time);
    ai = Seconds(t0, t1);
    physics = Seconds(t2, t3);
    cars = Seconds(t3, t4);
  }
};

void BM_TrafficStep(benchmark::State& state) {
  const int n = int(state.range(0));
  TownTraffic town(n);
  double ai = 0.0, physics = 0.0, cars = 0.0;
  long allocs = 0;
  for (auto _ : state) {
    t_allocs = 0;
    t_counting = true;
    town.Step();
    t_counting = false;
    allocs += t_allocs;
    ai += town.ai;
    physics += town.physics;
    cars += town.cars;
    state.SetIterationTime(town.ai + town.physics + town.cars);
  }
  const double steps = double(state.iterations());
  state.counters["cars"] = double(town.traffic->count());
  state.counters["stuck"] = double(town.traffic->stuckCount());
  state.counters["ai_us_per_car"] = 1e6 * ai / steps / n;
  state.counters["physics_us_per_car"] = 1e6 * physics / steps / n;
  state.counters["car_us_per_car"] = 1e6 * cars / steps / n;
  state.counters["allocs_per_step"] = double(allocs) / steps;
  if (town.traffic->count() != n) state.SkipWithError("the traffic lost cars");
  if (allocs != 0) state.SkipWithError("a steady step of the traffic allocated");
}
BENCHMARK(BM_TrafficStep)
    ->Arg(12)
    ->Arg(40)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_GameFrame(benchmark::State& state) {
  constexpr float kFrame = 1.0f / 60.0f;
  constexpr int kWarmUpFrames = 1500;
  Log::SetEcho(false);
  char dirTemplate[] = "/tmp/rs-traffic-bench-XXXXXX";
  const std::filesystem::path dir = mkdtemp(dirTemplate);
  std::filesystem::create_directories(dir / "data");
  {
    auto store = KeyValueStore::Open((dir / "data" / "save.db").string());
    store->SetInt("Money", 1000);
    store->SetInt(TrafficController::kCountKey, int(state.range(0)));
    store->Save();
  }
  Options o;
  o.headless = true;
  o.scene = "Game";
  o.sceneSet = true;
  o.dataDir = (dir / "data").string();
  o.seconds = 600.0;
  std::vector<double> frames;
  frames.reserve(size_t(state.max_iterations));
  long allocs = 0;
  {
    QuietStdout quiet;
    Session session(o);
    if (session.Start() != 0) {
      state.SkipWithError("the session did not start");
      return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) session.Step(kFrame);
    for (auto _ : state) {
      t_allocs = 0;
      t_counting = true;
      const double t0 = ThreadSeconds();
      session.Step(kFrame);
      const double t1 = ThreadSeconds();
      t_counting = false;
      allocs += t_allocs;
      frames.push_back(t1 - t0);
      KeyValueStore& store = KeyValueStore::Get();
      if (store.hasPending()) store.Save();  // the disk's write, outside the frame
    }
    session.Finish();
  }
  std::filesystem::remove_all(dir);
  std::sort(frames.begin(), frames.end());
  const size_t count = frames.size();
  state.counters["median_us"] = count ? 1e6 * frames[count / 2] : 0.0;
  state.counters["p99_us"] = count ? 1e6 * frames[std::min(count - 1, count * 99 / 100)] : 0.0;
  state.counters["allocs_per_frame"] = count ? double(allocs) / double(count) : 0.0;
  if (allocs != 0) state.SkipWithError("a steady-state frame allocated");
}
BENCHMARK(BM_GameFrame)->Arg(0)->Arg(12)->Arg(40)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
