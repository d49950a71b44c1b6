#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio_fixture.h"
#include "platform/audio/synth/game_clips.h"

namespace rs {
namespace {

using testing_audio::AudioWorld;

TEST(GameClips, EveryClipHasItsLengthAndSoundsWithoutClipping) {
  const GameClips& c = GameClips::Get();
  struct Case {
    const char* name;
    const AudioClip* clip;
    float seconds;
    bool loops;
  };
  const Case cases[] = {
      {"bike engine", c.bikeEngine.get(), 1.0f, true},
      {"bike overrun", c.bikeOverrun.get(), 1.0f, true},
      {"bike idle", c.bikeIdle.get(), 1.0f, true},
      {"bike revving", c.bikeRevving.get(), 1.0f, true},
      {"car engine", c.carEngine.get(), 1.0f, true},
      {"starter", c.starter.get(), 0.8f, false},
      {"car starter", c.carStarter.get(), 0.8f, false},
      {"wind", c.wind.get(), 2.0f, true},
      {"skid", c.skid.get(), 1.0f, true},
      {"scrape", c.scrape.get(), 1.0f, true},
      {"impact", c.impact.get(), 0.4f, false},
      {"music", c.music.get(), 8.0f, true},
  };
  for (const Case& k : cases) {
    ASSERT_NE(k.clip, nullptr) << k.name;
    EXPECT_EQ(k.clip->name(), k.name);
    EXPECT_NEAR(k.clip->length(), k.seconds, 1e-4f) << k.name;
    const std::vector<float>& d = k.clip->data();
    double sum = 0.0, steps = 0.0;
    float peak = 0.0f;
    for (size_t i = 0; i < d.size(); ++i) {
      sum += double(d[i]) * d[i];
      peak = std::max(peak, std::fabs(d[i]));
      if (i) steps += std::fabs(d[i] - d[i - 1]);
    }
    EXPECT_LE(peak, 1.0f) << k.name;
    EXPECT_GT(std::sqrt(sum / double(d.size())), 0.05) << k.name << " is nearly silent";
    if (k.loops) {
      // The seam is no bigger a jump than the clip's usual sample-to-sample step (×4).
      const double usual = steps / double(d.size() - 1);
      EXPECT_LT(std::fabs(d.front() - d.back()), 4.0 * usual + 1e-3) << k.name;
    } else {
      EXPECT_LT(std::fabs(d.front()), 0.01f) << k.name;
      EXPECT_LT(std::fabs(d.back()), 0.01f) << k.name;
    }
  }
  EXPECT_EQ(&GameClips::Get(), &c);  // made once
}

TEST(GameClips, StarterWhinesThenCatches) {
  // The whine's energy sits above 150 Hz; after the catch the engine's 56 Hz note takes over.
  const AudioClip& s = *GameClips::Get().starter;
  auto band = [&](float from, float to, float hz) {
    double re = 0.0, im = 0.0;
    const int a = int(from * s.frequency()), b = int(to * s.frequency());
    for (int i = a; i < b; ++i) {
      const double ph = 2.0 * M_PI * hz * i / s.frequency();
      re += s.Sample(i, 0) * std::cos(ph);
      im += s.Sample(i, 0) * std::sin(ph);
    }
    return 2.0 * std::hypot(re, im) / (b - a);
  };
  EXPECT_GT(band(0.55f, 0.78f, 56.0f), 2.0 * band(0.1f, 0.4f, 56.0f));
}

TEST(GameClips, SkidSquealsAndChattersOverHiss) {
  // The squeal's strongest line lies in the tread's 600-1500 Hz band; the loudness over 10 ms
  // windows jumps about (stick-slip) instead of holding steady like a held tone.
  const AudioClip& s = *GameClips::Get().skid;
  const std::vector<float>& d = s.data();
  auto power = [&](double hz) {
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < d.size(); ++i) {
      const double ph = 2.0 * M_PI * hz * double(i) / s.frequency();
      re += d[i] * std::cos(ph);
      im += d[i] * std::sin(ph);
    }
    return re * re + im * im;
  };
  double best = 0.0, bestHz = 0.0;
  for (double hz = 100.0; hz < 5000.0; hz += 4.0)
    if (const double p = power(hz); p > best) best = p, bestHz = hz;
  EXPECT_GT(bestHz, 600.0);
  EXPECT_LT(bestHz, 1500.0);
  std::vector<double> loud;
  const size_t w = size_t(s.frequency() / 100);
  for (size_t i = 0; i + w <= d.size(); i += w) {
    double e = 0.0;
    for (size_t j = 0; j < w; ++j) e += double(d[i + j]) * d[i + j];
    loud.push_back(std::sqrt(e / double(w)));
  }
  double mean = 0.0, spread = 0.0;
  for (double v : loud) mean += v;
  mean /= double(loud.size());
  for (double v : loud) spread += (v - mean) * (v - mean);
  EXPECT_GT(std::sqrt(spread / double(loud.size())) / mean, 0.15);
}

TEST_F(AudioWorld, EngineLoopRevsWithPitch) {
  // The bike's note at pitch 1, 2 and 3: the strongest line of 4096 bins (5.9 Hz each at
  // 48 kHz) moves from the 56 Hz fundamental to 112 and 168 Hz.
  AudioSource* s = MakeSource(GameClips::Get().bikeEngine, true);
  s->Play();
  for (float pitch : {1.0f, 2.0f, 3.0f}) {
    s->SetPitch(pitch);
    Frames(20);
    std::vector<float> bins(4096);
    s->GetSpectrumData(bins.data(), 4096, 0, FFTWindow::BlackmanHarris);
    const int peak = int(std::max_element(bins.begin(), bins.end()) - bins.begin());
    const float hz = (peak + 0.5f) * 24000.0f / 4096.0f;
    EXPECT_NEAR(hz, 56.0f * pitch, 6.0f) << pitch;
  }
}

TEST_F(AudioWorld, MusicBassShakesTheLoudspeakerThroughTheLoop) {
  // Sampled every quarter beat over the 8 s loop: the 20-90 Hz band (bin 0 at 48 kHz) is
  // above the loudspeaker's 0.05 threshold most of the time.
  AudioSource* s = MakeSource(GameClips::Get().music, true);
  s->Play();
  Frame();
  int loud = 0, looks = 0;
  std::vector<float> bins(256);
  for (int i = 0; i < 64; ++i, ++looks) {
    Frames(7);  // 0.1167 s
    s->GetSpectrumData(bins.data(), 256, 0, FFTWindow::BlackmanHarris);
    loud += bins[0] >= 0.05f;
  }
  EXPECT_GT(loud, looks * 3 / 4);
}

}  // namespace
}  // namespace rs
