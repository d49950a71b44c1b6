// The play scene's manager as the player uses it: the garage near its spot, pause and resume,
// the drone offer, drone mode and its way out, and the way back to the main menu.

#include <gtest/gtest.h>

#include "character/third_person_controller.h"
#include "controls/bike_camera.h"
#include "core/log.h"
#include "flow/game_manager.h"
#include "flow/main_menu.h"
#include "platform/audio.h"
#include "platform/gallery.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "support/menu_session_test.h"

namespace rs {
namespace {

// Each test starts in the play scene and works it through taps, then steps frames so that the game
// can react before anything is checked.
class GameFlowScenario : public testing_game::MenuSessionTest {
 protected:
  // Calls TempDirTest::SetUp by name, so no SetUp of a class in between runs; StartIn then picks
  // the scene.
  void SetUp() override {
    TempDirTest::SetUp();
    StartIn("Game");
  }
  static GameManager& Game() { return *GameManager::instance; }
  // The labels of the garage's list, top down.
  static std::vector<std::string> GarageList() {
    std::vector<std::string> out;
    // A missing list and a list without active rows both come back empty.
    GameObject* list = Ui("garageList");
    if (!list) return out;
    // Rows switched off stay children of the list, so they are skipped here; an active row must
    // hold a Text.
    for (Transform* row : list->transform()->children())
      if (row->gameObject()->activeSelf())
        out.push_back(row->gameObject()->GetComponentInChildren<Text>()->text);
    return out;
  }
  // Moves the character at once, without walking; the garage button answers on the next step.
  static void StandAt(Vec3 where) {
    ThirdPersonController::instance->transform()->SetPosition(where);
  }
};

TEST_F(GameFlowScenario, TheGarageListsOwnedVehiclesNotInTheWorldAndCallsOneAfterItsAd) {
  // The number in each key is the index into bikeTemplates or carTemplates, as read below. The
  // keys are set after the scene has started, so the garage has to notice them later than that.
  for (const char* key : {"Bike_0", "Bike_2", "Car_0", "Car_1"}) Store().SetInt(key, 1);
  EXPECT_EQ(Game().instanciedBikes, std::vector<int>{0}) << "the bike of the menu, on slot 1";
  EXPECT_FALSE(Shown("enterMenuButton"));
  StandAt(kGarageSpot + Vec3(0.5f, 0.0f, 0.0f));
  Step();
  ASSERT_TRUE(Shown("enterMenuButton")) << "within reach of the garage spot";
  Tap("enterMenuButton");
  Step();
  EXPECT_TRUE(Game().inMenu);
  EXPECT_FALSE(Shown("enterMenuButton")) << "hidden while the garage is open";
  const std::string bike2 = Game().bikeTemplates[2]->name();
  const std::string car1 = Game().carTemplates[1]->name();
  // Bike 0 and the town's pickup (car 0) are out already; bikes come first.
  EXPECT_EQ(GarageList(), (std::vector<std::string>{bike2, car1}));

  // Picking a row closes the garage at once, before the ad has been watched; the bike is looked
  // for only afterwards.
  Tap(bike2);
  EXPECT_FALSE(Game().inMenu);
  EXPECT_FALSE(Shown("menuMotos"));
  WatchAd();
  Run(0.3f);
  EXPECT_EQ(Game().instanciedBikes, (std::vector<int>{0, 2}));
  // The newest bike is taken to be the last in spawnedBikes.
  const Vec3 at = Game().spawnedBikes.back()->transform()->position();
  // Only x and z are compared, so the height at which the bike rests does not matter.
  EXPECT_LT(glm::length(Vec2(at.x, at.z) - Vec2(Game().spawnPos[2].x, Game().spawnPos[2].z)), 0.3f)
      << "the second bike of the visit takes slot 2";

  Tap("enterMenuButton");
  Step();
  EXPECT_EQ(GarageList(), std::vector<std::string>{car1}) << "each vehicle comes once a visit";
  Tap(car1);
  WatchAd();
  Run(0.3f);
  EXPECT_EQ(Game().instanciedCars, (std::vector<int>{0, 1}));
  Tap("enterMenuButton");
  Step();
  // Bikes 0 and 2 and cars 0 and 1 are now out, which uses up all four owned vehicles.
  EXPECT_TRUE(GarageList().empty());
  Tap("closeGarageButton");
  EXPECT_FALSE(Game().inMenu);
}

TEST_F(GameFlowScenario, PauseFreezesAndSilencesTheGameAndResumeBringsItBack) {
  Tap("pauseButton");
  // Frames go on while the time scale is 0, and the menu has to open and take taps in that state.
  Run(0.3f);
  EXPECT_EQ(Time::timeScale, 0.0f);
  EXPECT_EQ(AudioListener::volume, 0.0f);
  EXPECT_TRUE(Shown("resumeButton"));
  EXPECT_FALSE(Shown("configPanel"));
  Tap("settingsButton");
  Run(0.3f);
  EXPECT_TRUE(Game().menuPause->GetBool("FullRed"));
  EXPECT_TRUE(Shown("configPanel")) << "the settings open inside the pause menu";
  Tap("closeSettingsButton");
  Run(0.3f);
  EXPECT_FALSE(Shown("configPanel"));
  Tap("resumeButton");
  Run(0.3f);
  // Time scale and volume are static, so a 0 left behind would outlast the menu.
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_EQ(AudioListener::volume, 1.0f);
  EXPECT_FALSE(Shown("resumeButton"));
}

TEST_F(GameFlowScenario, TheDroneIsOfferedUntilBoughtThenFreezesTheWorldAndFliesOnRealTime) {
  Tap("droneButton");
  EXPECT_TRUE(Shown("buyDrone")) << "no drone yet";
  EXPECT_FALSE(Game().inDrone);
  Tap("buyDroneButton");
  WatchAd();
  Run(0.3f);
  // This stored 1 is what turns the same button from the offer into the way into drone mode.
  EXPECT_EQ(Store().GetInt("HasDrone", 0), 1);
  EXPECT_FALSE(Shown("buyDrone"));
  EXPECT_FALSE(Game().inDrone) << "bought, not yet flying";

  GameObject* bike = Game().spawnedBikes[0];
  const Vec3 bikeAt = bike->transform()->position();
  Tap("droneButton");
  ASSERT_TRUE(Game().inDrone);
  EXPECT_EQ(Time::timeScale, 0.0f);
  EXPECT_EQ(AudioListener::volume, 0.0f);
  EXPECT_TRUE(BikeCamera::instance->droneMode);
  EXPECT_TRUE(Shown("droneController"));
  EXPECT_TRUE(Shown("screenshotButton"));
  EXPECT_FALSE(Shown("Minimap"));
  // The bike camera itself is the drone, so its own transform shows the flight.
  const Vec3 camAt = BikeCamera::instance->transform()->position();
  ASSERT_EQ(Automation().droneJoystick(0.0f, 1.0f), "");
  Run(1.0f);
  EXPECT_GT(glm::distance(BikeCamera::instance->transform()->position(), camAt), 0.5f)
      << "the drone flies while the world stands still";
  // bikeAt was read before the tap, so entering drone mode may not shift the bike either.
  EXPECT_LT(glm::distance(bike->transform()->position(), bikeAt), 1e-4f);

  // The drone's leash keeps it near; put beyond 55 m of its target, the drone view ends.
  BikeCamera& camera = *BikeCamera::instance;
  // The offset is about 56.04 m long (the root of 56² + 2²), just over the limit, and one step
  // must be enough to notice it.
  camera.transform()->SetPosition(camera.target->position() + Vec3(56.0f, 2.0f, 0.0f));
  Step();
  EXPECT_FALSE(Game().inDrone);
  EXPECT_FALSE(BikeCamera::instance->droneMode);
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_EQ(AudioListener::volume, 1.0f);
  EXPECT_FALSE(Shown("droneController"));
  EXPECT_TRUE(Shown("Minimap"));
}

TEST_F(GameFlowScenario, TheWayBackToTheMenuCountsAStartAndRestoresTime) {
  const int before = Store().GetInt("TimesLaunched", 0);
  Tap("pauseButton");
  Run(0.3f);
  Tap("menuButton");
  EXPECT_TRUE(Shown("loadingScreen"));
  // The pause has left the time scale at 0, so the loading must get through without game time
  // passing.
  ASSERT_TRUE(RunUntil([] { return SceneName() == "MainMenu"; }, 5.0f));
  Step();
  EXPECT_EQ(Store().GetInt("TimesLaunched", 0), before + 1);
  // The menu must hold the count after the increase: with 3 stored before, both read 4.
  EXPECT_EQ(MainMenu::instance->launchCount, before + 1);
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_EQ(AudioListener::volume, 1.0f);
}

// Headless there is no screen to take: the drone's screenshot button hides the controls and
// brings them back as in a window, saves nothing and logs no error.
TEST_F(GameFlowScenario, AScreenshotWithoutAWindowSavesNothingAndLogsNoError) {
  // Written straight to the store, which skips the offer and its ad.
  Store().SetInt("HasDrone", 1);
  Tap("droneButton");
  ASSERT_TRUE(Game().inDrone);
  // Emptied here so that the lines checked below date from the screenshot and not from entering
  // drone mode.
  Log::Clear();
  Tap("screenshotButton");
  Step();
  EXPECT_FALSE(Shown("droneController")) << "hidden for the picture";
  // Longer than the 1.2 s hold, which has to run on real time because drone mode stops the game's
  // clock.
  Run(2.0f);
  EXPECT_TRUE(Shown("droneController")) << "back after the hold";
  EXPECT_TRUE(NativeGallery::saved().empty());
  bool said = false;
  for (const LogLine& line : Log::Lines()) {
    EXPECT_NE(line.level, LogLevel::Error) << line.text;
    // One matching line among all is enough, but a log without it fails the test.
    said = said || line.text.find("no screen to capture") != std::string::npos;
  }
  EXPECT_TRUE(said);
}

}  // namespace
}  // namespace rs
