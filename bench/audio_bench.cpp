// Audio: one frame of the scene's audio service with a town's worth of playing sources, and
// one 256-bin spectrum read of a playing engine, both on a loopback device.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/synth/game_clips.h"
#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace {

using namespace rs;

// Both benchmarks build one of these first: it resets time, opens the 48000 Hz loopback device and
// makes its scene the active one, all before a source is created.
struct AudioBenchWorld {
  Scene scene{"audio-bench"};
  FrameLoop loop;
  AudioBenchWorld() {
    Time::Reset();
    AudioDevice::OpenLoopback(48000);
    Scene::SetActive(&scene);
  }
  // The destructor body runs before the members are destroyed, so the active scene is cleared
  // while `scene` still exists.
  ~AudioBenchWorld() { Scene::SetActive(nullptr); }
  AudioSource* Source(const std::shared_ptr<const AudioClip>& clip, float x) {
    GameObject* obj = scene.CreateGameObject("source");
    obj->transform()->SetPosition(Vec3(x, 0.0f, 5.0f));
    auto* s = obj->AddComponent<AudioSource>();
    // Play() below is the explicit start; looping keeps the clip from running out however many
    // iterations are timed.
    s->playOnAwake = false;
    s->loop = true;
    s->SetClip(clip);
    s->Play();
    return s;
  }
};

void BM_AudioFrameWithFortySources(benchmark::State& state) {
  AudioBenchWorld world;
  const GameClips& clips = GameClips::Get();
  world.scene.CreateGameObject("listener")->AddComponent<AudioListener>();
  // Even i takes the bike engine and odd i the car's, 20 of each, at x = 0 to 39.
  for (int i = 0; i < 40; ++i) world.Source(i % 2 ? clips.carEngine : clips.bikeEngine, float(i));
  world.Source(clips.music, 0.0f);
  // Two floats for each of 800 sample frames; 800 / 48000 is 1/60 s, matching the loop's step.
  std::vector<float> mix(2 * 800);
  for (auto _ : state) {
    world.loop.Frame(1.0f / 60.0f);
    AudioDevice::Get().Render(mix.data(), 800);
    benchmark::DoNotOptimize(mix.data());
  }
}
BENCHMARK(BM_AudioFrameWithFortySources)->Unit(benchmark::kMicrosecond);

void BM_Spectrum256Bins(benchmark::State& state) {
  AudioBenchWorld world;
  AudioSource* engine = world.Source(GameClips::Get().bikeEngine, 0.0f);
  // One untimed frame after Play(); the timed loop then steps neither scene nor device, leaving
  // only the read.
  world.loop.Frame(1.0f / 60.0f);
  std::vector<float> bins(256);
  for (auto _ : state) {
    engine->GetSpectrumData(bins.data(), 256, 0, FFTWindow::BlackmanHarris);
    benchmark::DoNotOptimize(bins.data());
  }
}
BENCHMARK(BM_Spectrum256Bins)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
