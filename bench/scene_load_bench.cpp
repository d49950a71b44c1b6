// Changing scene as the menus do: a held background load of the "Game" scene from the
// "MainMenu" scene and back, released once it waits at its hold, in headless frames of
// 1/60 s. Each iteration is one change; "frames" is how many frames it took from the request
// to the new scene, and the time is the wall time of those frames (the preparation and the
// build included). Start to the interactive menu is measured by BM_StartToMenu, and Play to
// the playable town by BM_PlayToGame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "app/options.h"
#include "app/session.h"
#include "core/log.h"
#include "flow/main_menu.h"
#include "platform/scene.h"
#include "platform/scenes.h"
#include "platform/store.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

rs::Options HeadlessOptions(const std::filesystem::path& dir) {
  rs::Options o;
  o.headless = true;
  o.scene = "MainMenu";
  o.dataDir = (dir / "data").string();
  o.seconds = 1e6;
  return o;
}

std::filesystem::path TempDir() {
  char dirTemplate[] = "/tmp/rs-scene-bench-XXXXXX";
  return mkdtemp(dirTemplate);
}

void BM_SceneChange(benchmark::State& state) {
  rs::Log::SetEcho(false);
  const auto dir = TempDir();
  rs::Session session(HeadlessOptions(dir));
  if (session.Start() != 0) {
    state.SkipWithError("the session did not start");
    return;
  }
  session.Step(kFrame);
  long frames = 0, changes = 0;
  for (auto _ : state) {
    const char* target = rs::Scene::Active()->name() == "Game" ? "MainMenu" : "Game";
    auto load = rs::SceneManager::Get().LoadSceneAsync(target, false);
    while (!load->isDone) {
      if (load->progress >= 0.8f) load->allowSceneActivation = true;
      session.Step(kFrame);
      ++frames;
    }
    ++changes;
  }
  state.counters["frames"] = double(frames) / double(changes);
  session.Finish();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SceneChange)->Unit(benchmark::kMillisecond);

// Play in the main menu with a bike selected, to the first frame of the town: the loading
// panel's frames, the town's preparation and build, and the frame in which its components
// start. The way back to the menu between iterations is not timed.
void BM_PlayToGame(benchmark::State& state) {
  rs::Log::SetEcho(false);
  const auto dir = TempDir();
  rs::Session session(HeadlessOptions(dir));
  if (session.Start() != 0) {
    state.SkipWithError("the session did not start");
    return;
  }
  session.Step(kFrame);
  rs::KeyValueStore::Get().SetInt("Bike_1", 1);
  rs::KeyValueStore::Get().SetInt("Bike_Selected", 1);
  long frames = 0, plays = 0;
  for (auto _ : state) {
    rs::MainMenu::instance->PlayButton();
    while (rs::Scene::Active()->name() != "Game") {
      session.Step(kFrame);
      ++frames;
    }
    session.Step(kFrame);  // the town's first frame: every component has started
    ++plays;
    state.PauseTiming();
    rs::SceneManager::Get().LoadNow("MainMenu");
    session.Step(kFrame);
    state.ResumeTiming();
  }
  state.counters["frames"] = double(frames) / double(plays);
  session.Finish();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PlayToGame)->Unit(benchmark::kMillisecond);

// From nothing to the menu's first frame: the session's start-up (store, subsystems, the
// scene's build) and one frame.
void BM_StartToMenu(benchmark::State& state) {
  rs::Log::SetEcho(false);
  const auto dir = TempDir();
  for (auto _ : state) {
    rs::Session session(HeadlessOptions(dir));
    if (session.Start() != 0) {
      state.SkipWithError("the session did not start");
      return;
    }
    session.Step(kFrame);
    state.PauseTiming();
    session.Finish();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartToMenu)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
