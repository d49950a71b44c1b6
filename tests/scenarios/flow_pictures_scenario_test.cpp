// The play scene's menus drawn in a small hidden window: a screenshot taken in drone mode
// lands in the pictures folder under its time-stamped name, with the drone's controls out of
// the picture and the game's name in it. With RS_SHOTS_DIR=DIR the pictures are kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "flow/game_manager.h"
#include "platform/gallery.h"
#include "platform/store.h"
#include "support/offscreen_shot.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

class FlowPictures : public testing_support::PicturedSessionTest {
 protected:
  static constexpr int kW = 640, kH = 360;
  FlowPictures() : PicturedSessionTest(kW, kH) {}
  void Configure(Options& o) override {
    o.width = kW;
    o.height = kH;
    o.extra["pictures-dir"] = (dir_ / "pictures").string();
  }
  bool StartSeated() const override { return false; }
  static bool Shown(const char* name) {
    GameObject* o = Scene::Active()->FindObject(name);
    return o && o->activeInHierarchy();
  }
};

TEST_F(FlowPictures, ADroneScreenshotLandsInThePicturesFolderUnderItsTime) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 8;
  t.tm_sec = 9;
  EXPECT_EQ(ScreenshotFileName(t), "Screenshot_2026-01-05_07-08-09.png");

  ASSERT_GT(shot_.Take("game").width, 0);  // the window the capture draws into
  KeyValueStore::Get().SetInt("HasDrone", 1);
  GameManager& game = *GameManager::instance;
  game.ToggleDrone();
  ASSERT_TRUE(game.inDrone);
  Run(0.2f);
  shot_.Take("drone-mode");
  game.SaveScreenshot();
  EXPECT_FALSE(Shown("droneController")) << "the drone's controls stay out of the picture";
  EXPECT_TRUE(Shown("gameIcon")) << "the game's name is in it";
  Step();
  const fs::path album = dir_ / "pictures" / kScreenshotAlbum;
  ASSERT_TRUE(fs::is_directory(album));
  std::vector<std::string> files;
  for (const auto& f : fs::directory_iterator(album)) files.push_back(f.path().filename().string());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(
      std::regex_match(files[0], std::regex(R"(Screenshot_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.png)")))
      << files[0];
  EXPECT_GT(fs::file_size(album / files[0]), 1000u);

  Run(1.0f);
  EXPECT_FALSE(Shown("droneController")) << "held back for 1.2 s of real time";
  Run(0.3f);
  EXPECT_TRUE(Shown("droneController"));
  EXPECT_TRUE(Shown("screenshotButton"));
  EXPECT_FALSE(Shown("gameIcon"));
  EXPECT_TRUE(game.inDrone);
  shot_.Close();
}

}  // namespace
}  // namespace rs
