// The spectrogram tool: a WAVE file read back as written, and a tone drawn where its frequency
// and its time put it, loud against the quiet around it.

#include "tools/spectrogram/spectrogram.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "platform/audio/wave_file.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

class SpectrogramTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("rs_spectrogram_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string File(const char* name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

// 1 s of a 1.25 kHz tone at half scale in both channels, then 1 s of silence.
WaveData ToneThenSilence(int rate) {
  WaveData w;
  w.sampleRate = rate;
  w.channels = 2;
  for (int i = 0; i < 2 * rate; ++i) {
    const float v =
        i < rate ? 0.5f * float(std::sin(2.0 * std::numbers::pi * 1250.0 * i / rate)) : 0.0f;
    w.samples.push_back(v);
    w.samples.push_back(v);
  }
  return w;
}

float Brightness(const RgbImage& img, int x, int y) {
  const uint8_t* p = img.at(x, y);
  return float(p[0]) + float(p[1]) + float(p[2]);
}

TEST_F(SpectrogramTool, AToneLightsItsRowWhileItSoundsAndNothingElse) {
  const WaveData written = ToneThenSilence(44100);
  std::string error;
  ASSERT_TRUE(WriteWave16(File("tone.wav"), written, error)) << error;
  WaveData read;
  ASSERT_TRUE(ReadWave(File("tone.wav"), read, error)) << error;
  EXPECT_EQ(read.sampleRate, 44100);
  EXPECT_EQ(read.channels, 2);
  ASSERT_EQ(read.samples.size(), written.samples.size());
  for (size_t i = 0; i < read.samples.size(); i += 997)
    EXPECT_NEAR(read.samples[i], written.samples[i], 1.0f / 32000.0f);

  SpectrogramOptions o;  // 0 - 4 kHz over 400 rows, 100 columns a second
  const RgbImage img = Spectrogram(read.Mono(), read.sampleRate, o);
  ASSERT_EQ(img.width, 200);
  ASSERT_EQ(img.height, o.height + kSpectrogramStripHeight);
  const int toneRow = kSpectrogramStripHeight + int(o.height * (1.0f - 1250.0f / o.maxHz));
  const int farRow = kSpectrogramStripHeight + int(o.height * (1.0f - 3200.0f / o.maxHz));
  // Mid-tone and mid-silence, away from the second's tick at column 100.
  EXPECT_GT(Brightness(img, 50, toneRow), 500.0f);
  EXPECT_LT(Brightness(img, 50, farRow), 60.0f);
  EXPECT_LT(Brightness(img, 150, toneRow), 60.0f);
  // The loudness strip stands tall over the tone and empty over the silence.
  EXPECT_GT(Brightness(img, 50, kSpectrogramStripHeight / 2), Brightness(img, 150, 2));
}

TEST_F(SpectrogramTool, FilesThatAreNotSoundSayWhyAndACutShortRecordingStillReads) {
  WaveData w;
  std::string error;
  EXPECT_FALSE(ReadWave(File("missing.wav"), w, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;

  std::ofstream(File("text.wav")) << "this is not a recording at all";
  EXPECT_FALSE(ReadWave(File("text.wav"), w, error));
  EXPECT_NE(error.find("not a WAVE"), std::string::npos) << error;

  // A writer killed mid-run leaves the data chunk's size at 0: the samples run to the end.
  ASSERT_TRUE(WriteWave16(File("cut.wav"), ToneThenSilence(8000), error)) << error;
  {
    std::fstream f(File("cut.wav"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(40);
    const char zero[4] = {0, 0, 0, 0};
    f.write(zero, 4);
  }
  ASSERT_TRUE(ReadWave(File("cut.wav"), w, error)) << error;
  EXPECT_EQ(w.frames(), 16000);

  // 12-bit samples are not a format the reader knows.
  std::string bytes;
  {
    std::ifstream in(File("cut.wav"), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  bytes[34] = 12;
  std::ofstream(File("odd.wav"), std::ios::binary) << bytes;
  EXPECT_FALSE(ReadWave(File("odd.wav"), w, error));
  EXPECT_NE(error.find("unsupported"), std::string::npos) << error;
}

}  // namespace
}  // namespace rs
