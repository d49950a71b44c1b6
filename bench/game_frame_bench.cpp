// Whole frames of the "Game" scene, headless, as the runner plays them:
//  - BM_RiddenGameFrame: the demo's rider coasting along the avenue: 1,000 frames from 25 s
//    in, once the first wheelie, gear changes, skid and save have each happened (what a first time
//    makes, a sound's buffer or a saved key, is made once and kept); the run fails if the
//    rider is off the bike in a measured frame, for then it measures a parked bike;
//  - BM_ParkedGameFrame: the same town with nobody riding, 1,000 frames from 25 s in;
//  - BM_LongRideFrames: 10,000 frames from 25 s in of a ride down the avenue again and again
//    (taken back to its start every 12 s), with the town's traffic about;
//  - BM_CrashGameFrame: a crash and getting up, the third of three alike: the rider seated on
//    bike 0 rolling at 32 km/h into a wall, the rider thrown and the bike fallen, the 3 s until
//    the get-up button, a finger's tap on it and a second on foot (about 250 frames).
// The player has played before: the save already holds money.
// Every heap allocation on the game's thread is counted ("allocs_per_frame"; the run fails
// unless it is 0). The store's save, a write to the disk at most every few seconds while
// something changed, is counted apart: the benchmark saves after every frame that changed
// something, outside the frame, and reports "store_saves" and "allocs_per_save".
// RS_ALLOC_TRACE=N prints the call stacks of the first N allocations counted.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/session.h"
#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "controls/mobile_controller.h"
#include "core/log.h"
#include "platform/physics.h"
#include "platform/store.h"
#include "platform/ui.h"

#include "support/counting_malloc.h"
#include "support/quiet_stdout.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 1500, kMeasuredFrames = 1000;

// The demo's rider: the throttle held through the wheelies and up to 75 km/h, then rolled off
// at 20 s, so the measured frames coast the avenue down from 55 to 20 km/h with the rider on
// and the gears coming down; held on, the bike crashes at full speed and throws the rider.
constexpr const char* kRideScript =
    "0.5 tap engineButton\n"
    "2.0 press forward\n"
    "20.0 release forward\n";

// The avenue ridden again and again: the demo's first run with its wheelie, then every 12 s
// the bike is put back at the avenue's start, rides off on the throttle for 4 s and coasts
// (further, it meets the junction's traffic and the town's walls).
std::string LoopedRideScript() {
  std::string script = "0.5 tap engineButton\n2.0 press forward\n14.0 release forward\n";
  for (int lap = 1; lap <= 16; ++lap) {
    const int t = 8 + lap * 12;
    script += std::to_string(t) + ".0 place 23 -5.5 90\n";
    script += std::to_string(t + 1) + ".0 press forward\n";
    script += std::to_string(t + 5) + ".0 release forward\n";
  }
  return script;
}

// A session of the Game scene in a temporary folder, the save already holding money.
struct BenchSession {
  explicit BenchSession(const char* script) {
    rs::Log::SetEcho(false);
    char dirTemplate[] = "/tmp/rs-game-bench-XXXXXX";
    dir = mkdtemp(dirTemplate);
    o.headless = true;
    o.scene = "Game";
    o.sceneSet = true;
    o.dataDir = (dir / "data").string();
    o.seconds = 600.0;
    std::filesystem::create_directories(dir / "data");
    auto store = rs::KeyValueStore::Open((dir / "data" / "save.db").string());
    store->SetInt("Money", 1000);
    store->Save();
    if (script) {
      std::ofstream(dir / "ride.txt") << script;
      o.script = (dir / "ride.txt").string();
      o.demo = true;
    }
  }
  ~BenchSession() { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
  rs::Options o;
};

// Counts the allocations of what f does on this thread.
template <class F>
long Allocations(F&& f) {
  alloc_count::count = 0;
  alloc_count::counting = true;
  f();
  alloc_count::counting = false;
  return alloc_count::count;
}

// The measured frames of a session playing `script` (none: nobody rides); `seated` fails the
// run if the rider is off the bike in a measured frame.
void RunGameFrames(benchmark::State& state, const char* label, const char* script, bool seated) {
  const bool ridden = script != nullptr;
  BenchSession bench(script);
  long allocs = 0, framesAllocating = 0, saves = 0, saveAllocs = 0, unseated = 0;
  {
    QuietStdout quiet;
    rs::Session session(bench.o);
    if (session.Start() != 0) {
      state.SkipWithError("the session did not start");
      return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) session.Step(kFrame);
    for (auto _ : state) {
      alloc_count::count = 0;
      alloc_count::counting = true;
      const bool running = session.Step(kFrame);
      alloc_count::counting = false;
      allocs += alloc_count::count;
      framesAllocating += alloc_count::count > 0;
      const rs::ThirdPersonController* rider = rs::ThirdPersonController::instance;
      unseated += ridden && !(rider && rider->inMoto);
      rs::KeyValueStore& store = rs::KeyValueStore::Get();
      if (store.hasPending()) {
        alloc_count::count = 0;
        alloc_count::counting = true;
        alloc_count::traced = false;
        store.Save();
        alloc_count::traced = true;
        alloc_count::counting = false;
        ++saves;
        saveAllocs += alloc_count::count;
      }
      if (!running) {
        state.SkipWithError("the session stopped early");
        break;
      }
    }
    session.Finish();
  }
  const double frames = double(state.iterations());
  state.counters["allocs_per_frame"] = frames > 0 ? double(allocs) / frames : 0.0;
  state.counters["frames_allocating"] = double(framesAllocating);
  state.counters["store_saves"] = double(saves);
  state.counters["allocs_per_save"] = saves > 0 ? double(saveAllocs) / double(saves) : 0.0;
  if (ridden) state.counters["frames_off_bike"] = double(unseated);
  if (seated && unseated != 0) {
    std::fprintf(stderr, "ridden: the rider was off the bike in %ld of %.0f frames\n", unseated,
                 frames);
    state.SkipWithError("the rider fell off in the measured frames");
  } else if (allocs != 0) {
    std::fprintf(stderr, "%s: %ld allocations in %ld of %.0f frames\n", label, allocs,
                 framesAllocating, frames);
    state.SkipWithError("a steady-state frame allocated");
  }
}

void BM_RiddenGameFrame(benchmark::State& state) {
  RunGameFrames(state, "ridden", kRideScript, true);
}
BENCHMARK(BM_RiddenGameFrame)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

void BM_ParkedGameFrame(benchmark::State& state) {
  RunGameFrames(state, "parked", nullptr, false);
}
BENCHMARK(BM_ParkedGameFrame)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

void BM_LongRideFrames(benchmark::State& state) {
  static const std::string script = LoopedRideScript();
  RunGameFrames(state, "long ride", script.c_str(), false);
}
BENCHMARK(BM_LongRideFrames)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// One crash from a seated ride to a second on foot after getting up; returns false (with the
// benchmark's error set) when it did not go as a crash goes.
struct Crash {
  rs::Session& session;
  rs::GameObject* wall;
  rs::Vec3 start;
  rs::Quat heading;
  int frames = 0;
  long allocs = 0;

  // Sets the bike back upright where it started, the rider on it, rolling at the wall. Not
  // counted: this stands in for riding there.
  void SetUp() {
    rs::ThirdPersonController& rider = *rs::ThirdPersonController::instance;
    rs::MotoController& bike = *rider.ClosestBike();
    bike.transform()->SetPositionAndRotation(start, heading);
    for (rs::RigidBody* rb : bike.gameObject()->GetComponentsInChildren<rs::RigidBody>(true)) {
      rb->SetVelocity(rs::Vec3(0.0f));
      rb->SetAngularVelocity(rs::Vec3(0.0f));
    }
    rider.SeatOnBike(bike);
    const rs::Vec3 v = bike.transform()->forward() * (32.0f / 3.6f);
    bike.rb->SetDrag(0.1f);  // the light damping of a bike already coasting that fast
    for (rs::RigidBody* rb : {bike.rb.get(), bike.fWheelRb.get(), bike.rWheelRb.get()}) {
      rb->SetKinematic(false);
      rb->SetVelocity(v);
    }
    for (rs::RigidBody* wheel : {bike.fWheelRb.get(), bike.rWheelRb.get()})
      if (const auto* ball = wheel->GetComponent<rs::SphereCollider>())
        wheel->SetAngularVelocity(glm::cross(rs::kUp, v) / ball->radius());
  }

  void Step() {
    allocs += Allocations([&] { session.Step(kFrame); });
    ++frames;
  }

  bool Run(benchmark::State& state) {
    SetUp();
    rs::ThirdPersonController& rider = *rs::ThirdPersonController::instance;
    rs::MobileController& controls = *rs::MobileController::instance;
    while (!rider.ragdolled && frames < 60) Step();
    if (!rider.ragdolled) {
      std::fprintf(stderr, "crash: the bike at %.2f m/s, %.2f m from where it started\n",
                   glm::length(rider.ClosestBike()->rb->velocity()),
                   glm::length(rider.ClosestBike()->transform()->position() - start));
      state.SkipWithError("the wall did not throw the rider");
      return false;
    }
    while (!controls.buttonRagdoll->activeInHierarchy() && frames < 60 + 240) Step();
    if (!controls.buttonRagdoll->activeInHierarchy()) {
      state.SkipWithError("the get-up button did not show");
      return false;
    }
    // A finger taps the get-up button: down in one frame, up over it in the next.
    rs::UiSystem& ui = rs::UiSystem::Of(*rs::Scene::Active());
    allocs += Allocations([&] { ui.PointerDown(7, controls.buttonRagdoll.get()); });
    Step();
    allocs += Allocations([&] { ui.ReleaseOver(7); });
    for (int i = 0; i < 60; ++i) Step();
    if (rider.ragdolled) {
      state.SkipWithError("the rider did not get up");
      return false;
    }
    return true;
  }
};

void BM_CrashGameFrame(benchmark::State& state) {
  BenchSession bench(nullptr);
  long allocs = 0, frames = 0;
  {
    QuietStdout quiet;
    rs::Session session(bench.o);
    if (session.Start() != 0) {
      state.SkipWithError("the session did not start");
      return;
    }
    for (int i = 0; i < 60; ++i) session.Step(kFrame);
    const rs::MotoController& bike = *rs::ThirdPersonController::instance->ClosestBike();
    const rs::Transform* t = bike.transform();
    rs::GameObject* wall = rs::Scene::Active()->CreateGameObject("BenchWall");
    wall->transform()->SetPositionAndRotation(
        t->position() + t->forward() * 3.0f + rs::Vec3(0.0f, 0.2f, 0.0f), t->rotation());
    wall->AddComponent<rs::BoxCollider>()->SetSize(rs::Vec3(6.0f, 1.0f, 1.0f));
    const rs::Vec3 start = t->position();
    const rs::Quat heading = t->rotation();
    // Two crashes to warm up (what a first time makes is made once and kept), then the one
    // measured, run once per benchmark iteration.
    alloc_count::traced = false;
    for (int warm = 0; warm < 2; ++warm) {
      Crash crash{session, wall, start, heading};
      if (!crash.Run(state)) return;
    }
    alloc_count::traced = true;
    for (auto _ : state) {
      Crash crash{session, wall, start, heading};
      if (!crash.Run(state)) break;
      allocs += crash.allocs;
      frames += crash.frames;
    }
    session.Finish();
  }
  state.counters["frames"] = double(frames);
  state.counters["allocs_per_frame"] = frames > 0 ? double(allocs) / double(frames) : 0.0;
  if (allocs != 0) {
    std::fprintf(stderr, "crash: %ld allocations in %ld frames\n", allocs, frames);
    state.SkipWithError("a crash allocated");
  }
}
BENCHMARK(BM_CrashGameFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
