// Every component of the game on a bare object, with none of the references its scene would
// give it: the frame loop goes on, each fault reaches the log once (not every frame), and a
// component beside it keeps running.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ads/monetization_manager.h"
#include "bike/front_wheel_impact.h"
#include "bike/moto_controller.h"
#include "bike/moto_sound.h"
#include "bike/moto_suspension_manager.h"
#include "bike/ralar.h"
#include "character/references_in_vehicle.h"
#include "character/third_person_controller.h"
#include "character/vehicle_controller.h"
#include "controls/bike_camera.h"
#include "controls/key_fingers.h"
#include "controls/keyboard_hand_over.h"
#include "controls/mobile_button_handler.h"
#include "controls/mobile_controller.h"
#include "controls/touch_relay.h"
#include "core/log.h"
#include "customisation/customizations.h"
#include "customisation/moto_customs_ref.h"
#include "flow/config_menu.h"
#include "flow/game_manager.h"
#include "flow/loading.h"
#include "flow/main_menu.h"
#include "flow/progress_bar.h"
#include "phone/cellphone.h"
#include "platform/audio.h"
#include "platform/engine_state.h"
#include "platform/frame.h"
#include "platform/rendering/components.h"
#include "platform/rendering/particles.h"
#include "platform/rendering/settings.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "props/bass_grave.h"
#include "props/bola.h"
#include "props/gate.h"
#include "props/reset_position.h"
#include "vehicles/car_sound.h"
#include "vehicles/fake_wheel.h"
#include "vehicles/trailer.h"
#include "world/prefabs/bike/fork_sliders.h"
#include "world/prefabs/flow/ui_bool_relay.h"
#include "world/prefabs/hud/engine_button.h"
#include "world/prefabs/menu/showroom.h"
#include "world/prefabs/menu/showroom_labels.h"
#include "world/prefabs/workshop/workshop_camera.h"
#include "world/prefabs/workshop/workshop_look.h"
#include "world/town/stray_reset.h"

namespace rs {
namespace {

// Counts its own calls: it goes on running whatever its neighbour does.
class MissingRefsSentinel : public Component {
 public:
  int updates = 0, lateUpdates = 0;
  void Update() override { ++updates; }
  void LateUpdate() override { ++lateUpdates; }
};

struct MissingRefsCase {
  const char* name;
  std::function<void(GameObject*)> add;
};

void PrintTo(const MissingRefsCase& c, std::ostream* os) {
  *os << c.name;
}

template <class T>
MissingRefsCase MissingRefsOf(const char* name) {
  return {name, [](GameObject* o) { o->AddComponent<T>(); }};
}

const std::vector<MissingRefsCase>& MissingRefsCases() {
  static const std::vector<MissingRefsCase> cases = {
      MissingRefsOf<MotoController>("MotoController"),
      MissingRefsOf<MotoSound>("MotoSound"),
      MissingRefsOf<MotoSuspensionManager>("MotoSuspensionManager"),
      MissingRefsOf<FrontWheelImpact>("FrontWheelImpact"),
      MissingRefsOf<Ralar>("Ralar"),
      MissingRefsOf<ThirdPersonController>("ThirdPersonController"),
      MissingRefsOf<ReferencesInVehicle>("ReferencesInVehicle"),
      MissingRefsOf<VehicleController>("VehicleController"),
      MissingRefsOf<CarSound>("CarSound"),
      MissingRefsOf<FakeWheel>("FakeWheel"),
      MissingRefsOf<Trailer>("Trailer"),
      MissingRefsOf<MobileController>("MobileController"),
      MissingRefsOf<MobileButtonHandler>("MobileButtonHandler"),
      MissingRefsOf<BikeCamera>("BikeCamera"),
      MissingRefsOf<KeyFingers>("KeyFingers"),
      MissingRefsOf<KeyboardHandOver>("KeyboardHandOver"),
      MissingRefsOf<TouchRelay>("TouchRelay"),
      MissingRefsOf<MainMenu>("MainMenu"),
      MissingRefsOf<GameManager>("GameManager"),
      MissingRefsOf<ConfigMenu>("ConfigMenu"),
      MissingRefsOf<LoadingPanel>("LoadingPanel"),
      MissingRefsOf<ProgressBar>("ProgressBar"),
      MissingRefsOf<Customizations>("Customizations"),
      MissingRefsOf<MotoCustonsRef>("MotoCustonsRef"),
      MissingRefsOf<Cellphone>("Cellphone"),
      MissingRefsOf<MonetizationManager>("MonetizationManager"),
      MissingRefsOf<BassGrave>("BassGrave"),
      MissingRefsOf<Bola>("Bola"),
      MissingRefsOf<Gate>("Gate"),
      MissingRefsOf<ResetPosition>("ResetPosition"),
      MissingRefsOf<StrayReset>("StrayReset"),
      MissingRefsOf<EngineButtonState>("EngineButtonState"),
      MissingRefsOf<UiBoolRelay>("UiBoolRelay"),
      MissingRefsOf<WorkshopCamera>("WorkshopCamera"),
      MissingRefsOf<WorkshopPanelLook>("WorkshopPanelLook"),
      MissingRefsOf<ShowroomLabels>("ShowroomLabels"),
      MissingRefsOf<Turntable>("Turntable"),
      MissingRefsOf<ForkSliders>("ForkSliders"),
  };
  return cases;
}

// The error lines logged since the last Log::Clear.
std::vector<std::string> MissingRefsErrors() {
  std::vector<std::string> out;
  for (const LogLine& line : Log::Lines())
    if (line.level == LogLevel::Error) out.push_back(line.text);
  return out;
}

class MissingReferences : public ::testing::TestWithParam<MissingRefsCase> {
 protected:
  void SetUp() override {
    EngineState::ResetAll();
    KeyValueStore::SetCurrent(store_.get());
    Scene::SetActive(&scene_);
    Log::Clear();
    Log::SetEcho(false);
  }
  void TearDown() override {
    Log::SetEcho(true);
    Scene::SetActive(nullptr);
    KeyValueStore::SetCurrent(nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_NO_THROW(loop_.Frame(1.0f / 60.0f));
  }

  std::unique_ptr<KeyValueStore> store_ = KeyValueStore::InMemory();
  FrameLoop loop_;
  Scene scene_{"Bare"};
};

TEST_P(MissingReferences, TheFrameGoesOnAndEachFaultIsLoggedOnce) {
  const MissingRefsCase& c = GetParam();
  auto* sentinel = scene_.CreateGameObject("Sentinel")->AddComponent<MissingRefsSentinel>();
  const std::string objectName = std::string("Bare") + c.name;
  GameObject* obj = scene_.CreateGameObject(objectName);
  ASSERT_NO_THROW(c.add(obj));
  Frames(60);
  const std::vector<std::string> firstSecond = MissingRefsErrors();
  Frames(120);
  const std::vector<std::string> errors = MissingRefsErrors();

  EXPECT_EQ(sentinel->updates, 180);
  EXPECT_EQ(sentinel->lateUpdates, 180);
  // A fault met every frame is in the log once: nothing new after the first second, and no
  // line twice.
  EXPECT_EQ(errors, firstSecond);
  std::map<std::string, int> seen;
  for (const std::string& e : errors) {
    EXPECT_EQ(++seen[e], 1) << "logged again: " << e;
    // A fault the frame loop caught says which component on which object, so the scene can
    // be put right.
    if (e.find(" on '") != std::string::npos) {
      EXPECT_NE(e.find(std::string(c.name) + " on '" + objectName + "'"), std::string::npos) << e;
    }
  }
  // The bare object and its component are still there for the next frame.
  ASSERT_FALSE(scene_.objects().empty());
  EXPECT_NE(scene_.FindObject(objectName), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryComponent, MissingReferences, ::testing::ValuesIn(MissingRefsCases()),
                         [](const ::testing::TestParamInfo<MissingRefsCase>& info) {
                           return std::string(info.param.name);
                         });

// A button whose handler meets a missing reference (the workshop's enter button with no bike
// in the workshop): that one click ends with the error in the log, the same fault is not
// logged again on the next tap, and the other buttons and the frame go on.
TEST_F(MissingReferences, AFailingButtonHandlerEndsOnlyItsOwnClick) {
  auto* workshop = scene_.CreateGameObject("Workshop")->AddComponent<Customizations>();
  Canvas* canvas = ui::CreateCanvas(scene_, "canvas");
  Button* enter = ui::CreateButton(canvas->gameObject(), "enterMenuButton", "Oficina");
  enter->onClick.AddListener([workshop] { workshop->EnterMenu(); });
  Button* other = ui::CreateButton(canvas->gameObject(), "otherButton", "Outro");
  int otherClicks = 0;
  other->onClick.AddListener([&] { ++otherClicks; });
  Frames(2);
  UiSystem& ui = UiSystem::Of(scene_);
  for (int tap = 0; tap < 2; ++tap) {
    ASSERT_NO_THROW({
      ui.PointerDown(1, enter->gameObject());
      ui.PointerDown(2, other->gameObject());
      ui.ReleaseOver(1);
      ui.ReleaseOver(2);
    });
    Frames(2);
  }
  EXPECT_EQ(otherClicks, 2);
  EXPECT_FALSE(workshop->inMenu);
  const std::vector<std::string> errors = MissingRefsErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("OnPointerClick of Button on 'enterMenuButton'"), std::string::npos)
      << errors[0];
  EXPECT_NE(errors[0].find("missing reference to a GameObject"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace rs
