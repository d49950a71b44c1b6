// The listening check: the bike's engine loop recorded by OpenAL's wave writer at pitch 1, 2
// and 3, its volume rising with the revs as the bike's engine voice raises it (0.4 at idle,
// full when revving; resampling alone keeps the loudness), the files kept for a listen (and for
// `sox FILE -n stat`) in $RS_LISTEN_DIR, or the test's temporary folder. The driver is chosen
// before OpenAL starts, so this binary has this one test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/synth/game_clips.h"
#include "platform/audio/wave_file.h"
#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

// Left channel of a recording, or empty.
std::vector<float> ReadLeft(const fs::path& file, int* rate) {
  WaveData wave;
  std::string error;
  std::vector<float> left;
  if (!ReadWave(file.string(), wave, error)) {
    ADD_FAILURE() << error;
    return left;
  }
  *rate = wave.sampleRate;
  for (size_t i = 0; i < wave.samples.size(); i += size_t(wave.channels))
    left.push_back(wave.samples[i]);
  return left;
}

// The strongest frequency between lo and hi Hz (1 Hz steps) of s.
float StrongestHz(const std::vector<float>& s, int rate, float lo, float hi) {
  float best = lo, bestPower = -1.0f;
  for (float hz = lo; hz <= hi; hz += 1.0f) {
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
      const double ph = 2.0 * M_PI * hz * double(i) / rate;
      re += s[i] * std::cos(ph);
      im += s[i] * std::sin(ph);
    }
    const float power = float(re * re + im * im);
    if (power > bestPower) {
      bestPower = power;
      best = hz;
    }
  }
  return best;
}

TEST(ListeningCheck, EngineLoopRecordedAtPitchOneTwoThree) {
  const char* keep = std::getenv("RS_LISTEN_DIR");
  const fs::path dir =
      keep ? fs::path(keep)
           : fs::path(::testing::TempDir()) / ("rs_listen_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path current = dir / "recording.wav";
  {
    std::ofstream conf(dir / "wave.conf");
    conf << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\n"
            "sample-type = int16\n[wave]\nfile = "
         << current.string() << "\n";
  }
  setenv("ALSOFT_CONF", (dir / "wave.conf").c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);

  Time::Reset();
  FrameLoop loop;
  Scene scene("listen");
  Scene::SetActive(&scene);
  auto* engine = scene.CreateGameObject("engine")->AddComponent<AudioSource>();
  engine->playOnAwake = false;
  engine->loop = true;
  engine->SetClip(GameClips::Get().bikeEngine);

  std::vector<float> found;
  std::vector<double> rms;
  for (int pitch = 1; pitch <= 3; ++pitch) {
    ASSERT_EQ(AudioDevice::OpenOutput().kind(), AudioDevice::Kind::Output);
    engine->SetPitch(float(pitch));
    engine->SetVolume(0.4f + 0.3f * float(pitch - 1));
    engine->Play();
    // The wave writer mixes in real time: 1.5 s of frames at their own pace.
    for (int f = 0; f < 90; ++f) {
      loop.Frame(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    engine->Stop();
    AudioDevice::Close();  // the writer finishes the file
    const fs::path kept = dir / ("engine_pitch_" + std::to_string(pitch) + ".wav");
    fs::rename(current, kept);
    int rate = 0;
    std::vector<float> left = ReadLeft(kept, &rate);
    ASSERT_GT(left.size(), size_t(rate)) << kept;
    left.erase(left.begin(), left.begin() + rate / 5);  // past the start
    left.resize(size_t(rate));                          // one second
    found.push_back(StrongestHz(left, rate, 30.0f, 250.0f));
    double sum = 0.0;
    for (float v : left) sum += double(v) * v;
    rms.push_back(std::sqrt(sum / double(left.size())));
    std::printf("%s: strongest line %.0f Hz, RMS %.3f\n", kept.c_str(), found.back(), rms.back());
  }
  Scene::SetActive(nullptr);
  if (!keep) fs::remove_all(dir);
  // The fundamental rises with the pitch: 56, 112, 168 Hz; the loudness with the volume.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(found[size_t(i)], 56.0f * float(i + 1), 3.0f) << i;
  EXPECT_NEAR(rms[1] / rms[0], 0.7 / 0.4, 0.1);
  EXPECT_NEAR(rms[2] / rms[0], 1.0 / 0.4, 0.1);
}

}  // namespace
}  // namespace rs
