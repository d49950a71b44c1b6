// The touch-control layer and the camera in the town, used as a player would: buttons,
// the joystick and finger drags go in through the script verbs, and the checks read what
// the dump shows (the interface, the controls' layout and inputs, the camera).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/session.h"
#include "core/log.h"
#include "customisation/moto_customs_ref.h"
#include "platform/automation.h"
#include "platform/dump.h"
#include "platform/rendering/components.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "support/game_session_test.h"
#include "support/seat_rider.h"
#include "support/temp_dir_test.h"

namespace rs {
namespace {

namespace fs = std::filesystem;
using testing_game::kFrame;

class ControlsScenario : public testing_support::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    fs::create_directories(dir_ / "data");
  }
  void TearDown() override {
    if (session_) session_->Finish();
    session_.reset();
    TempDirTest::TearDown();
  }

  // Starts the "Game" scene with the layout the player chose (0 the joystick, 1 the arrows;
  // -1 none stored, as on a fresh install).
  void Start(int controlMode = 0) {
    Start([controlMode](KeyValueStore& store) {
      if (controlMode >= 0) store.SetInt("ControllMode", controlMode);
    });
  }
  // Starts the "Game" scene on a save written beforehand.
  void Start(const std::function<void(KeyValueStore&)>& seed) {
    {
      auto store = KeyValueStore::Open((dir_ / "data" / "save.db").string());
      seed(*store);
      ASSERT_TRUE(store->Save());
    }
    Options o;
    o.headless = true;
    o.scene = "Game";
    o.dataDir = (dir_ / "data").string();
    o.seconds = 600.0;
    o.width = 1920;
    o.height = 1080;
    session_ = std::make_unique<Session>(o);
    ASSERT_EQ(session_->Start(), 0);
    Run(kFrame);
    testing_support::SeatRider();
  }
  void Run(float seconds) {
    for (int i = 0, n = std::max(1, int(std::lround(seconds / kFrame))); i < n; ++i)
      ASSERT_TRUE(session_->Step(kFrame));
  }
  bool RunUntil(const std::function<bool()>& pred, float maxSeconds) {
    for (float t = 0.0f; t < maxSeconds; t += kFrame) {
      if (pred()) return true;
      if (!session_->Step(kFrame)) return false;
    }
    return pred();
  }
  Json Dump() const { return StateDump::Get().Take(); }
  bool Active(const Json& d, const std::string& name) const {
    return d["ui"].contains(name) && d["ui"][name]["active"].get<bool>();
  }
  Json Inputs() const { return Dump()["controls"]["bike"]; }
  void Press(const std::string& name, bool down) {
    ASSERT_EQ(Automation().press(name, down), "") << name;
  }
  void StartEngine() {
    ASSERT_EQ(Automation().tap("engineButton"), "");
    ASSERT_TRUE(RunUntil([&] { return Dump()["bikes"][0]["statusEngine"].get<bool>(); }, 4.0f));
  }
  static float Distance(const Json& a, const Json& b) {
    return std::hypot(a[0].get<float>() - b[0].get<float>(), a[1].get<float>() - b[1].get<float>(),
                      a[2].get<float>() - b[2].get<float>());
  }
  // The ridden bike's dump entry.
  Json Ridden() const {
    const Json d = Dump();
    for (const Json& b : d["bikes"])
      if (b["inMoto"].get<bool>()) return b;
    return Json();
  }

  std::unique_ptr<Session> session_;
};

TEST_F(ControlsScenario, SeatedOnTheBikeTheJoystickLayoutShowsTheBikeButtons) {
  Start();
  Run(1.5f);  // the bike settles on its wheels
  const Json d = Dump();
  EXPECT_FALSE(d["controls"]["IsOnArrows"].get<bool>());  // the chosen joystick layout
  EXPECT_TRUE(d["controls"]["riding"].get<bool>());
  for (const char* shown : {"buttonsBike", "buttonsVeh", "forward", "backward", "Cluth", "burnout",
                            "engineButton", "cameraButton", "analog", "speedoMeter", "angleWheelie",
                            "buttonToglleManobra", "buttonsManobras"})
    EXPECT_TRUE(Active(d, shown)) << shown;
  for (const char* hidden : {"buttonsCar", "left", "right", "wheelie", "droneController",
                             "enterMotoButton", "ragdolled"})
    EXPECT_FALSE(Active(d, hidden)) << hidden;
  EXPECT_EQ(d["ui"]["speedoMeter"]["text"], "0 (N)");
}

TEST_F(ControlsScenario, AFreshInstallRidesOnTheArrowButtons) {
  Start(-1);
  Run(0.1f);
  const Json d = Dump();
  EXPECT_TRUE(d["controls"]["IsOnArrows"].get<bool>());
  EXPECT_TRUE(Active(d, "left") && Active(d, "right") && Active(d, "wheelie"));
  EXPECT_FALSE(Active(d, "analog"));
  EXPECT_EQ(d["store"].value("ControllMode", -1), 1);
}

TEST_F(ControlsScenario, ArrowsLayoutRidesWithTheWheelieButton) {
  Start(1);
  Run(0.1f);
  Json d = Dump();
  EXPECT_TRUE(d["controls"]["IsOnArrows"].get<bool>());
  EXPECT_TRUE(Active(d, "left") && Active(d, "right") && Active(d, "wheelie"));
  EXPECT_FALSE(Active(d, "analog"));
  Press("forward", true);
  Press("wheelie", true);
  Press("right", true);
  Run(0.1f);
  Json in = Inputs();
  EXPECT_EQ(in["rawCustomAccelerationAxis"].get<float>(), 4.0f);
  EXPECT_TRUE(in["wheelieInput"].get<bool>());
  EXPECT_GT(in["customSteerAxis"].get<float>(), in["customLeanAxis"].get<float>());
  Press("wheelie", false);
  Press("forward", false);
  Press("right", false);
  Run(0.1f);
  in = Inputs();
  EXPECT_EQ(in["rawCustomAccelerationAxis"].get<float>(), 0.0f);
  EXPECT_FALSE(in["wheelieInput"].get<bool>());
}

TEST_F(ControlsScenario, ThrottleTakesTheBikeAwayAndTheReadoutAndCameraFollow) {
  Start();
  StartEngine();
  Press("forward", true);
  ASSERT_TRUE(RunUntil([&] { return Ridden()["speed"].get<float>() >= 10.0f; }, 8.0f));
  EXPECT_EQ(Inputs()["rawCustomAccelerationAxis"].get<float>(), 2.0f);
  // "<speed> (<gear>)", the gear counted from 1.
  const Json bike = Ridden();
  const std::string readout = std::to_string(int(bike["speed"].get<float>())) + " (" +
                              std::to_string(bike["currGear"].get<int>() + 1) + ")";
  EXPECT_EQ(Dump()["ui"]["speedoMeter"]["text"], readout);
  // The orbit camera keeps the bike at about its radius all along the run (down the
  // street, before its end).
  for (int i = 0; i < 4; ++i) {
    Run(0.5f);
    const Json d = Dump();
    const float gap = Distance(d["camera"]["position"], Ridden()["position"]);
    EXPECT_GT(gap, 2.0f) << i;
    EXPECT_LT(gap, 7.0f) << i;
    EXPECT_NEAR(d["camera"]["fieldOfView"].get<float>(), 60.0f, 0.5f);
  }
  Press("forward", false);
}

TEST_F(ControlsScenario, JoystickPulledDownAsksForAWheelie) {
  Start();
  ASSERT_EQ(Automation().joystick(0.0f, -0.5f), "");
  Run(0.1f);
  EXPECT_TRUE(Inputs()["wheelieInput"].get<bool>());
  ASSERT_EQ(Automation().joystick(0.6f, 0.0f), "");
  Run(0.5f);
  const Json in = Inputs();
  EXPECT_FALSE(in["wheelieInput"].get<bool>());
  EXPECT_GT(in["customSteerAxis"].get<float>(), 0.5f);  // rate 8: nearly there
  EXPECT_LT(in["customLeanAxis"].get<float>(), 0.5f);   // rate 2.5: well behind
}

TEST_F(ControlsScenario, CameraButtonDragAndPinchChangeTheView) {
  Start();
  ASSERT_EQ(Automation().tap("cameraButton"), "");
  Run(1.5f);
  Json cam = Dump()["camera"];
  EXPECT_EQ(cam["cameraMode"], 2);
  EXPECT_GT(cam["fieldOfView"].get<float>(), 95.0f);  // first person on a bike: 100
  ASSERT_EQ(Automation().tap("cameraButton"), "");
  Run(0.1f);
  EXPECT_EQ(Dump()["camera"]["cameraMode"], 1);

  // A finger dragged down 200 px over open screen raises the view 20 degrees.
  ASSERT_EQ(Automation().touch(7, "began", 960.0f, 300.0f), "");
  Run(kFrame);
  ASSERT_EQ(Automation().touch(7, "moved", 960.0f, 500.0f), "");
  Run(kFrame);
  ASSERT_EQ(Automation().touch(7, "ended", 960.0f, 500.0f), "");
  Run(kFrame);
  EXPECT_NEAR(Dump()["camera"]["targetRotation"][0].get<float>(), 20.0f, 1e-3f);

  // A drag that starts on a button is the button's, not the camera's.
  ASSERT_EQ(Automation().touch(8, "began", 1720.0f, 850.0f), "");  // over the throttle
  Run(kFrame);
  ASSERT_EQ(Automation().touch(8, "moved", 1720.0f, 1050.0f), "");
  Run(kFrame);
  ASSERT_EQ(Automation().touch(8, "ended", 1720.0f, 1050.0f), "");
  Run(kFrame);
  EXPECT_NEAR(Dump()["camera"]["targetRotation"][0].get<float>(), 20.0f, 1e-3f);

  // Two fingers closing by 150 px over open screen move the camera out 1.5 m.
  ASSERT_EQ(Automation().touch(1, "began", 700.0f, 400.0f), "");
  ASSERT_EQ(Automation().touch(2, "began", 1100.0f, 400.0f), "");
  Run(kFrame);
  ASSERT_EQ(Automation().touch(1, "moved", 775.0f, 400.0f), "");
  ASSERT_EQ(Automation().touch(2, "moved", 1025.0f, 400.0f), "");
  Run(kFrame);
  ASSERT_EQ(Automation().touch(1, "ended", 775.0f, 400.0f), "");
  ASSERT_EQ(Automation().touch(2, "ended", 1025.0f, 400.0f), "");
  Run(kFrame);
  EXPECT_NEAR(Dump()["camera"]["distance"].get<float>(), 6.5f, 1e-3f);

  // A thumb held on the throttle while another finger drags the view: no zoom.
  const float yawBefore = Dump()["camera"]["targetRotation"][1].get<float>();
  ASSERT_EQ(Automation().touch(1, "began", 1720.0f, 850.0f), "");
  ASSERT_EQ(Automation().touch(2, "began", 900.0f, 400.0f), "");
  Run(kFrame);
  ASSERT_EQ(Automation().touch(2, "moved", 1300.0f, 400.0f), "");
  Run(kFrame);
  const Json cam2 = Dump()["camera"];
  EXPECT_NEAR(cam2["distance"].get<float>(), 6.5f, 1e-3f);
  EXPECT_NEAR(cam2["targetRotation"][1].get<float>() - yawBefore, 40.0f, 1e-3f);  // 400 px
  EXPECT_EQ(Inputs()["rawCustomAccelerationAxis"].get<float>(), 2.0f);  // the thumb holds it
  ASSERT_EQ(Automation().touch(1, "ended", 1720.0f, 850.0f), "");
  ASSERT_EQ(Automation().touch(2, "ended", 1300.0f, 400.0f), "");
  Run(kFrame);
}

TEST_F(ControlsScenario, TrickArrowSlidesThePanelInAndOut) {
  Start();
  ASSERT_EQ(Automation().tap("buttonToglleManobra"), "");
  Run(2.0f);
  Json c = Dump()["controls"];
  EXPECT_TRUE(c["manobrasToggle"].get<bool>());
  EXPECT_NEAR(c["trickPanelHeight"].get<float>(), 253.3f, 0.1f);
  EXPECT_EQ(Dump()["ui"]["buttonToglleManobra"]["text"], "▲");
  ASSERT_EQ(Automation().tap("buttonToglleManobra"), "");
  Run(0.5f);
  c = Dump()["controls"];
  EXPECT_FALSE(c["manobrasToggle"].get<bool>());
  // Rate 4 for half a second: most of the way back out, not all of it.
  EXPECT_GT(c["trickPanelHeight"].get<float>(), 450.0f);
  EXPECT_LT(c["trickPanelHeight"].get<float>(), 509.0f);
}

// The throttle key holds the forward button as a finger would: the touch controls stay on
// and drive, and a real finger afterwards finds them as it left them.
TEST_F(ControlsScenario, RidingFromTheKeyboardPressesTheTouchControls) {
  Start();
  StartEngine();
  ASSERT_EQ(Automation().key("w", true), "");
  Run(1.5f);  // well short of the end of the street
  EXPECT_TRUE(Dump()["controls"]["enabled"].get<bool>());
  EXPECT_EQ(Inputs()["rawCustomAccelerationAxis"].get<float>(), 2.0f) << "forward is held";
  EXPECT_GT(Ridden()["speed"].get<float>(), 5.0f);
  ASSERT_EQ(Automation().key("w", false), "");
  // A finger on the screen gives the touch controls back.
  ASSERT_EQ(Automation().touch(3, "began", 960.0f, 400.0f), "");
  Run(kFrame);
  ASSERT_EQ(Automation().touch(3, "ended", 960.0f, 400.0f), "");
  Run(0.1f);
  EXPECT_TRUE(Dump()["controls"]["enabled"].get<bool>());
  Press("forward", true);
  Run(0.1f);
  EXPECT_EQ(Inputs()["rawCustomAccelerationAxis"].get<float>(), 2.0f);
}

TEST_F(ControlsScenario, TheSpawnedBikeWearsItsStoredPaintAndParts) {
  Start([](KeyValueStore& store) {
    store.SetString("0_ColorPrimary", "255,0,0");
    store.SetString("0_ColorSecondary", "12,34");  // unreadable: logged, slot left as it was
    store.SetInt("0_Escapamento", 2);
  });
  MotoCustonsRef* bike = nullptr;
  for (MotoCustonsRef* m : Scene::Active()->FindObjectsOfType<MotoCustonsRef>())
    if (m->indexBike == 0) bike = m;
  ASSERT_NE(bike, nullptr);
  EXPECT_EQ(bike->atualpColor, Vec4(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(bike->atualtColor, Vec4(1.0f));  // absent: white
  int red = 0;
  for (MeshRenderer* r : bike->gameObject()->GetComponentsInChildren<MeshRenderer>())
    for (const MaterialRef& m : r->materials())
      if (m && m->name == "ColorPrimary") {
        EXPECT_EQ(m->color, Vec4(1.0f, 0.0f, 0.0f, 1.0f));
        ++red;
      }
  EXPECT_GT(red, 0);
  const Parts& exhausts = bike->modifications[1];
  ASSERT_EQ(exhausts.PartName, "Escapamento");
  for (int j = 0; j < int(exhausts.parts.size()); ++j)
    EXPECT_EQ(exhausts.parts[j]->activeSelf(), j == 2) << j;
  bool warned = false;
  const Json log = Dump()["log"];
  for (const Json& line : log)
    warned = warned || line["text"] == "Cor inválida em 0_ColorSecondary: 12,34";
  EXPECT_TRUE(warned) << log.dump(1);
  // The secondary paint is the one the bike had before the load: its template's.
  for (MotoCustonsRef* m : Scene::Active()->FindObjectsOfType<MotoCustonsRef>(true))
    if (m->indexBike == 0 && !m->gameObject()->activeInHierarchy()) {
      EXPECT_EQ(bike->atualsColor, m->atualsColor);
    }
}

}  // namespace
}  // namespace rs
