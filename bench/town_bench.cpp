// The town: laying it out, building the "Game" scene's town into a scene, what a camera draws
// of it from three places, and the minimap's per-frame work while a route is shown.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <fstream>
#include <string>

#include "core/log.h"
#include "platform/minimap.h"
#include "platform/rendering/frame_list.h"
#include "platform/rendering/settings.h"
#include "platform/scene.h"
#include "world/game_scene.h"
#include "world/town/town.h"

namespace {

// Resident memory now, in MB.
double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_TownLayout(benchmark::State& state) {
  rs::Log::SetEcho(false);  // the bare scene has no minimap panel, and says so
  for (auto _ : state) benchmark::DoNotOptimize(rs::BuildTownLayout(rs::kTownSeed));
}
BENCHMARK(BM_TownLayout)->Unit(benchmark::kMillisecond);

void BM_TownScene(benchmark::State& state) {
  double before = ResidentMb(), grown = 0.0;
  for (auto _ : state) {
    rs::Scene scene("Game");
    rs::Scene::SetActive(&scene);
    rs::AddTown(scene);
    grown = ResidentMb() - before;
    state.PauseTiming();
    rs::Scene::SetActive(nullptr);
    state.ResumeTiming();
  }
  state.counters["resident_growth_mb"] = grown;
}
BENCHMARK(BM_TownScene)->Unit(benchmark::kMillisecond);

// Draw items and triangles of one frame from a viewpoint, at the default settings.
void BM_TownFrame(benchmark::State& state) {
  struct View {
    rs::Vec3 eye, target;
  };
  const rs::TownLayout& town = rs::Town();
  const rs::Vec3 slot = town.bikeSpawns[1].position;
  const View views[] = {
      {slot + rs::Vec3(-5.0f, 1.8f, 0.0f), slot + rs::Vec3(60.0f, 1.0f, 0.0f)},  // street level
      {rs::town::kGarageSpot + rs::Vec3(5.0f, 3.0f, 0.0f), rs::Vec3(0.0f)},      // from the hill
      {rs::Vec3(150.0f, 120.0f, -320.0f), rs::Vec3(150.0f, 0.0f, 0.0f)},         // over the town
  };
  const View& v = views[state.range(0)];
  rs::Scene scene("Game");
  rs::Scene::SetActive(&scene);
  rs::AddTown(scene);
  rs::GameObject* eye = scene.CreateGameObject("Main Camera");
  rs::Camera* camera = eye->AddComponent<rs::Camera>();
  camera->farClipPlane = 600.0f;
  eye->transform()->SetPosition(v.eye);
  eye->transform()->LookAt(v.target);
  rs::FrameList frame;
  for (auto _ : state) {
    frame = rs::GatherFrame(scene, *camera, 16.0f / 9.0f, rs::QualitySettings::shadowDistance);
    benchmark::DoNotOptimize(frame);
  }
  state.counters["draws"] =
      double(frame.opaque.size() + frame.transparent.size() + frame.casters.size());
  state.counters["triangles"] = double(frame.triangles());
  rs::Scene::SetActive(nullptr);
}
BENCHMARK(BM_TownFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// A rider going east along the long straight with a route to the garage shown.
void BM_MinimapFollowingRoute(benchmark::State& state) {
  rs::Scene scene("Game");
  rs::Scene::SetActive(&scene);
  rs::AddTown(scene);
  rs::GameObject* player = scene.CreateGameObject("Player");
  rs::Minimap* minimap = scene.FindObjectOfType<rs::Minimap>();
  minimap->SetDestination(rs::town::kGarageSpot);
  minimap->StartRoute();
  rs::Vec3 p = rs::Town().bikeSpawns[1].position;
  for (auto _ : state) {
    p.x += 0.25f;  // 15 m/s at 60 frames a second
    if (p.x > 700.0f) p.x = 20.0f;
    player->transform()->SetPosition(p);
    minimap->Refresh();
  }
  state.counters["searches"] = minimap->routeSearches();
  rs::Scene::SetActive(nullptr);
}
BENCHMARK(BM_MinimapFollowingRoute)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
