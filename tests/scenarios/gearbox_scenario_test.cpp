// Every catalogue bike as tuned, ridden flat out down the town's avenue (the longest straight,
// 1.2 km along z = 0) from its west end: revving against the clutch first reaches the rev
// limiter, then the bike climbs through every gear, and its top gear still pulls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bike/moto_controller.h"
#include "bike/moto_sound.h"
#include "catalogue/bike_catalogue.h"
#include "platform/automation.h"
#include "platform/scene.h"
#include "support/avenue_ride.h"
#include "support/game_session_test.h"

namespace rs {
namespace {

using testing_game::kFrame;

class GearboxScenario : public testing_game::GameSessionTest,
                        public ::testing::WithParamInterface<int> {
 protected:
  void Press(const std::string& name, bool down = true) {
    ASSERT_EQ(Automation().press(name, down), "") << name;
  }
};

TEST_P(GearboxScenario, RevsOnTheLimiterAndClimbsToItsTopGear) {
  const int index = GetParam();
  SCOPED_TRACE(GameBikeCatalogue()[size_t(index)].name);
  MotoController* ridden = testing_game::PutOnAvenue(index);
  ASSERT_TRUE(ridden);
  MotoController& bike = *ridden;
  const MotoSound& sound = *bike.GetComponent<MotoSound>();
  Run(0.5f);
  ASSERT_EQ(Automation().tap("engineButton"), "");
  ASSERT_TRUE(RunUntil([&] { return bike.statusEngine; }, 3.0f));

  // Clutch in, throttle open: the note climbs until the limiter cuts it back.
  Press("Cluth");
  Press("forward");
  float highest = 0.0f;
  const bool cut = RunUntil(
      [&] {
        highest = std::max(highest, sound.voice.pitch);
        return sound.voice.isRevCutting;
      },
      3.0f);
  EXPECT_TRUE(cut) << "the note settled at " << highest << " under the limit "
                   << sound.voiceSettings.revLimitPitch;
  Press("Cluth", false);

  // Flat out down the avenue.
  const int top = bike.engineSettings.numOfGears - 1;
  const float topSpeed = bike.engineSettings.topSpeed;
  float enteredTopAt = -1.0f, bestInTop = 0.0f, topGearSeconds = 0.0f, fastest = 0.0f;
  int highestGear = 0;
  float drivingPitch = 0.0f;
  bool cutsAtSpeed = false;
  for (float t = 0.0f; t < 45.0f && topGearSeconds < 6.0f; t += kFrame) {
    testing_game::KeepLane(bike);
    Step();
    fastest = std::max(fastest, bike.speed);
    drivingPitch = std::max(drivingPitch, sound.voice.pitch);
    if (sound.voice.isRevCutting) cutsAtSpeed = true;
    highestGear = std::max(highestGear, bike.currGear);
    if (std::getenv("RS_GEAR_TRACE") && int(t / kFrame) % 30 == 0)
      std::printf("t %.1f speed %.0f gear %d x %.1f z %.1f y %.2f\n", t, bike.speed, bike.currGear,
                  bike.transform()->position().x, bike.transform()->position().z,
                  bike.transform()->position().y);
    if (bike.currGear != top) continue;
    if (enteredTopAt < 0.0f) enteredTopAt = bike.speed;
    bestInTop = std::max(bestInTop, bike.speed);
    topGearSeconds += kFrame;
  }
  Press("forward", false);
  if (std::getenv("RS_GEAR_TRACE"))
    std::printf(
        "limit %.2f highest %.2f; top gear %d entered at %.0f, best %.0f of %.0f; driving "
        "pitch %.2f (cut at %.2f) %s\n",
        sound.voiceSettings.revLimitPitch, highest, top + 1, enteredTopAt, bestInTop, topSpeed,
        drivingPitch, 1.3f * sound.voiceSettings.revLimitPitch, cutsAtSpeed ? "cuts" : "");
  ASSERT_GE(enteredTopAt, 0.0f) << "never reached gear " << top + 1 << ": gear " << highestGear + 1
                                << " at best, speed " << fastest;
  EXPECT_LT(bike.transform()->position().x, 720.0f) << "on the avenue";
  // Worth having: the bike gains well into the top gear's band.
  const float band = topSpeed / float(top + 1);
  EXPECT_GT(bestInTop, topSpeed - 0.6f * band)
      << "entered top gear at " << enteredTopAt << ", at best " << bestInTop;
}

INSTANTIATE_TEST_SUITE_P(EveryBike, GearboxScenario,
                         ::testing::Range(0, int(GameBikeCatalogue().size())));

}  // namespace
}  // namespace rs
