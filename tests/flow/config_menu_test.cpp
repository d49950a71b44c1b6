/*
 * Drives the settings menu on a bare scene over an in-memory store, then compares the stored keys,
 * the global quality settings and the live camera, controls and toggles. The order matters: the
 * fixture restarts the scene and store, a test seeds the keys it needs, and Build then lets the
 * menu load and apply them. After that, tests click widgets by name and read the results back. The
 * main options are followed by a click on the apply button, while those of the graphics card are
 * checked without one. The settings are statics shared by all tests, so they are reset around each
 * test.
 */
#include "flow/config_menu.h"

#include <gtest/gtest.h>

#include "controls/mobile_controller.h"
#include "core/log.h"
#include "flow/graphics_options.h"
#include "platform/engine_state.h"
#include "platform/frame.h"
#include "platform/rendering/components.h"
#include "platform/rendering/settings.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/traffic.h"
#include "platform/ui.h"
#include "world/prefabs/flow/settings_panel.h"

namespace rs {
namespace {

// The settings panel as the play scene builds it, with a main camera and the touch
// controls, over a store in memory that the test fills first.
class ConfigMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  // The scene is destroyed while the store is still current, and the store is unhooked before its
  // owner frees it, so neither global pointer is left on a dead object.
  void TearDown() override {
    Scene::SetActive(nullptr);
    scene_.reset();
    KeyValueStore::SetCurrent(nullptr);
    QualitySettings::Reset();
    GraphicsOptions::Reset();
  }
  // An empty scene over an empty store, as on a fresh install.
  void Restart() {
    // The old scene is taken down before its store is replaced, since its objects may still use
    // the store as they are destroyed. This also lets one test run several cases, each from a
    // clean start.
    Scene::SetActive(nullptr);
    scene_.reset();
    EngineState::ResetAll();
    QualitySettings::Reset();
    store_ = KeyValueStore::InMemory();
    KeyValueStore::SetCurrent(store_.get());
    scene_ = std::make_unique<Scene>("Settings");
    Scene::SetActive(scene_.get());
  }
  // Builds the scene; the menu applies the store as it is now.
  void Build(bool withControls = true) {
    // The controls and the camera are created before the panel, so that they already exist when
    // the menu applies the stored choices. Without controls, controls_ stays null.
    if (withControls)
      controls_ = scene_->CreateGameObject("controls")->AddComponent<MobileController>();
    camera_ = scene_->CreateGameObject("camera")->AddComponent<Camera>();
    Canvas* canvas = ui::CreateCanvas(*scene_, "canvas");
    panel_ = BuildSettingsPanel(*scene_, canvas->gameObject());
    panel_.panel->SetActive(true);  // as the pause menu shows it
  }
  // Gives null when no object has the name or the object has no toggle. The tests dereference the
  // result directly, so the name must exist.
  Toggle* ToggleNamed(const std::string& name) {
    GameObject* o = nullptr;
    for (GameObject* g : scene_->objects())
      if (g->name() == name) o = g;
    return o ? o->GetComponent<Toggle>() : nullptr;
  }
  // Calls the widget's handler directly, without checking that it is visible or reachable by a
  // tap. The first object with the name is used; an unknown name fails the test, though the test
  // body carries on.
  void Click(const std::string& name) {
    for (GameObject* g : scene_->objects())
      if (g->name() == name) {
        if (auto* t = g->GetComponent<Toggle>()) t->OnPointerClick({});
        if (auto* b = g->GetComponent<Button>()) b->Click();
        return;
      }
    FAIL() << name;
  }

  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<Scene> scene_;
  // The scene owns what these two point to, so after Restart they are stale until Build sets them
  // again.
  MobileController* controls_ = nullptr;
  Camera* camera_ = nullptr;
  SettingsPanel panel_;
};

// Reading with -1 as the fallback tells a key that was written as 0 from one that is missing.
TEST_F(ConfigMenuTest, AFreshInstallWritesAllSixKeysAndSaves) {
  Build();
  EXPECT_EQ(store_->GetInt("Texturas", -1), 0);
  EXPECT_EQ(store_->GetInt("Sombras", -1), 1);
  EXPECT_EQ(store_->GetInt("RenderDistance", -1), 1);
  EXPECT_EQ(store_->GetInt("ControllMode", -1), 1);
  EXPECT_EQ(store_->GetInt("AmbientOcclusion", -1), 0);
  EXPECT_EQ(store_->GetInt("Bloom", -1), 0);
  EXPECT_FALSE(store_->hasPending());

  // The limit is one more than the stored texture option: 0 gives 1 here, and 1 and 2 give 2 and 3
  // in the next test.
  EXPECT_EQ(QualitySettings::globalTextureMipmapLimit, 1);
  EXPECT_EQ(QualitySettings::shadows, ShadowQuality::HardOnly);
  EXPECT_EQ(QualitySettings::shadowResolution, ShadowResolution::Low);
  EXPECT_FLOAT_EQ(QualitySettings::shadowDistance, 18.0f);
  EXPECT_FLOAT_EQ(camera_->farClipPlane, 350.0f);
  // The controls started on the joystick by themselves; the panel's default then put the
  // arrow buttons in force.
  EXPECT_TRUE(controls_->IsOnArrows);
  EXPECT_TRUE(ToggleNamed("controllerMode1")->isOn());
  EXPECT_FALSE(ToggleNamed("controllerMode0")->isOn());
  const PostProcessProfile& fx = panel_.menu->postProcessingVolume->profile;
  EXPECT_FALSE(fx.Get<AmbientOcclusion>()->active);
  EXPECT_FALSE(fx.Get<Bloom>()->active);
  EXPECT_TRUE(ToggleNamed("sombra1")->isOn());
  EXPECT_FALSE(ToggleNamed("sombra0")->isOn());
}

// The second case stores different values for ambient occlusion and bloom (0 and 1), so a mix-up
// of the two would show.
TEST_F(ConfigMenuTest, StoredChoicesComeBackAndApplyAsTheTableSays) {
  struct Case {
    int texture, shadows, distance, mode, ao, bloom;
    int mipLimit;
    ShadowQuality quality;
    float shadowDistance, farClip;
    bool arrows;
  } cases[] = {
      {2, 2, 2, 0, 1, 1, 3, ShadowQuality::HardOnly, 30.0f, 500.0f, false},
      {1, 0, 0, 1, 0, 1, 2, ShadowQuality::Disable, 0.0f, 200.0f, true},
  };
  for (const Case& c : cases) {
    Restart();
    store_->SetInt("Texturas", c.texture);
    store_->SetInt("Sombras", c.shadows);
    store_->SetInt("RenderDistance", c.distance);
    store_->SetInt("ControllMode", c.mode);
    store_->SetInt("AmbientOcclusion", c.ao);
    store_->SetInt("Bloom", c.bloom);
    Build();
    EXPECT_EQ(QualitySettings::globalTextureMipmapLimit, c.mipLimit);
    EXPECT_EQ(QualitySettings::shadows, c.quality);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance, c.shadowDistance);
    EXPECT_FLOAT_EQ(camera_->farClipPlane, c.farClip);
    EXPECT_EQ(controls_->IsOnArrows, c.arrows);
    const PostProcessProfile& fx = panel_.menu->postProcessingVolume->profile;
    EXPECT_EQ(fx.Get<AmbientOcclusion>()->active, c.ao == 1);
    EXPECT_EQ(fx.Get<Bloom>()->active, c.bloom == 1);
  }
}

// A save damaged or edited by hand: a stored option that names no toggle, or a text under a
// number's key, opens the panel on that choice's default, which is then stored in its place.
TEST_F(ConfigMenuTest, AStoredOptionThatNamesNoToggleFallsBackToItsDefault) {
  Log::SetEcho(false);
  // The bad values cover a number far too high, a negative one, a text, and 2, which is just past
  // the two controller modes.
  store_->SetInt("Texturas", 57);
  store_->SetInt("Sombras", -1);
  store_->SetString("RenderDistance", "longa");
  store_->SetInt("ControllMode", 2);
  Build();
  Log::SetEcho(true);
  const struct {
    const char* key;
    const char* onToggle;
    int stored;
  } expected[] = {{"Texturas", "textura0", 0},
                  {"Sombras", "sombra1", 1},
                  {"RenderDistance", "renderDistance1", 1},
                  {"ControllMode", "controllerMode1", 1}};
  // Three of the four defaults are 1, so a plain fall back to 0 would be caught. For shadows, a
  // key left at -1 or removed would read as -1 and fail.
  for (const auto& e : expected) {
    EXPECT_TRUE(ToggleNamed(e.onToggle)->isOn()) << e.key;
    EXPECT_EQ(store_->GetInt(e.key, -1), e.stored) << e.key;
  }
  EXPECT_EQ(QualitySettings::globalTextureMipmapLimit, 1);
  EXPECT_FLOAT_EQ(QualitySettings::shadowDistance, 18.0f);
  EXPECT_FLOAT_EQ(camera_->farClipPlane, 350.0f);
  EXPECT_TRUE(controls_->IsOnArrows);
}

TEST_F(ConfigMenuTest, ShadowsOffKeepTheResolutionChosenBefore) {
  Build();
  // A fresh install has Low resolution, so this first raises it to High; the High seen after
  // switching shadows off must then be the kept choice and not the default.
  Click("sombra2");
  Click("applySettingsButton");
  EXPECT_EQ(QualitySettings::shadowResolution, ShadowResolution::High);
  Click("sombra0");
  Click("applySettingsButton");
  EXPECT_EQ(QualitySettings::shadows, ShadowQuality::Disable);
  EXPECT_FLOAT_EQ(QualitySettings::shadowDistance, 0.0f);
  EXPECT_EQ(QualitySettings::shadowResolution, ShadowResolution::High);
  EXPECT_EQ(store_->GetInt("Sombras", -1), 0);
  EXPECT_FALSE(store_->hasPending());
}

TEST_F(ConfigMenuTest, WithoutCameraOrControlsTheChoicesAreStoredOnly) {
  // Distance 0 gives a far plane of 200 during Build, while the camera is still enabled. Option 2
  // would give 500, so a value still at 200 shows that the disabled camera was left alone.
  store_->SetInt("RenderDistance", 0);
  Build(false);
  camera_->SetEnabled(false);  // no main camera
  Click("renderDistance2");
  Click("controllerMode0");
  Click("applySettingsButton");
  EXPECT_EQ(store_->GetInt("RenderDistance", -1), 2);
  EXPECT_EQ(store_->GetInt("ControllMode", -1), 0);
  EXPECT_FLOAT_EQ(camera_->farClipPlane, 200.0f);  // as the load left it
}

TEST_F(ConfigMenuTest, RemovingTheTrafficTakesItsCarsAfterATenthOfASecond) {
  Build();
  FrameLoop loop;
  Log::SetEcho(false);  // a controller without roads says so
  GameObject* controller = scene_->CreateGameObject("trafficController");
  controller->AddComponent<TrafficController>();
  GameObject* car0 = scene_->CreateGameObject("car0");
  GameObject* car1 = scene_->CreateGameObject("car1");
  car0->AddComponent<TrafficCar>();
  car1->AddComponent<TrafficCar>();
  car1->SetActive(false);  // inactive cars go too
  panel_.menu->controllerTraffic = controller;
  // These references read as false once their objects are destroyed, whereas the plain pointers
  // above would dangle.
  Ref<GameObject> c0 = car0, c1 = car1, ctrl = controller;
  Click("destroyTraffic");
  EXPECT_FALSE(panel_.menu->destroyTraffic->activeSelf());
  // The controller goes within this first frame, but the cars wait: 0.05 s is short of the tenth,
  // and the next frame brings the total to 0.11 s.
  loop.Frame(0.05f);
  EXPECT_FALSE(ctrl);
  EXPECT_TRUE(c0 && c1);
  loop.Frame(0.06f);
  EXPECT_FALSE(c0 || c1);
  Log::SetEcho(true);
}

TEST_F(ConfigMenuTest, GraphicsChoicesApplyAndAreStoredAtOnce) {
  Build();
  EXPECT_TRUE(ToggleNamed("renderScale3")->isOn()) << "100 % to start with";
  EXPECT_TRUE(ToggleNamed("antiAliasing1")->isOn()) << "the edge pass";
  EXPECT_TRUE(ToggleNamed("frameCap1")->isOn());
  EXPECT_FALSE(HasStoredGraphicsOptions(*store_)) << "nothing chosen yet";
  // From here no apply button is clicked: each choice must reach both the live options and the
  // saved store by itself.
  Click("graphicsButton");
  Click("renderScale1");
  Click("antiAliasing0");
  Click("frameCap2");
  EXPECT_EQ(GraphicsOptions::renderScalePercent, 70);
  EXPECT_EQ(GraphicsOptions::antiAliasing, 0);
  EXPECT_EQ(GraphicsOptions::frameCap, 0);
  EXPECT_EQ(store_->GetInt(GraphicsKeys::kRenderScale, -1), 70);
  EXPECT_EQ(store_->GetInt(GraphicsKeys::kAntiAliasing, -1), 0);
  EXPECT_EQ(store_->GetInt(GraphicsKeys::kFrameCap, -1), 0);
  EXPECT_FALSE(store_->hasPending()) << "saved";
  // Left open when the settings close, the card is shut when they open again.
  GameObject* card = nullptr;
  for (GameObject* g : scene_->objects())
    if (g->name() == "graphicsPanel") card = g;
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->activeInHierarchy());
  panel_.panel->SetActive(false);
  panel_.panel->SetActive(true);
  EXPECT_FALSE(card->activeInHierarchy());
  Click("graphicsButton");

  // The readout shows the frame time once its option is on.
  FrameLoop loop;
  // One frame with the option still off, to show that the readout stays hidden by default.
  loop.Frame(0.02f);
  GameObject* readout = nullptr;
  for (GameObject* g : scene_->objects())
    if (g->name() == "frameTimeText") readout = g;
  ASSERT_NE(readout, nullptr);
  EXPECT_FALSE(readout->activeSelf());
  Click("frameTime1");
  // Forty equal frames make 0.8 s, so a reading averaged over them still comes to 20.0 ms.
  for (int i = 0; i < 40; ++i) loop.Frame(0.02f);
  EXPECT_TRUE(readout->activeSelf());
  EXPECT_NE(readout->GetComponent<Text>()->text.find("20.0 ms"), std::string::npos)
      << readout->GetComponent<Text>()->text;

  // While a first start measures the machine, the corner says how far it has got.
  Click("frameTime0");
  // The frame-time option was just switched off, so the readout is visible here because of the
  // progress alone; 0.4 is shown as 40 %.
  GraphicsOptions::tuningProgress = 0.4f;
  for (int i = 0; i < 30; ++i) loop.Frame(0.02f);
  EXPECT_TRUE(readout->activeSelf());
  EXPECT_NE(readout->GetComponent<Text>()->text.find("Ajustando os gráficos… 40 %"),
            std::string::npos)
      << readout->GetComponent<Text>()->text;
  // A negative progress means that no measuring is under way, and a single frame is enough to hide
  // the readout again.
  GraphicsOptions::tuningProgress = -1.0f;
  loop.Frame(0.02f);
  EXPECT_FALSE(readout->activeSelf());
}

}  // namespace
}  // namespace rs
