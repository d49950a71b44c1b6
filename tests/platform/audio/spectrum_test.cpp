#include <gtest/gtest.h>

#include <numeric>

#include "audio_fixture.h"
#include "platform/audio/spectrum.h"
#include "platform/audio/synth/game_clips.h"

namespace rs {
namespace {

using testing_audio::AudioWorld;

// The bins the town's loudspeaker watches for its bass (20 to 90 Hz of 256 bins).
std::pair<int, int> BassBins(int rate) {
  return {int(20.0f / (rate / 2.0f) * 256.0f), int(90.0f / (rate / 2.0f) * 256.0f)};
}

class SpectrumAt : public AudioWorld, public ::testing::WithParamInterface<int> {
 protected:
  SpectrumAt() : AudioWorld(GetParam()) {}
  std::vector<float> Spectrum(const AudioSource& s, int bins = 256) {
    std::vector<float> out(size_t(bins), -1.0f);
    s.GetSpectrumData(out.data(), bins, 0, FFTWindow::BlackmanHarris);
    return out;
  }
};

TEST_P(SpectrumAt, ASixtyHertzToneLandsInTheBassBins) {
  const int rate = GetParam();
  AudioSource* s = MakeSource(ToneClip(60.0f, 2.0f, 44100, 0.8f), true);
  s->Play();
  Frames(20);
  EXPECT_EQ(AudioSettings::outputSampleRate(), rate);
  const std::vector<float> bins = Spectrum(*s);
  const auto [first, last] = BassBins(rate);
  // 48 kHz: bins 0..0 (band width 93.75 Hz); 44.1 kHz: bins 0..1 (86.1 Hz).
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, rate == 48000 ? 0 : 1);
  const float bass = std::accumulate(bins.begin() + first, bins.begin() + last + 1, 0.0f);
  const float all = std::accumulate(bins.begin(), bins.end(), 0.0f);
  EXPECT_NEAR(bass, 0.8f, 0.05f);     // the tone's amplitude
  EXPECT_GT(bass, 0.97f * all);       // and almost nothing elsewhere
  EXPECT_NEAR(bins[0], 0.8f, 0.05f);  // 60 Hz sits in bin 0 at both rates
}

TEST_P(SpectrumAt, PitchAndVolumeMoveTheLines) {
  const int rate = GetParam();
  // Heard at pitch 2 in the middle of bin 93 of 1024 (about 2 kHz).
  const float heardHz = 93.5f * rate / 2048.0f;
  AudioSource* s = MakeSource(ToneClip(heardHz / 2.0f, 2.0f, 44100, 1.0f), true);
  s->SetVolume(0.5f);
  s->SetPitch(2.0f);
  s->Play();
  Frames(10);
  const std::vector<float> bins = Spectrum(*s, 1024);
  const int peak = int(std::max_element(bins.begin(), bins.end()) - bins.begin());
  EXPECT_EQ(peak, 93);
  EXPECT_NEAR(bins[size_t(peak)], 0.5f, 0.05f);
}

TEST_P(SpectrumAt, SilenceNoClipAndStoppedSourcesReadZero) {
  auto silence = AudioClip::Create("silence", std::vector<float>(44100, 0.0f), 44100, 1);
  AudioSource* quiet = MakeSource(silence, true);
  AudioSource* none = MakeSource(nullptr, true);
  AudioSource* stopped = MakeSource(ToneClip(60.0f, 1.0f), true);
  quiet->Play();
  none->Play();
  Frames(5);
  for (const AudioSource* s : {quiet, none, stopped}) {
    const std::vector<float> bins = Spectrum(*s);
    EXPECT_TRUE(std::all_of(bins.begin(), bins.end(), [](float b) { return b == 0.0f; }));
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, SpectrumAt, ::testing::Values(48000, 44100));

TEST_F(AudioWorld, SpectrumStartsFromSilenceBeforeAOneShotBegan) {
  // Just after Play, the window reaches back before the clip's start: that part is silence,
  // so a one-shot's first spectrum is weaker than its later ones. A loop wraps instead.
  AudioSource* once = MakeSource(ToneClip(60.0f, 2.0f, 48000, 0.8f));
  AudioSource* looped = MakeSource(ToneClip(60.0f, 2.0f, 48000, 0.8f), true);
  once->Play();
  looped->Play();
  Frames(2);  // 1/60 s played
  std::vector<float> a(256), b(256);
  once->GetSpectrumData(a.data(), 256, 0, FFTWindow::BlackmanHarris);
  looped->GetSpectrumData(b.data(), 256, 0, FFTWindow::BlackmanHarris);
  EXPECT_LT(a[0], 0.1f);
  EXPECT_NEAR(b[0], 0.8f, 0.05f);
}

TEST_F(AudioWorld, BadSpectrumRequestsReadZeroWithOneError) {
  Log::SetEcho(false);
  AudioSource* s = MakeSource(ToneClip(60.0f, 1.0f), true);
  s->Play();
  Frames(3);
  std::vector<float> out(8192, -1.0f);
  s->GetSpectrumData(out.data(), 32, 0, FFTWindow::BlackmanHarris);  // too few bins
  EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 32, [](float b) { return b == 0.0f; }));
  s->GetSpectrumData(out.data(), 256, 2, FFTWindow::BlackmanHarris);  // no third channel
  s->GetSpectrumData(nullptr, 256, 0, FFTWindow::BlackmanHarris);
  int errors = 0;
  for (const LogLine& l : Log::Lines()) errors += l.level == LogLevel::Error;
  EXPECT_EQ(errors, 1);  // said once, not every frame
  Log::SetEcho(true);
}

TEST(Spectrum, WindowsTaperToTheEdges) {
  for (FFTWindow w :
       {FFTWindow::Triangle, FFTWindow::Hanning, FFTWindow::Blackman, FFTWindow::BlackmanHarris}) {
    EXPECT_NEAR(WindowWeight(w, 0, 512), 0.0f, 1e-4f);
    EXPECT_NEAR(WindowWeight(w, 511, 512), 0.0f, 1e-4f);
  }
  EXPECT_NEAR(WindowWeight(FFTWindow::BlackmanHarris, 256, 513), 1.0f, 1e-5f);
  EXPECT_NEAR(WindowWeight(FFTWindow::Hamming, 0, 512), 0.08f, 1e-5f);
  EXPECT_EQ(WindowWeight(FFTWindow::Rectangular, 7, 512), 1.0f);
}

}  // namespace
}  // namespace rs
