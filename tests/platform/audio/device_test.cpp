#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio_fixture.h"
#include "platform/audio/synth/game_clips.h"

namespace rs {
namespace {

// Runs under ALSOFT_DRIVERS=null (every test binary does): OpenAL's null output.
class OutputDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Log::Clear();
    Scene::SetActive(&scene_);
  }
  void TearDown() override {
    Scene::SetActive(nullptr);
    AudioDevice::OpenLoopback(48000);  // leave the other tests a known device
  }
  void PlayStarterThrough() {
    auto* s = scene_.CreateGameObject("starter")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->SetClip(GameClips::Get().starter);
    s->Play();
    int frames = 0;
    while (s->isPlaying() && frames < 200) {
      loop_.Frame(1.0f / 60.0f);
      ++frames;
    }
    // 0.8 s at 60 frames a second, counted from the frame after Play.
    EXPECT_EQ(frames, 49);
    EXPECT_FALSE(s->isPlaying());
  }
  FrameLoop loop_;
  Scene scene_{"audio"};
};

TEST_F(OutputDevice, NullOutputPlaysOnTheGamesClock) {
  AudioDevice& d = AudioDevice::OpenOutput();
  EXPECT_EQ(d.kind(), AudioDevice::Kind::Output);
  EXPECT_GT(AudioSettings::outputSampleRate(), 0);
  EXPECT_TRUE(Log::Lines().empty());
  PlayStarterThrough();
}

TEST_F(OutputDevice, APausedOutputHoldsItsSourcesUntilResumed) {
  // The null output mixes in real time on its own thread, so this test waits real time.
  AudioDevice& d = AudioDevice::OpenOutput();
  auto* s = scene_.CreateGameObject("engine")->AddComponent<AudioSource>();
  s->loop = true;
  s->SetClip(GameClips::Get().music);
  loop_.Frame(1.0f / 60.0f);
  ASSERT_TRUE(s->isPlaying());
  // Waits (up to 2 s, for a busy machine) until the mixer has played past `seconds`.
  auto playsPast = [&](float seconds) {
    for (int i = 0; i < 200 && s->devicePlaybackTime() <= seconds; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return s->devicePlaybackTime() > seconds;
  };
  ASSERT_TRUE(playsPast(0.05f));
  d.Pause();
  EXPECT_TRUE(d.paused());
  const float held = s->devicePlaybackTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(s->devicePlaybackTime(), held);
  d.Resume();
  EXPECT_FALSE(d.paused());
  EXPECT_TRUE(playsPast(held + 0.05f));
}

TEST_F(OutputDevice, AMissingDeviceFallsBackToSilenceWithOneWarning) {
  Log::SetEcho(false);
  AudioDevice& d = AudioDevice::OpenOutput("no such sound card");
  Log::SetEcho(true);
  EXPECT_EQ(d.kind(), AudioDevice::Kind::Silent);
  EXPECT_EQ(AudioSettings::outputSampleRate(), 48000);
  ASSERT_EQ(Log::Lines().size(), 1u);
  EXPECT_EQ(Log::Lines()[0].level, LogLevel::Warning);
  PlayStarterThrough();
  // The silent device mixes and discards, as the null output does: its sources move on.
  auto* loop = scene_.CreateGameObject("engine")->AddComponent<AudioSource>();
  loop->loop = true;
  loop->SetClip(GameClips::Get().bikeEngine);
  for (int i = 0; i < 31; ++i) loop_.Frame(1.0f / 60.0f);  // playOnAwake, then 0.5 s
  EXPECT_NEAR(loop->devicePlaybackTime(), 0.5f, 0.03f);
  EXPECT_EQ(Log::Lines().size(), 1u);  // nothing more was said
}

}  // namespace
}  // namespace rs
