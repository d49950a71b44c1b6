// Static batching: a scene of 1,000 boxes in 8 materials must draw in at most 16 calls (8
// into the shadow map and 8 into the picture). Measured twice: the gathering of the frame
// (no GL), and whole frames rendered by Mesa at a small size when a GL context can be made
// (SDL_VIDEODRIVER=offscreen is used when there is no display). Then the sandbox's cost.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/scenes.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui_draw.h"
#include "platform/window/window.h"
#include "world/game_scene.h"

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

}  // namespace
}  // namespace rs

BENCHMARK_MAIN();
