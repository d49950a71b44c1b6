// The whole windowed run of the game on Mesa: the window loop renders the sandbox, and the
// script's screenshot and the --screenshot option write pictures of it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/session.h"
#include "app/window_loop.h"
#include "core/log.h"
#include "platform/audio/audio_device.h"
#include "platform/frame.h"
#include "platform/rendering.h"
#include "platform/rendering/image_compare.h"
#include "support/temp_dir_test.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320, kHeight = 180;

class WindowRunTest : public testing_support::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
    QualitySettings::Reset();
  }
  Options SandboxOptions() {
    Options o;
    o.scene = "Sandbox";
    o.dataDir = (dir_ / "data").string();
    o.width = kWidth;
    o.height = kHeight;
    return o;
  }
};

// The whole windowed run: the window loop renders, the script's screenshot and the
// --screenshot option write PNGs of the picture, and a bad path is an error, not a crash.
TEST_F(WindowRunTest, WindowedRunSavesScreenshots) {
  Options o = SandboxOptions();
  o.seconds.reset();
  o.script = (dir_ / "run.txt").string();
  const std::string shot = (dir_ / "script.png").string();
  std::ofstream(o.script) << "0.05 screenshot " << shot << "\n0.1 quit\n";
  o.screenshot = (dir_ / "last.png").string();
  o.dump = (dir_ / "dump.json").string();
  {
    Session s(o);
    ASSERT_EQ(s.Start(), 0);
    EXPECT_EQ(RunWindowed(s), 0);
  }
  // The dump tells what the last frame cost to draw.
  const nlohmann::json dump = nlohmann::json::parse(std::ifstream(o.dump));
  EXPECT_TRUE(dump["rendering"]["rendered"].get<bool>());
  EXPECT_GT(dump["rendering"]["drawCalls"].get<int>(), 0);
  EXPECT_GT(dump["rendering"]["triangles"].get<int>(), 1000);
  EXPECT_EQ(dump["rendering"]["shadows"], "hard");
  o.dump.clear();
  const RgbImage a = LoadPng(shot), b = LoadPng(o.screenshot);
  ASSERT_EQ(a.width, kWidth);
  ASSERT_EQ(a.height, kHeight);
  ASSERT_EQ(b.width, kWidth);
  EXPECT_LT(DifferingPixels(a, b, 0, 0, -1, -1, 40), kWidth * kHeight / 10)
      << "both show the same scene";

  o.screenshot = (dir_ / "no-such-dir" / "x.png").string();
  std::ofstream(o.script) << "0.05 screenshot " << (dir_ / "nowhere" / "y.png").string() << "\n";
  Session s(o);
  ASSERT_EQ(s.Start(), 0);
  EXPECT_NE(RunWindowed(s), 0) << "a screenshot that cannot be written fails the run";
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
}

TEST_F(WindowRunTest, HeadlessScriptScreenshotIsAnError) {
  Options o = SandboxOptions();
  o.headless = true;
  o.script = (dir_ / "run.txt").string();
  std::ofstream(o.script) << "0.05 screenshot " << (dir_ / "x.png").string() << "\n";
  Session s(o);
  ASSERT_EQ(s.Start(), 0);
  while (s.Step(o.frameDt)) {
  }
  EXPECT_EQ(s.Finish(), 2) << "a headless run has no picture to save";
  EXPECT_FALSE(fs::exists(dir_ / "x.png"));
}

// A phone sending the game to the background stops its sound, and bringing it back restarts
// it, through the window's application events.
TEST_F(WindowRunTest, SoundPausesInTheBackgroundAndResumesInFront) {
  Options o = SandboxOptions();
  o.seconds.reset();
  o.script = (dir_ / "run.txt").string();
  std::ofstream(o.script) << "0.3 quit\n";
  bool pausedInBackground = false, playingInFront = false;
  {
    Session s(o);
    ASSERT_EQ(s.Start(), 0);
    int frame = 0;
    s.loop().hooks.events.push_back([&] {
      SDL_Event e{};
      if (++frame == 3) {
        e.type = SDL_APP_WILLENTERBACKGROUND;
        SDL_PushEvent(&e);
      } else if (frame == 6) {
        pausedInBackground = AudioDevice::Get().paused();
        e.type = SDL_APP_DIDENTERFOREGROUND;
        SDL_PushEvent(&e);
      } else if (frame == 9) {
        playingInFront = !AudioDevice::Get().paused();
      }
    });
    EXPECT_EQ(RunWindowed(s), 0);
  }
  EXPECT_TRUE(pausedInBackground);
  EXPECT_TRUE(playingInFront);
}

}  // namespace
}  // namespace rs
