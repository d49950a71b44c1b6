// The frame loop's own cost: a scene of components that do almost nothing, so what is
// measured is the dispatch of callbacks, fixed steps and routines.
#include <benchmark/benchmark.h>

#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace {

struct Busy : rs::Component {
  int n = 0;
  void FixedUpdate() override { ++n; }
  void Update() override { ++n; }
  void LateUpdate() override { ++n; }
};

void BM_FramePer1000Components(benchmark::State& state) {
  rs::Time::Reset();
  rs::FrameLoop loop;
  rs::Scene scene("Bench");
  rs::Scene::SetActive(&scene);
  const int count = int(state.range(0));
  for (int i = 0; i < count / 10; ++i) {
    rs::GameObject* parent = scene.CreateGameObject("obj");
    for (int j = 0; j < 10; ++j) parent->AddComponent<Busy>();
  }
  for (auto _ : state) loop.Frame(1.0f / 60.0f);
  state.counters["components"] = count;
  rs::Scene::SetActive(nullptr);
}
BENCHMARK(BM_FramePer1000Components)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
