#pragma once
// A small scene on an OpenAL loopback device: each frame of the game is followed by the
// mixer rendering the same span, so what the sources play can be measured sample by sample.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/log.h"
#include "platform/audio.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/synth/synth.h"
#include "platform/engine_state.h"
#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace rs::testing_audio {

struct Stereo {
  std::vector<float> samples;  // interleaved left, right
  double Rms(int channel) const {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = size_t(channel); i < samples.size(); i += 2, ++n)
      sum += double(samples[i]) * samples[i];
    return n ? std::sqrt(sum / double(n)) : 0.0;
  }
  double Rms() const { return std::sqrt(0.5 * (Rms(0) * Rms(0) + Rms(1) * Rms(1))); }
};

class AudioWorld : public ::testing::Test {
 protected:
  explicit AudioWorld(int rate = 48000) : rate_(rate) {}
  void SetUp() override {
    EngineState::ResetAll();  // the clocks, and the listener's volume whole
    Log::Clear();
    ASSERT_EQ(AudioDevice::OpenLoopback(rate_).kind(), AudioDevice::Kind::Loopback);
    Scene::SetActive(&scene_);
  }
  void TearDown() override {
    Scene::SetActive(nullptr);
    EngineState::ResetAll();
  }

  // A source on a new object, silent until played (playOnAwake off).
  AudioSource* MakeSource(std::shared_ptr<const AudioClip> clip, bool loop = false) {
    auto* s = scene_.CreateGameObject("source")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->loop = loop;
    s->SetClip(std::move(clip));
    return s;
  }
  static std::shared_ptr<const AudioClip> ToneClip(float hz, float seconds, int rate = 48000,
                                                   float amplitude = 0.5f) {
    return AudioClip::Create("tone", synth::Tone(hz, seconds, rate, amplitude), rate, 1);
  }

  // One game frame of dt, then the mixer renders the same span.
  Stereo Frame(float dt = 1.0f / 60.0f) {
    loop_.Frame(dt);
    return Render(dt);
  }
  Stereo Frames(int count, float dt = 1.0f / 60.0f) {
    Stereo all;
    for (int i = 0; i < count; ++i) {
      Stereo one = Frame(dt);
      all.samples.insert(all.samples.end(), one.samples.begin(), one.samples.end());
    }
    return all;
  }
  Stereo Render(float seconds) {
    debt_ += double(seconds) * rate_;
    const int frames = int(debt_);
    debt_ -= frames;
    Stereo out;
    out.samples.assign(size_t(frames) * 2, 0.0f);
    if (frames > 0) AudioDevice::Get().Render(out.samples.data(), frames);
    return out;
  }

  int rate_;
  double debt_ = 0.0;
  FrameLoop loop_;
  Scene scene_{"audio"};
};

}  // namespace rs::testing_audio
