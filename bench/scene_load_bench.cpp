// Changing scene as the menus do: a held background load of the "Game" scene from the
// "MainMenu" scene and back, released once it waits at its hold, in headless frames of
// 1/60 s. Each iteration is one change; "frames" is how many frames it took from the request
// to the new scene, and the time is the wall time of those frames (the preparation and the
// build included). Start to the interactive menu is measured by BM_StartToMenu.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "app/options.h"
#include "app/session.h"
#include "core/log.h"
#include "platform/scene.h"
#include "platform/scenes.h"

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
