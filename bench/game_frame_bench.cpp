// Whole frames of the "Game" scene, headless, as the runner plays them:
//  - BM_RiddenGameFrame: the demo's rider on the throttle down the avenue, wheelies and gear
//    changes included, 1,000 frames from 3 s in;
//  - BM_ParkedGameFrame: the same town with nobody riding, 1,000 frames from 3 s in.
// Every heap allocation on the game's thread is counted (counter "allocs_per_frame", with
// "frames_allocating"); the run fails unless a steady-state frame allocates nothing.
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
#include "core/log.h"

#include "support/counting_malloc.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 180, kMeasuredFrames = 1000;

// The demo's rider with the throttle held for the whole run.
constexpr const char* kRideScript =
    "0.5 tap engineButton\n"
    "2.0 press forward\n";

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
  if (ridden) {
    std::ofstream(dir / "ride.txt") << kRideScript;
    o.script = (dir / "ride.txt").string();
    o.demo = true;
  }
  long allocs = 0, framesAllocating = 0;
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
  if (allocs != 0) {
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
