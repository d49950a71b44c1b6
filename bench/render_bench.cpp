// Static batching: a scene of 1,000 boxes in 8 materials must draw in at most 16 calls (8
// into the shadow map and 8 into the picture). Measured twice: the gathering of the frame
// (no GL), and whole frames rendered by Mesa at a small size when a GL context can be made
// (SDL_VIDEODRIVER=offscreen is used when there is no display). Then the sandbox's cost.
// Last, the renderer's own CPU work on the "Game" scene with a driver that does nothing: per
// frame time and heap allocations (counted for every allocation on the game's thread), parked
// and ridden.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/session.h"
#include "core/log.h"
#include "platform/frame.h"

#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/scenes.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui_draw.h"
#include "platform/window/window.h"
#include "world/game_scene.h"

#include "support/counting_malloc.h"
#include "support/null_gl.h"

namespace rs {
namespace {

constexpr int kBoxes = 1000, kMaterials = 8, kMaxDrawCalls = 16;

// 1,000 static boxes on a 40 x 25 grid in front of a camera, under a shadow-casting sun.
std::unique_ptr<Scene> BoxScene() {
  auto scene = std::make_unique<Scene>("Boxes");
  GameObject* cam = scene->CreateGameObject("Camera");
  cam->transform()->SetPosition({0.0f, 12.0f, -20.0f});
  cam->transform()->SetRotation(LookRotation(Vec3(0.0f, -0.5f, 1.0f)));
  cam->AddComponent<Camera>();
  GameObject* sun = scene->CreateGameObject("Sun");
  sun->transform()->SetRotation(LookRotation(glm::normalize(Vec3(0.4f, -0.8f, 0.5f))));
  sun->AddComponent<Light>();
  auto box = std::make_shared<const Mesh>(Mesh::Box(Vec3(0.8f)));
  std::vector<MaterialRef> mats;
  for (int i = 0; i < kMaterials; ++i)
    mats.push_back(std::make_shared<Material>("M" + std::to_string(i),
                                              Vec4(0.2f + 0.1f * i, 0.5f, 0.9f - 0.1f * i, 1.0f)));
  for (int i = 0; i < kBoxes; ++i) {
    GameObject* o = CreateShape(*scene, "Box", box, mats[i % kMaterials],
                                Vec3(float(i % 40) - 20.0f, 0.4f, float(i / 40) * 1.2f));
    o->GetComponent<MeshRenderer>()->isStatic = true;
  }
  return scene;
}

void BM_GatherBatchedBoxes(benchmark::State& state) {
  auto scene = BoxScene();
  Scene::SetActive(scene.get());
  const Camera* cam = Camera::main();
  FrameList f;
  for (auto _ : state) {
    f = GatherFrame(*scene, *cam, 16.0f / 9.0f, QualitySettings::shadowDistance);
    benchmark::DoNotOptimize(f);
  }
  const int draws = int(f.opaque.size() + f.transparent.size() + f.casters.size());
  state.counters["draw_calls"] = draws;
  state.counters["triangles"] = double(f.triangles());
  if (draws > kMaxDrawCalls) state.SkipWithError("more than 16 draw calls for 8 materials");
  Scene::SetActive(nullptr);
}
BENCHMARK(BM_GatherBatchedBoxes)->Unit(benchmark::kMicrosecond);

// A hidden window with its renderer, opened offscreen when there is no display; a benchmark
// that cannot have one is skipped with the reason.
struct GlScreen {
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  bool Open(benchmark::State& state, int w, int h) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowSettings ws;
    ws.width = w;
    ws.height = h;
    ws.hidden = true;
    ws.vsync = false;
    std::string error;
    window = Window::Open(ws, error);
    if (!window) {
      state.SkipWithError(("no window: " + error).c_str());
      return false;
    }
    renderer = Renderer::Create([](const char* n) { return SDL_GL_GetProcAddress(n); },
                                window->isGles(), error);
    if (!renderer) {
      state.SkipWithError(("no renderer: " + error).c_str());
      return false;
    }
    return true;
  }
};

void BM_RenderBatchedBoxes(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  GlScreen gl;
  if (!gl.Open(state, w, h)) return;
  Renderer* renderer = gl.renderer.get();
  auto scene = BoxScene();
  Scene::SetActive(scene.get());
  CurrentUiDrawList().Clear();
  QualitySettings::Reset();
  renderer->Render(*scene, w, h);  // uploads
  for (auto _ : state) {
    renderer->Render(*scene, w, h);
    // Waits for the picture, as presenting would.
    benchmark::DoNotOptimize(renderer->Capture());
  }
  state.counters["draw_calls"] = renderer->stats().drawCalls;
  state.counters["shadow_draws"] = renderer->stats().shadowCasters;
  state.counters["triangles"] = double(renderer->stats().triangles);
  if (renderer->stats().drawCalls > kMaxDrawCalls)
    state.SkipWithError("more than 16 draw calls for 8 materials");
  Scene::SetActive(nullptr);
}
BENCHMARK(BM_RenderBatchedBoxes)->Args({320, 180})->Unit(benchmark::kMillisecond)->Iterations(20);

// The "Sandbox" scene with its interface at 1280x720: the cost of a whole picture under Mesa
// with the effects on (bloom, ambient occlusion) and off.
void BM_RenderSandbox(benchmark::State& state) {
  const int w = 1280, h = 720;
  GlScreen gl;
  if (!gl.Open(state, w, h)) return;
  Renderer* renderer = gl.renderer.get();
  QualitySettings::Reset();
  Canvas::SetScreenSize(w, h);
  SceneManager::Get().Register("Sandbox", BuildSandbox);
  SceneManager::Get().LoadNow("Sandbox");
  Scene& scene = *Scene::Active();
  PostProcessVolume* volume = PostProcessVolume::Find(scene);
  for (PostEffect* e : {static_cast<PostEffect*>(volume->profile.Get<Bloom>()),
                        static_cast<PostEffect*>(volume->profile.Get<AmbientOcclusion>())})
    e->active = state.range(0) != 0;
  UiDrawList& list = CurrentUiDrawList();
  list.Clear();
  UiSystem::Of(scene).BuildDrawList(list);
  renderer->Render(scene, w, h);
  for (auto _ : state) {
    renderer->Render(scene, w, h);
    benchmark::DoNotOptimize(renderer->Capture());
  }
  state.counters["draw_calls"] = renderer->stats().drawCalls;
  state.counters["triangles"] = double(renderer->stats().triangles);
  list.Clear();
  SceneManager::Get().Unload();
}
BENCHMARK(BM_RenderSandbox)
    ->ArgName("effects")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The Game scene as a window would draw it at 1280x720, with the GL calls going nowhere. The
// time is the Render call's alone (the game's frame runs between, untimed).
void BM_GameRenderNullDriver(benchmark::State& state) {
  const bool ridden = state.range(0) != 0;
  Log::SetEcho(false);
  char dirTemplate[] = "/tmp/rs-render-bench-XXXXXX";
  const std::filesystem::path dir = mkdtemp(dirTemplate);
  Options o;
  o.headless = true;
  o.scene = "Game";
  o.dataDir = (dir / "data").string();
  o.seconds = 600.0;
  if (ridden) {
    std::ofstream(dir / "ride.txt") << "0.5 tap engineButton\n2.0 press forward\n";
    o.script = (dir / "ride.txt").string();
  }
  std::string error;
  std::unique_ptr<Renderer> renderer = Renderer::Create(&null_gl::Proc, true, error);
  if (!renderer) {
    state.SkipWithError(("no renderer: " + error).c_str());
    return;
  }
  long allocs = 0;
  {
    Session session(o);
    session.Start();
    // Draw lists are built as in a window; only the drawing is ours to call.
    session.loop().headless = false;
    Canvas::SetScreenSize(1280, 720);
    // 25 s: what a first sight uploads is on the GPU by then.
    for (int i = 0; i < 1500; ++i) {
      session.Step(1.0f / 60.0f);
      renderer->Render(*Scene::Active(), 1280, 720);
    }
    const int rebuildsBefore = Scene::Active()->GetService<StaticBatches>().rebuilds();
    for (auto _ : state) {
      session.Step(1.0f / 60.0f);
      const auto t0 = std::chrono::steady_clock::now();
      const long before = alloc_count::count;
      alloc_count::counting = true;
      renderer->Render(*Scene::Active(), 1280, 720);
      alloc_count::counting = false;
      allocs += alloc_count::count - before;
      state.SetIterationTime(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["draw_calls"] = renderer->stats().drawCalls;
    state.counters["triangles"] = double(renderer->stats().triangles);
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
    state.counters["static_rebuilds"] =
        double(Scene::Active()->GetService<StaticBatches>().rebuilds() - rebuildsBefore);
    session.Finish();
  }
  renderer.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GameRenderNullDriver)
    ->ArgName("ridden")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rs

BENCHMARK_MAIN();
