#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "platform/audio/audio_scene.h"

namespace rs {
namespace {

using testing_audio::AudioWorld;
using testing_audio::Stereo;

// Zero crossings per second of the left channel: twice the frequency of a pure tone.
double CrossingsPerSecond(const Stereo& s, int rate) {
  int crossings = 0;
  for (size_t i = 2; i < s.samples.size(); i += 2)
    if ((s.samples[i - 2] < 0.0f) != (s.samples[i] < 0.0f)) ++crossings;
  return crossings / (double(s.samples.size() / 2) / rate);
}

TEST(AudioClip, RejectsDataThatCannotBeAClip) {
  struct Case {
    const char* what;
    std::vector<float> data;
    int rate, channels;
  };
  const Case cases[] = {
      {"no samples", {}, 48000, 1},
      {"half a stereo frame", {0.1f, 0.2f, 0.3f}, 48000, 2},
      {"three channels", {0, 0, 0}, 48000, 3},
      {"no channels", {0, 0}, 48000, 0},
      {"rate too low", {0, 0}, 4000, 1},
      {"rate too high", {0, 0}, 384000, 1},
  };
  Log::SetEcho(false);
  for (const Case& c : cases) {
    Log::Clear();
    EXPECT_EQ(AudioClip::Create(c.what, c.data, c.rate, c.channels), nullptr) << c.what;
    ASSERT_EQ(Log::Lines().size(), 1u) << c.what;
    EXPECT_EQ(Log::Lines()[0].level, LogLevel::Error);
    EXPECT_NE(Log::Lines()[0].text.find(c.what), std::string::npos) << Log::Lines()[0].text;
  }
  Log::SetEcho(true);
}

TEST(AudioClip, LengthIsFramesOverRate) {
  auto stereo = AudioClip::Create("s", std::vector<float>(2 * 22050, 0.0f), 44100, 2);
  ASSERT_TRUE(stereo);
  EXPECT_EQ(stereo->samples(), 22050);
  EXPECT_FLOAT_EQ(stereo->length(), 0.5f);
  // Samples that are not numbers would poison the mixer; they become silence.
  auto bad = AudioClip::Create("nan", {0.5f, std::nanf(""), INFINITY}, 8000, 1);
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->data(), (std::vector<float>{0.5f, 0.0f, 0.0f}));
}

TEST_F(AudioWorld, PlayStopAndIsPlaying) {
  AudioSource* s = MakeSource(ToneClip(440.0f, 2.0f), true);
  Frames(3);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_LT(Frame().Rms(), 1e-6);

  s->Play();
  EXPECT_TRUE(s->isPlaying());
  Frame();  // starts sounding at the end of this frame
  Stereo heard = Frames(10);
  // A 0.5 sine (RMS 0.35), centred (2D): OpenAL pans it equally to both channels.
  EXPECT_GT(heard.Rms(0), 0.15);
  EXPECT_NEAR(heard.Rms(0), heard.Rms(1), 1e-3);

  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  Frame();
  EXPECT_LT(Frame().Rms(), 1e-4);

  // Without a clip Play does nothing.
  AudioSource* empty = MakeSource(nullptr);
  empty->Play();
  EXPECT_FALSE(empty->isPlaying());
  // Changing the clip stops the source.
  s->Play();
  s->SetClip(ToneClip(220.0f, 1.0f));
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioWorld, OneShotStopsAfterItsLength) {
  // 0.5 s at 60 frames a second: the clock runs from the frame after Play, so the source is
  // still playing after 30 frames (0.4833 s counted) and done after 31 (0.5 s).
  AudioSource* s = MakeSource(ToneClip(300.0f, 0.5f));
  s->Play();
  Frames(30);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 29.0f / 60.0f, 1e-4);
  Frame();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  Frame();
  EXPECT_LT(Frame().Rms(), 1e-4);  // and the mixer has stopped too

  // A looping source keeps going and wraps.
  AudioSource* l = MakeSource(ToneClip(300.0f, 0.5f), true);
  l->Play();
  Frames(46);  // 45 frames counted: 0.75 s, 0.25 s into the second pass
  EXPECT_TRUE(l->isPlaying());
  EXPECT_NEAR(l->time(), 0.25f, 1e-4);
}

TEST_F(AudioWorld, PitchSetsThePlayRate) {
  struct Case {
    float pitch;
    double toneHz;  // what a 200 Hz clip sounds at
  };
  for (const Case c : {Case{1.0f, 200.0}, Case{2.0f, 400.0}, Case{0.5f, 100.0}}) {
    AudioSource* s = MakeSource(ToneClip(200.0f, 8.0f), true);
    s->SetPitch(c.pitch);
    s->Play();
    Frame();
    Stereo heard = Frames(60);  // 1 s
    // The game's clock and the mixer's both move pitch × real time.
    EXPECT_NEAR(s->time(), c.pitch * 1.0f, 1e-3) << c.pitch;
    // The mixer began in Play's frame, the game's clock the frame after: one frame apart.
    EXPECT_NEAR(s->devicePlaybackTime(), c.pitch * 61.0f / 60.0f, 0.005) << c.pitch;
    EXPECT_NEAR(CrossingsPerSecond(heard, rate_) / 2.0, c.toneHz, c.toneHz * 0.02) << c.pitch;
    s->Stop();
  }
}

TEST_F(AudioWorld, VolumeAndPitchAreClampedToWhatTheDevicePlays) {
  AudioSource* s = MakeSource(ToneClip(200.0f, 1.0f));
  const struct {
    float set, volume, pitch;
  } cases[] = {{1.2f, 1.0f, 1.2f},
               {-0.5f, 0.0f, 0.0f},
               {50.0f, 1.0f, AudioSource::kMaxPitch},
               {NAN, 0.0f, 1.0f}};
  for (const auto& c : cases) {
    s->SetVolume(c.set);
    s->SetPitch(c.set);
    EXPECT_EQ(s->volume(), c.volume) << c.set;
    EXPECT_EQ(s->pitch(), c.pitch) << c.set;
  }
  // 1.2 plays as 1: the same loudness as 1.
  s->loop = true;
  s->SetPitch(1.0f);
  s->SetVolume(1.2f);
  s->Play();
  Frame();
  const double loud = Frames(6).Rms();
  s->SetVolume(0.25f);
  Frame();
  EXPECT_NEAR(Frames(6).Rms(), 0.25 * loud, 0.02 * loud);
}

TEST_F(AudioWorld, GlobalVolumeMutesEverythingAndRestores) {
  AudioSource* a = MakeSource(ToneClip(200.0f, 4.0f), true);
  AudioSource* b = MakeSource(ToneClip(330.0f, 4.0f), true);
  a->Play();
  b->Play();
  Frame();
  const double before = Frames(6).Rms();
  ASSERT_GT(before, 0.1);

  AudioListener::volume = 0.0f;
  Frame();  // the gain glides to 0 within a few milliseconds
  EXPECT_LT(Frames(6).Rms(), 1e-5);
  EXPECT_TRUE(a->isPlaying());  // muted, not stopped: the clocks run on
  EXPECT_NEAR(a->time(), 13.0f / 60.0f, 1e-4);

  AudioListener::volume = 1.0f;
  Frame();
  EXPECT_NEAR(Frames(6).Rms(), before, 0.1 * before);
}

TEST_F(AudioWorld, ThreeDSourcesPanAndFallOffFromTheListener) {
  auto* listener = scene_.CreateGameObject("camera")->AddComponent<AudioListener>();
  AudioSource* s = MakeSource(ToneClip(200.0f, 4.0f), true);
  s->spatialBlend = 1.0f;
  s->minDistance = 2.0f;
  s->transform()->SetPosition({4.0f, 0.0f, 0.0f});  // 4 m to the right: half volume
  s->Play();
  Frame();
  Stereo right = Frames(6);
  EXPECT_GT(right.Rms(1), 2.0 * right.Rms(0));

  // Half 2D: still to the right, less so.
  s->spatialBlend = 0.5f;
  Frame();
  Stereo half = Frames(6);
  EXPECT_GT(half.Rms(1), 1.1 * half.Rms(0));
  EXPECT_LT(half.Rms(1) / half.Rms(0), 0.8 * right.Rms(1) / right.Rms(0));
  s->spatialBlend = 1.0f;

  // Turning the listener round puts the source on the left.
  listener->transform()->SetRotation(glm::angleAxis(glm::pi<float>(), Vec3(0, 1, 0)));
  Frame();
  Stereo left = Frames(6);
  EXPECT_GT(left.Rms(0), 2.0 * left.Rms(1));

  // Straight ahead at 4 m with minDistance 2: half of what the same source plays at 1 m.
  listener->transform()->SetRotation(kIdentity);
  s->transform()->SetPosition({0.0f, 0.0f, 4.0f});
  Frame();
  const double far = Frames(6).Rms();
  s->transform()->SetPosition({0.0f, 0.0f, 1.0f});
  Frame();
  const double near = Frames(6).Rms();
  EXPECT_NEAR(far / near, 0.5, 0.03);
  // 2D: the same anywhere.
  s->spatialBlend = 0.0f;
  s->transform()->SetPosition({100.0f, 0.0f, 0.0f});
  Frame();
  Stereo flat = Frames(6);
  EXPECT_NEAR(flat.Rms(0), flat.Rms(1), 1e-3);
  EXPECT_NEAR(flat.Rms(), near, 0.03 * near);
}

TEST_F(AudioWorld, WithoutAListenerTheFallbackTransformHears) {
  GameObject* camera = scene_.CreateGameObject("camera");
  AudioScene::listenerFallback = [camera]() -> const Transform* { return camera->transform(); };
  AudioSource* s = MakeSource(ToneClip(200.0f, 4.0f), true);
  s->spatialBlend = 1.0f;
  s->transform()->SetPosition({-3.0f, 0.0f, 0.0f});
  s->Play();
  camera->transform()->SetPosition({-6.0f, 0.0f, 0.0f});  // the source is 3 m to its right
  Frame();
  Stereo heard = Frames(6);
  AudioScene::listenerFallback = nullptr;
  EXPECT_GT(heard.Rms(1), 2.0 * heard.Rms(0));
}

TEST_F(AudioWorld, PlayOnAwakeStartsAtTheEndOfTheEnablingFrame) {
  auto* on = scene_.CreateGameObject("music")->AddComponent<AudioSource>();
  on->SetClip(ToneClip(100.0f, 1.0f));  // set after AddComponent, as scene builders do
  auto* off = scene_.CreateGameObject("engine")->AddComponent<AudioSource>();
  off->playOnAwake = false;
  off->SetClip(ToneClip(100.0f, 1.0f));
  Frame();
  EXPECT_TRUE(on->isPlaying());
  EXPECT_FALSE(off->isPlaying());

  // Deactivating stops; activating again plays again.
  on->gameObject()->SetActive(false);
  EXPECT_FALSE(on->isPlaying());
  Frame();
  EXPECT_FALSE(on->isPlaying());
  on->gameObject()->SetActive(true);
  Frame();
  EXPECT_TRUE(on->isPlaying());
}

TEST_F(AudioWorld, ClonesCopyTheSettingsAndStartSilent) {
  AudioSource* s = MakeSource(ToneClip(100.0f, 1.0f), true);
  s->SetPitch(1.5f);
  s->SetVolume(0.3f);
  s->spatialBlend = 1.0f;
  s->minDistance = 2.0f;
  s->maxDistance = 40.0f;
  s->playOnAwake = false;
  s->Play();
  Frame();
  GameObject* copy = scene_.Instantiate(s->gameObject());
  auto* c = copy->GetComponent<AudioSource>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->clip(), s->clip());
  EXPECT_EQ(c->pitch(), 1.5f);
  EXPECT_EQ(c->volume(), 0.3f);
  EXPECT_TRUE(c->loop);
  EXPECT_EQ(c->spatialBlend, 1.0f);
  EXPECT_EQ(c->minDistance, 2.0f);
  EXPECT_EQ(c->maxDistance, 40.0f);
  EXPECT_FALSE(c->playOnAwake);
  EXPECT_FALSE(c->isPlaying());
  EXPECT_EQ(c->time(), 0.0f);
  // The clone has a mixer source of its own: playing it does not restart the original.
  c->Play();
  Frames(5);
  EXPECT_NEAR(s->time(), 1.5f * 5.0f / 60.0f, 1e-4);
  EXPECT_NEAR(c->time(), 1.5f * 4.0f / 60.0f, 1e-4);
  // Destroying the playing original leaves the clone playing.
  scene_.Destroy(s->gameObject());
  Frame();
  EXPECT_TRUE(c->isPlaying());
  EXPECT_GT(Frames(3).Rms(), 0.01);
}

TEST_F(AudioWorld, ASourceKeepsPlayingAcrossAReopenedDevice) {
  AudioSource* s = MakeSource(ToneClip(200.0f, 4.0f), true);
  s->Play();
  Frames(10);
  AudioDevice::OpenLoopback(rate_);  // sources and buffers of the old device are gone
  Frame();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_GT(Frames(6).Rms(), 0.1);
  EXPECT_NEAR(s->devicePlaybackTime(), s->time(), 0.03);
}

TEST_F(AudioWorld, SetTimeSeeksTheMixerToo) {
  AudioSource* s = MakeSource(ToneClip(200.0f, 4.0f), true);
  s->Play();
  Frames(3);
  s->SetTime(3.0f);
  Frame();
  EXPECT_NEAR(s->devicePlaybackTime(), 3.0f + 1.0f / 60.0f, 0.03);
  s->SetTime(99.0f);  // clamped inside the clip
  EXPECT_LT(s->time(), 4.0f);
  EXPECT_GT(s->time(), 3.99f);
}

}  // namespace
}  // namespace rs
