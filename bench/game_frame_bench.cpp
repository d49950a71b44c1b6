// Whole frames of the "Game" scene, headless, as the runner plays them:
//  - BM_RiddenGameFrame: the demo's rider coasting along the avenue: 1,000 frames from 25 s
//    in, once the first wheelie, gear changes, skid and save have each happened (what a first time
//    makes, a sound's buffer or a saved key, is made once and kept); the run fails if the
//    rider is off the bike in a measured frame, for then it measures a parked bike;
//  - BM_ParkedGameFrame: the same town with nobody riding, 1,000 frames from 25 s in.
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
#include "character/third_person_controller.h"
#include "core/log.h"
#include "platform/store.h"

#include "support/counting_malloc.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 1500, kMeasuredFrames = 1000;

// The demo's rider: the throttle held through the wheelies and up to 75 km/h, then rolled off
// at 20 s, so the measured frames coast the avenue down from 55 to 20 km/h with the rider on
// and the gears coming down; held on, the bike crashes at full speed and throws the rider.
// No button is pressed in the measured frames: a press goes through the UI's events, which still
// allocate.
constexpr const char* kRideScript =
    "0.5 tap engineButton\n"
    "2.0 press forward\n"
    "20.0 release forward\n";

// The demo's reporter prints a line a second; the benchmark's table is easier to read
// without them.
struct QuietStdout {
  int saved = dup(1);
  QuietStdout() {
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }
};

void RunGameFrames(benchmark::State& state, bool ridden) {
  rs::Log::SetEcho(false);
  char dirTemplate[] = "/tmp/rs-game-bench-XXXXXX";
  const std::filesystem::path dir = mkdtemp(dirTemplate);
  rs::Options o;
  o.headless = true;
  o.scene = "Game";
  o.sceneSet = true;
  o.dataDir = (dir / "data").string();
  o.seconds = 600.0;
  {
    std::filesystem::create_directories(dir / "data");
    auto store = rs::KeyValueStore::Open((dir / "data" / "save.db").string());
    store->SetInt("Money", 1000);
    store->Save();
  }
  if (ridden) {
    std::ofstream(dir / "ride.txt") << kRideScript;
    o.script = (dir / "ride.txt").string();
    o.demo = true;
  }
  long allocs = 0, framesAllocating = 0, saves = 0, saveAllocs = 0, unseated = 0;
  {
    QuietStdout quiet;
    rs::Session session(o);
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
  std::filesystem::remove_all(dir);
  const double frames = double(state.iterations());
  state.counters["allocs_per_frame"] = frames > 0 ? double(allocs) / frames : 0.0;
  state.counters["frames_allocating"] = double(framesAllocating);
  state.counters["store_saves"] = double(saves);
  state.counters["allocs_per_save"] = saves > 0 ? double(saveAllocs) / double(saves) : 0.0;
  if (unseated != 0) {
    std::fprintf(stderr, "ridden: the rider was off the bike in %ld of %.0f frames\n", unseated,
                 frames);
    state.SkipWithError("the rider fell off in the measured frames");
  } else if (allocs != 0) {
    std::fprintf(stderr, "%s: %ld allocations in %ld of %.0f frames\n",
                 ridden ? "ridden" : "parked", allocs, framesAllocating, frames);
    state.SkipWithError("a steady-state frame allocated");
  }
}

void BM_RiddenGameFrame(benchmark::State& state) {
  RunGameFrames(state, true);
}
BENCHMARK(BM_RiddenGameFrame)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

void BM_ParkedGameFrame(benchmark::State& state) {
  RunGameFrames(state, false);
}
BENCHMARK(BM_ParkedGameFrame)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
