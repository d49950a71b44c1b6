// The engine button tells the player whether the engine runs: its label and its colour
// follow the ridden bike's engine through a start and a stop.

#include <gtest/gtest.h>

#include "bike/moto_controller.h"
#include "controls/mobile_controller.h"
#include "platform/automation.h"
#include "platform/dump.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "support/game_session_test.h"
#include "world/prefabs/bike/bike_prefab.h"

namespace rs {
namespace {

class EngineButtonScenario : public testing_game::GameSessionTest {
 protected:
  MotoController& Ridden() {
    return *BikeOwning(*Scene::Active(), MobileController::instance->bikeInputs);
  }
  std::string Label() {
    return StateDump::Get().Take()["ui"]["engineButton"]["text"].get<std::string>();
  }
  Vec4 Colour() {
    return Scene::Active()->FindObject("engineButton")->GetComponent<Image>()->color;
  }
};

TEST_F(EngineButtonScenario, TheButtonShowsWhetherTheEngineRuns) {
  Run(0.2f);
  EXPECT_EQ(Label(), "Motor desligado");
  const Vec4 off = Colour();
  for (bool running : {true, false}) {
    ASSERT_EQ(Automation().tap("engineButton"), "");
    ASSERT_TRUE(RunUntil([&] { return Ridden().statusEngine == running; }, 3.0f));
    Run(0.1f);
    EXPECT_EQ(Label(), running ? "Motor ligado" : "Motor desligado");
    EXPECT_EQ(Colour() != off, running) << "the pad is tinted only while the engine runs";
  }
}

}  // namespace
}  // namespace rs
