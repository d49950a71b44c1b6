// The ad panel in a real window on Mesa: it covers the game with "Publicidade" and its
// countdown, closes on its button, and the game is back on screen afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ads/monetization_manager.h"
#include "app/session.h"
#include "app/window_loop.h"
#include "core/log.h"
#include "platform/frame.h"
#include "platform/rendering/image_compare.h"
#include "platform/time.h"

// Mesa leaks a little at exit; under the address sanitizer leak checks stay off here.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace rs {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320, kHeight = 180;

TEST(AdsWindow, PanelCoversTheGameCountsDownAndClosesOnItsButton) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string why;
  if (!WindowAvailable(why)) GTEST_SKIP() << "no window here: " << why;
  Log::SetEcho(false);
  const fs::path dir = fs::temp_directory_path() / ("rs-ads-window-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);

  Options o;
  o.scene = "Game";
  o.dataDir = (dir / "data").string();
  o.width = kWidth;
  o.height = kHeight;
  o.extra["ad-delay"] = "0.3";
  o.extra["ad-length"] = "1";
  o.script = (dir / "run.txt").string();
  o.dump = (dir / "end.json").string();
  // Asked at 0.5 s, on screen at 0.8 s, closable at 1.8 s, closed at 2.0 s.
  std::ofstream(o.script) << "0.45 screenshot " << (dir / "before.png").string() << "\n"
                          << "1.2 screenshot " << (dir / "ad.png").string() << "\n"
                          << "1.9 screenshot " << (dir / "closable.png").string() << "\n"
                          << "2.0 tap adCloseButton\n"
                          << "2.3 screenshot " << (dir / "after.png").string() << "\n"
                          << "2.4 quit\n";
  {
    Session s(o);
    ASSERT_EQ(s.Start(), 0);
    bool asked = false;
    s.loop().hooks.events.push_back([&asked] {
      if (asked || Time::realtimeSinceStartup < 0.5 || !MonetizationManager::instance) return;
      asked = true;
      MonetizationManager::instance->ShowInterstitialAd("SpawnMoreBike");
    });
    ASSERT_EQ(RunWindowed(s), 0);
    EXPECT_TRUE(asked);
  }
  const RgbImage before = LoadPng((dir / "before.png").string());
  const RgbImage ad = LoadPng((dir / "ad.png").string());
  const RgbImage closable = LoadPng((dir / "closable.png").string());
  const RgbImage after = LoadPng((dir / "after.png").string());
  ASSERT_EQ(ad.width, kWidth);
  ASSERT_EQ(after.width, kWidth);
  if (const char* keep = std::getenv("RS_ADS_SHOTS"))
    for (const char* name : {"before.png", "ad.png", "closable.png", "after.png"})
      fs::copy_file(dir / name, fs::path(keep) / name, fs::copy_options::overwrite_existing);

  const int all = kWidth * kHeight;
  // The panel is a dark full-screen sheet: nearly the whole picture is dark (whatever the
  // game showed before, much of it dark road or not) and a good part of it changed...
  int dark = 0;
  for (int y = 1; y < kHeight; y += 2)
    for (int x = 1; x < kWidth; x += 2) dark += Luma(ad, Vec2(float(x), float(y)), 0) < 40.0f;
  EXPECT_GT(dark, (all / 4) * 9 / 10);
  EXPECT_GT(DifferingPixels(before, ad, 0, 0, -1, -1, 40), all / 4);
  EXPECT_LT(Luma(ad, Vec2(20.0f, kHeight - 20.0f), 4), 40.0f);
  // ...with the bright title across the middle above the countdown.
  float brightest = 0.0f;
  for (int x = kWidth * 3 / 10; x < kWidth * 7 / 10; x += 2)
    brightest = std::max(brightest, Luma(ad, Vec2(x, kHeight * 0.4f), 1));
  EXPECT_GT(brightest, 120.0f) << "the title 'Publicidade'";
  // The close button comes up in the top right corner when the countdown has run out.
  const Vec2 closeButton(kWidth * 0.945f, kHeight * 0.096f);
  EXPECT_GT(std::abs(Luma(closable, closeButton, 2) - Luma(ad, closeButton, 2)), 40.0f);
  // Once closed, the game is what the player sees again.
  EXPECT_LT(DifferingPixels(before, after, 0, 0, -1, -1, 40), all / 5);
  Log::SetEcho(true);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace rs
