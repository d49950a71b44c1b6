// The settings panel and the loading panel as the player sees them over the town, drawn in a
// small hidden window. With RS_SHOTS_DIR=DIR the pictures are kept for eyes.

#include <gtest/gtest.h>

#include "flow/config_menu.h"
#include "flow/game_manager.h"
#include "flow/loading.h"
#include "platform/ui.h"
#include "platform/ui_draw.h"
#include "support/offscreen_shot.h"
#include "world/prefabs/flow/loading_panel.h"

namespace rs {
namespace {

class FlowPanelPictures : public testing_support::PicturedSessionTest {
 protected:
  static constexpr int kW = 960, kH = 540;
  FlowPanelPictures() : PicturedSessionTest(kW, kH) {}
  void Configure(Options& o) override {
    o.width = kW;  // the interface is laid out for the pictures' size
    o.height = kH;
  }
  bool StartSeated() const override { return false; }

  static GameObject* Named(const std::string& name) {
    for (GameObject* o : Scene::Active()->objects())
      if (o->name() == name) return o;
    return nullptr;
  }
  // The colour at a point of a named object's rectangle ((0, 0) its top-left corner, (1, 1)
  // the bottom-right), in the picture.
  static Vec3 ColourAt(const RgbImage& img, const std::string& name, Vec2 at = Vec2(0.5f)) {
    const UiRect r = Named(name)->GetComponent<RectTransform>()->screenRect();
    const int x = int(r.x + r.w * at.x), y = int(r.y + r.h * at.y);
    const uint8_t* p = img.at(x, y);
    return Vec3(p[0], p[1], p[2]) / 255.0f;
  }
  // Opens the pause menu and its settings, as a player taps them, and waits out their fades.
  void OpenSettings() {
    Named("pauseButton")->GetComponent<Button>()->Click();
    Run(0.3f);
    Named("settingsButton")->GetComponent<Button>()->Click();
    Run(0.3f);
  }
  // Chooses an option in the settings, applies it and goes back to the game.
  void Choose(const std::string& option) {
    OpenSettings();
    Named(option)->GetComponent<Toggle>()->OnPointerClick({});
    Named("applySettingsButton")->GetComponent<Button>()->Click();
    Named("closeSettingsButton")->GetComponent<Button>()->Click();
    Run(0.3f);
    Named("resumeButton")->GetComponent<Button>()->Click();
    Run(0.3f);
  }
  // Pixels that differ by more than a little between two pictures of one size.
  static int Differing(const RgbImage& a, const RgbImage& b) {
    int n = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
      int d = 0;
      for (int k = 0; k < 3; ++k) d += std::abs(int(a.rgb[i + k]) - int(b.rgb[i + k]));
      n += d > 12;
    }
    return n;
  }
  // The accent that marks a chosen option and a filled bar: a warm yellow.
  static bool Accent(Vec3 c) { return c.r > 0.8f && c.g > 0.5f && c.b < 0.35f; }
};

TEST_F(FlowPanelPictures, TheSettingsPanelLightsTheChosenOptions) {
  GameObject* panel = Named("configPanel");
  ASSERT_NE(panel, nullptr);
  // Opened as the player opens it: the pause menu, then its settings button.
  ASSERT_NE(GameManager::instance, nullptr);
  GameManager::instance->ToggleMenuPause();
  GameManager::instance->ToggleConfigMenu();
  Run(0.3f);  // the menus fade in
  ASSERT_TRUE(panel->activeInHierarchy());
  Named("sombra2")->GetComponent<Toggle>()->OnPointerClick({});
  Named("bloomToggle")->GetComponent<Toggle>()->OnPointerClick({});
  Run(0.1f);
  const RgbImage img = TakeWithInterface("settings-panel");
  ASSERT_GT(img.width, 0);
  EXPECT_TRUE(Accent(ColourAt(img, "sombra2", {0.1f, 0.5f})));
  EXPECT_FALSE(Accent(ColourAt(img, "sombra1", {0.1f, 0.5f})));  // the stored 1 went off
  EXPECT_TRUE(Accent(ColourAt(img, "textura0", {0.1f, 0.5f})));  // a fresh install's choice
  EXPECT_TRUE(Accent(ColourAt(img, "bloomToggle", {0.1f, 0.5f})));
  EXPECT_FALSE(Accent(ColourAt(img, "ambientOcclusionToggle", {0.1f, 0.5f})));
  // A segment is at least a thumb's width high on a phone held sideways: 118 of 1080.
  const UiRect seg = Named("sombra2")->GetComponent<RectTransform>()->screenRect();
  EXPECT_GE(seg.h / float(kH), 0.105f);
}

// Each effect setting, chosen in the pause menu's settings and applied, changes the town's
// picture once the game runs again.
TEST_F(FlowPanelPictures, EffectSettingsChangeTheTownsPicture) {
  Run(0.5f);
  const RgbImage plain = TakeWithInterface("settings-town-default");
  ASSERT_GT(plain.width, 0);
  struct Case {
    const char* option;
    const char* back;  // the default again, for the next case
  } cases[] = {{"sombra0", "sombra1"},
               {"ambientOcclusionToggle", "ambientOcclusionToggle"},
               {"bloomToggle", "bloomToggle"}};
  for (const Case& c : cases) {
    Choose(c.option);
    const RgbImage changed = TakeWithInterface(std::string("settings-town-") + c.option);
    EXPECT_GT(Differing(plain, changed), kW * kH / 200) << c.option;  // half a percent
    Choose(c.back);
  }
}

// A reload of the town through the loading panel: the bar part-way, then the new scene.
TEST_F(FlowPanelPictures, TheLoadingBarFillsAndTheTownComesBack) {
  Canvas* canvas = ui::CreateCanvas(*Scene::Active(), "loadingCanvas", 90);
  GameObject* panel = BuildLoadingPanel(canvas->gameObject());
  ConfigMenu* owner = Scene::Active()->FindObjectOfType<ConfigMenu>();
  ASSERT_NE(owner, nullptr);
  // The old scene's objects read gone once the new scene has replaced it (which may reuse
  // the old one's memory).
  Ref<ConfigMenu> before = owner;
  owner->StartRoutine(LoadingRoutine(panel, "Game"));
  Step();
  Step();
  Step();  // the third frame reads a progress of 0.45: 56%
  const RgbImage img = TakeWithInterface("loading-panel");
  ASSERT_GT(img.width, 0);
  EXPECT_EQ(panel->GetComponent<LoadingPanel>()->label->text, "56%");
  EXPECT_TRUE(Accent(ColourAt(img, "Fill", {0.05f, 0.5f})));
  EXPECT_FALSE(Accent(ColourAt(img, "Fill", {0.95f, 0.5f})));
  int frames = 3;
  while (before && frames < 30) {
    Step();
    ++frames;
  }
  EXPECT_LE(frames, 6);  // a handful of frames
  EXPECT_FALSE(before);
  EXPECT_NE(Scene::Active()->FindObjectOfType<ConfigMenu>(), nullptr);
}

// The overlay while an interstitial loads counts the manager's 15-second wait down.
TEST_F(FlowPanelPictures, TheAdWaitCountsDownOnItsBar) {
  GameObject* overlay = Named("LoadingAd");
  ASSERT_NE(overlay, nullptr);
  overlay->SetActive(true);
  Run(2.5f);  // two whole seconds and half of the third
  const RgbImage img = TakeWithInterface("ad-wait");
  ASSERT_GT(img.width, 0);
  EXPECT_EQ(Named("adWaitCount")->GetComponent<Text>()->text, "13s");
  EXPECT_TRUE(Accent(ColourAt(img, "adWaitFill", {0.05f, 0.5f})));
  EXPECT_FALSE(Accent(ColourAt(img, "adWaitFill", {0.95f, 0.5f})));
}

}  // namespace
}  // namespace rs
