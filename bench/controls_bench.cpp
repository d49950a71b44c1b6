// The touch controls and the camera in the town, with the player's bike ridden at speed:
//  - BM_ControlsStep: the controls' physics step (buttons and joystick into the bike);
//  - BM_CameraFrame: the camera's placement of one frame (orbit view, clearance sphere cast
//    against the town, field of view, pinch test);
//  - the allocations of both, counted with a replaced operator new ("allocs_per_call").
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "app/session.h"
#include "controls/bike_camera.h"
#include "controls/mobile_controller.h"
#include "core/log.h"
#include "platform/automation.h"
#include "platform/time.h"

#include "support/counting_new.h"

namespace {

using namespace rs;

constexpr float kFrame = 1.0f / 60.0f;

// A save folder of the run's own, removed at the end.
const std::string& DataDir() {
  static const std::string dir = [] {
    std::string name = (std::filesystem::temp_directory_path() / "rs-controls-bench-XXXXXX");
    return std::string(mkdtemp(name.data()) ? name : std::string());
  }();
  return dir;
}

// The "Game" scene, engine running, throttle held and steering a little for a few seconds.
std::unique_ptr<Session> RidingSession() {
  Log::SetEcho(false);
  Options o;
  o.headless = true;
  o.scene = "Game";
  o.dataDir = DataDir();
  o.seconds = 1e6;
  auto session = std::make_unique<Session>(o);
  if (session->Start() != 0) return nullptr;
  session->Step(kFrame);
  Automation().tap("engineButton");
  for (int i = 0; i < 180; ++i) session->Step(kFrame);
  Automation().press("forward", true);
  Automation().joystick(0.3f, 0.0f);
  for (int i = 0; i < 180; ++i) session->Step(kFrame);
  return session;
}

void BM_ControlsStep(benchmark::State& state) {
  auto session = RidingSession();
  MobileController* c = MobileController::instance;
  if (!session || !c) {
    state.SkipWithError("no Game scene");
    return;
  }
  Time::deltaTime = Time::fixedDeltaTime;
  long calls = 0;
  t_allocs = 0;
  for (auto _ : state) {
    t_counting = true;
    c->FixedUpdate();
    t_counting = false;
    ++calls;
  }
  state.counters["allocs_per_call"] = double(t_allocs) / double(calls);
  session->Finish();
}
BENCHMARK(BM_ControlsStep);

void BM_CameraFrame(benchmark::State& state) {
  auto session = RidingSession();
  BikeCamera* view = BikeCamera::instance;
  if (!session || !view || !view->target) {
    state.SkipWithError("no camera following a bike");
    return;
  }
  Time::deltaTime = kFrame;
  long calls = 0;
  t_allocs = 0;
  for (auto _ : state) {
    t_counting = true;
    view->LateUpdate();
    t_counting = false;
    ++calls;
  }
  state.counters["allocs_per_call"] = double(t_allocs) / double(calls);
  session->Finish();
}
BENCHMARK(BM_CameraFrame);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!DataDir().empty()) std::filesystem::remove_all(DataDir());
  return 0;
}
