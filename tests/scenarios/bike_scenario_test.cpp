// The rideable bike in the town, driven through the touch controls as a player would: each
// test runs a headless "Game" session and checks what the player would see (speed, gear,
// heading, the wheelie label, money).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/session.h"
#include "bike/moto_controller.h"
#include "bike/moto_sound.h"
#include "bike/ralar.h"
#include "bike/ride_rules.h"
#include "bike/wheelie_rules.h"
#include "controls/mobile_controller.h"
#include "core/log.h"
#include "platform/audio.h"
#include "platform/automation.h"
#include "platform/dump.h"
#include "platform/frame.h"
#include "platform/physics.h"
#include "platform/rendering/particles.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui/graphics.h"
#include "support/game_session_test.h"
#include "world/prefabs/bike/bike_prefab.h"

namespace rs {
namespace {

namespace fs = std::filesystem;
using testing_game::kFrame;

class BikeScenario : public testing_game::GameSessionTest {
 protected:
  // RS_BIKE_TRACE prints the ridden bike's state after every frame.
  void AfterStep() override {
    if (std::getenv("RS_BIKE_TRACE") && MobileController::instance &&
        MobileController::instance->bikeInputs) {
      const MotoController& m = Ridden();
      std::printf(
          "t %.2f speed %.0f gear %d pitch %.1f wheelie %d W %d raw %.1f acc %.2f cd %.2f "
          "pux %d damp %.1f dorm %d steer %.2f burn %d yaw %.1f\n",
          Time::time, m.speed, m.currGear, Pitch(m), m.isOnWheelie, m.inputs.wheelieInput,
          m.inputs.rawCustomAccelerationAxis, m.inputs.customAccelerationAxis, m.cooldown,
          m.puxando, m.targetAngularDamping, m.Dormiu, m.inputs.customSteerAxis, m.inputs.inBurnout,
          Yaw(m));
    }
  }

  // The spawned bike with this catalogue index (templates are inactive and not counted).
  MotoController& Bike(int index = 0) {
    for (MotoController* m : Scene::Active()->FindObjectsOfType<MotoController>())
      if (m->catalogueIndex == index) return *m;
    ADD_FAILURE() << "no bike " << index;
    throw std::runtime_error("no bike");
  }
  MobileController& Controls() { return *MobileController::instance; }
  // The bike whose record the touch controls drive.
  MotoController& Ridden() {
    MotoController* m = BikeOwning(*Scene::Active(), Controls().bikeInputs);
    if (!m) throw std::runtime_error("no ridden bike");
    return *m;
  }
  // Seats the rider on another bike instead of bike 0.
  void Ride(int index) {
    Bike(0).inMoto = false;
    SeatRider(Bike(index).gameObject());
  }

  void Press(const std::string& name, bool down = true) {
    ASSERT_EQ(Automation().press(name, down), "") << name;
  }
  void Release(const std::string& name) { Press(name, false); }
  void Stick(float x, float y) { ASSERT_EQ(Automation().joystick(x, y), ""); }

  void StartEngine() {
    ASSERT_EQ(Automation().tap("engineButton"), "");
    ASSERT_TRUE(RunUntil([&] { return Ridden().statusEngine; }, 3.0f));
  }
  // Throttle until the bike reaches `speed` (speed units).
  void RideUpTo(float speed, float maxSeconds = 12.0f) {
    Press("forward");
    ASSERT_TRUE(RunUntil([&] { return Ridden().speed >= speed; }, maxSeconds))
        << "reached only " << Ridden().speed;
    Release("forward");
  }

  static float Yaw(const MotoController& m) { return m.transform()->eulerAngles().y; }
  static float Pitch(const MotoController& m) {
    float p = m.transform()->eulerAngles().x;
    return p > 180.0f ? p - 360.0f : p;
  }
  static float Height(GameObject* o) { return o->transform()->position().y; }
};

TEST_F(BikeScenario, TheEngineStartsOnlyThroughItsRoutineAndGatesTheDrive) {
  MotoController& bike = Bike(0);
  ASSERT_TRUE(bike.inMoto);
  EXPECT_FALSE(bike.statusEngine);
  // Engine off: the throttle moves nothing.
  Press("forward");
  Run(1.0f);
  EXPECT_EQ(bike.speed, 0.0f);
  Release("forward");

  // The start routine: 0.3 x the starter clip, then 0.3 s of pitch rise.
  ASSERT_EQ(Automation().tap("engineButton"), "");
  const double pressedAt = Time::time;
  Step();
  EXPECT_FALSE(bike.statusEngine) << "the engine runs only at the routine's end";
  ASSERT_TRUE(RunUntil([&] { return bike.statusEngine; }, 3.0f));
  const MotoSound& sound = *bike.GetComponent<MotoSound>();
  const double expected = 0.3 * sound.startEngineAS->clip()->length() + 0.3;
  EXPECT_NEAR(Time::time - pressedAt, expected, 0.1);
  // Five gears: the start ends on 0.16 x 5 + 1.3 = 2.1 at full volume.
  EXPECT_NEAR(sound.pitch(), 2.1f, 0.05f);
  EXPECT_NEAR(sound.volume(), 1.0f, 1e-4f);
  EXPECT_TRUE(sound.engineAS->isPlaying());

  RideUpTo(10.0f, 6.0f);

  // Stopping: still drivable while the stop routine runs, then off.
  ASSERT_EQ(Automation().tap("engineButton"), "");
  EXPECT_TRUE(bike.statusEngine);
  ASSERT_TRUE(RunUntil([&] { return !bike.statusEngine; }, 3.0f));
  EXPECT_FALSE(sound.engineAS->isPlaying());
}

TEST_F(BikeScenario, ThrottleClimbsTheGearsWithTheTimedClutch) {
  StartEngine();
  MotoController& bike = Bike(0);
  MobileButtonHandler& clutch = *Controls().Cluth;
  Press("forward");
  // Watch the first change: clutch pressed from 0.154 s to 0.2486 s after it.
  ASSERT_TRUE(RunUntil([&] { return bike.currGear == 1; }, 10.0f)) << "speed " << bike.speed;
  const double changedAt = Time::fixedTime;
  EXPECT_EQ(bike.engineSettings.currentGear, 0) << "the sound keeps the old gear at first";
  bool sawClutch = false;
  double clutchOn = -1.0, clutchOff = -1.0;
  for (int i = 0; i < 30; ++i) {
    Step();
    if (clutch.isPressed && clutchOn < 0.0) clutchOn = Time::time - changedAt;
    if (clutch.isPressed) sawClutch = true;
    if (sawClutch && !clutch.isPressed && clutchOff < 0.0) clutchOff = Time::time - changedAt;
  }
  ASSERT_TRUE(sawClutch) << "the change presses the clutch by itself";
  EXPECT_NEAR(clutchOn, 0.154, 0.04);
  EXPECT_NEAR(clutchOff, 0.2486, 0.04);
  EXPECT_EQ(bike.engineSettings.currentGear, 1);
  // The engine note follows the revs: through gear 1 its pitch climbs with the band.
  const MotoSound& sound = *bike.GetComponent<MotoSound>();
  ASSERT_TRUE(RunUntil([&] { return bike.engineSettings.gearRatio > 0.2f; }, 4.0f));
  const float early = sound.pitch();
  EXPECT_EQ(sound.lastMode, EngineVoiceMode::Driving);
  ASSERT_TRUE(RunUntil([&] { return bike.engineSettings.gearRatio > 0.8f; }, 6.0f));
  EXPECT_GT(sound.pitch(), early + 0.1f);
  EXPECT_TRUE(sound.engineAS->isPlaying());
  EXPECT_NEAR(sound.engineAS->pitch(), sound.pitch(), 1e-4f);
  // And on up through the box.
  EXPECT_TRUE(RunUntil([&] { return bike.currGear >= 2; }, 12.0f)) << "speed " << bike.speed;
  Release("forward");
}

TEST_F(BikeScenario, BrakesStopTheBikeAndReverseStaysSlow) {
  StartEngine();
  MotoController& bike = Bike(0);
  RideUpTo(40.0f);  // 16 m/s
  Press("backward");
  EXPECT_TRUE(RunUntil([&] { return bike.speed == 0.0f || bike.isReversing; }, 6.0f))
      << "still at " << bike.speed;
  // Held on: it backs off, never faster than reversingSpeed (plus a step's gain).
  float fastest = 0.0f;
  bool reversed = false;
  for (int i = 0; i < 240; ++i) {
    Step();
    if (bike.isReversing) {
      reversed = true;
      fastest = std::max(fastest, bike.magnitude);
    }
  }
  EXPECT_TRUE(reversed);
  EXPECT_GT(fastest, 0.5f);
  EXPECT_LT(fastest, bike.engineSettings.reversingSpeed + 0.5f);
  Release("backward");
}

TEST_F(BikeScenario, SteeringTurnsTheHeadingAndLeansIn) {
  StartEngine();
  MotoController& bike = Bike(0);
  RideUpTo(20.0f);
  Press("forward");
  const float before = Yaw(bike);
  Stick(1.0f, 0.0f);
  float maxLean = 0.0f;
  for (int i = 0; i < 90; ++i) {
    Step();
    maxLean = std::max(maxLean, -bike.turnLeanAmount);
  }
  const float turned = DeltaAngle(before, Yaw(bike));
  EXPECT_GT(turned, 20.0f) << "steering right turns the heading right";
  EXPECT_GT(maxLean, 5.0f) << "and leans the bike into the turn (negative roll)";
  Stick(0.0f, 0.0f);
  Release("forward");
}

TEST_F(BikeScenario, ABurnoutSpinsAboutItsPivotWithSkidEffects) {
  StartEngine();
  MotoController& bike = Bike(0);
  RideUpTo(12.0f);
  // Forward stays held: the burnout button cuts its throttle, the bike rolls on and spins.
  Press("forward");
  Press("burnout");
  Stick(1.0f, 0.0f);
  ASSERT_TRUE(
      RunUntil([&] { return bike.inputs.inBurnout && bike.inputs.customSteerAxis > 0.5f; }, 1.0f));
  EXPECT_TRUE(bike.skidSound->isPlaying());
  EXPECT_TRUE(bike.skidParticle->isPlaying());
  const Vec3 pivotBefore = bike.BurnoutObject->transform()->position();
  const Vec3 frontBefore = bike.motoGeometry.fPhysicsWheel->transform()->position();
  const float before = Yaw(bike);
  const Vec3 rightBefore = bike.transform()->right();
  // Expected turn: each step's rate at that step's speed and steering (66 deg/s at full
  // steering up to speed 5), for as long as the burnout lasts.
  float expected = 0.0f;
  for (int i = 0; i < 30; ++i) {
    const bool spinning = bike.inputs.inBurnout && bike.speed > 0.1f;
    const float rate = BurnoutTurnRate(bike.speed, bike.inputs.customSteerAxis);
    Step();
    if (spinning) expected += rate * 0.02f * float(session_->loop().lastFixedSteps());
  }
  const float turned = DeltaAngle(before, Yaw(bike));
  EXPECT_GT(expected, 15.0f);
  // The spin is the burnout's own; the wheels' grip adds a little on top.
  EXPECT_NEAR(turned, expected, 0.3f * expected);
  // About the pivot at the rear tyre: sideways, the front swings out while the pivot stays.
  const float pivotSide =
      glm::dot(bike.BurnoutObject->transform()->position() - pivotBefore, rightBefore);
  const float frontSide =
      glm::dot(bike.motoGeometry.fPhysicsWheel->transform()->position() - frontBefore, rightBefore);
  EXPECT_GT(frontSide, 0.3f) << "the front swings to the right";
  EXPECT_LT(std::fabs(pivotSide), 0.5f * frontSide);
  Release("burnout");
  Release("forward");
  Stick(0.0f, 0.0f);
  Run(0.2f);
  EXPECT_FALSE(bike.skidSound->isPlaying());
  EXPECT_FALSE(bike.skidParticle->isPlaying());
}

// Pulling away from the parked pose (stopped, 12 degrees over on the stand) with the bars
// straight: the stand lean comes back to upright, and the bike rides off along its lane on
// the heading it was parked with, clear of the bikes parked beside it.
TEST_F(BikeScenario, PullingAwayWithoutSteeringKeepsTheParkedHeading) {
  MotoController& bike = Bike(0);
  Run(2.0f);
  ASSERT_TRUE(bike.GetComponent<RigidBody>()->isKinematic()) << "parked";
  ASSERT_NEAR(bike.transform()->eulerAngles().z, 12.0f, 0.5f) << "on the stand";
  StartEngine();
  const float parked = Yaw(bike);
  const Vec3 start = bike.transform()->position();
  const Vec3 forward = bike.transform()->forward();
  const Vec3 right = bike.transform()->right();
  Press("forward");
  float worst = 0.0f, worstAt = 0.0f;
  for (int i = 0; i < int(std::lround(8.0f / kFrame)); ++i) {
    Step();
    ASSERT_EQ(bike.inputs.customSteerAxis, 0.0f) << "no steering at all";
    const float off = std::fabs(DeltaAngle(parked, Yaw(bike)));
    if (off > worst) worst = off, worstAt = float(Time::time);
  }
  Release("forward");
  EXPECT_LT(worst, 1.5f) << "the heading swung " << worst << " deg at t " << worstAt;
  const Vec3 moved = bike.transform()->position() - start;
  EXPECT_GT(glm::dot(moved, forward), 50.0f) << "rode on along the lane";
  EXPECT_LT(std::fabs(glm::dot(moved, right)), 2.0f) << "and stayed in it, off the kerb";
  float roll = bike.transform()->eulerAngles().z;
  if (roll > 180.0f) roll -= 360.0f;
  EXPECT_NEAR(roll, 0.0f, 0.5f) << "upright off the stand";
}

TEST_F(BikeScenario, TheStoppieBikeLiftsItsRearWheelUnderTheBackwardButton) {
  MotoController& bike = Bike(1);
  ASSERT_TRUE(bike.RL) << "bike 1 is the catalogue's stoppie bike";
  Ride(1);
  StartEngine();
  RideUpTo(30.0f);
  GameObject* rear = bike.motoGeometry.rPhysicsWheel;
  const float restHeight = Height(rear);
  Press("backward");
  float highest = restHeight;
  float mostNoseDown = 0.0f;
  for (int i = 0; i < 60; ++i) {
    Step();
    highest = std::max(highest, Height(rear));
    mostNoseDown = std::max(mostNoseDown, Pitch(bike));
  }
  EXPECT_GT(highest - restHeight, 0.15f) << "the rear wheel comes off the ground";
  EXPECT_GT(mostNoseDown, 5.0f) << "nose down";
  Release("backward");
}

TEST_F(BikeScenario, AThrottleAndPullRequestHoldsTheClutchThenLiftsTheFront) {
  StartEngine();
  MotoController& bike = Bike(0);
  RideUpTo(20.0f);
  Press("forward");
  Stick(0.0f, -1.0f);  // pulled fully down: the wheelie request, pull factor 1
  GameObject* front = bike.motoGeometry.fPhysicsWheel;
  const float restHeight = Height(front);
  // The clutch phase: 0.3 s with the clutch in and the front still down.
  Run(0.2f);
  EXPECT_TRUE(Controls().Cluth->isPressed);
  EXPECT_TRUE(bike.puxando);
  EXPECT_LT(Height(front) - restHeight, 0.05f);
  // Then the lift.
  EXPECT_TRUE(RunUntil([&] { return bike.isOnWheelie; }, 2.0f));
  EXPECT_FALSE(bike.puxando);
  EXPECT_LT(Pitch(bike), -8.0f);
  Stick(0.0f, 0.0f);
  Release("forward");
}

// A simple rider: pull while the angle is under 35 degrees, let go above it.
TEST_F(BikeScenario, AHeldWheelieLastsAndPaysItsWholeReaisOnTouchdown) {
  StartEngine();
  MotoController& bike = Bike(0);
  const int moneyBefore = KeyValueStore::Get().GetInt("Money", 0);
  RideUpTo(20.0f);
  Press("forward");
  Stick(0.0f, -1.0f);
  ASSERT_TRUE(RunUntil([&] { return bike.isOnWheelie; }, 3.0f));
  const double liftedAt = Time::time;
  float lastReward = 0.0f;
  std::string lastLabel;
  bool pulling = true;
  while (bike.isOnWheelie && Time::time - liftedAt < 8.0) {
    const float angle = -bike.wheelieInclination;
    if (pulling && angle > 35.0f) {
      Stick(0.0f, 0.0f);
      pulling = false;
    } else if (!pulling && angle < 35.0f) {
      Stick(0.0f, -1.0f);
      pulling = true;
    }
    lastReward = bike.rewardGrau;
    lastLabel = Controls().angleWheelie->text;
    Step();
  }
  const double held = Time::time - liftedAt;
  EXPECT_GE(held, 5.0) << "the wheelie fell after " << held << " s";
  // The label during the wheelie: angle line then money line, exactly.
  EXPECT_NE(lastLabel.find(" \xC2\xBA</color>\n<color=#04b810>+"), std::string::npos) << lastLabel;
  // Let it down and roll on: the next ridden step pays.
  Stick(0.0f, 0.0f);
  Release("forward");
  ASSERT_TRUE(RunUntil([&] { return !bike.isOnWheelie && bike.rewardGrau == 0.0f; }, 6.0f));
  EXPECT_GT(lastReward, 5.0f);
  const int paid = KeyValueStore::Get().GetInt("Money", 0) - moneyBefore;
  EXPECT_GE(paid, int(std::floor(lastReward)));
  EXPECT_LE(paid, int(std::floor(lastReward)) + 1) << "a last step's gain at most";
  EXPECT_EQ(Controls().angleWheelie->text, "") << "cleared on touchdown";
}

TEST_F(BikeScenario, TheWheelieLabelShowsTheAngleAndMoneyInItsTwoFormats) {
  StartEngine();
  MotoController& bike = Bike(0);
  RideUpTo(20.0f);
  Press("forward");
  Stick(0.0f, -1.0f);
  ASSERT_TRUE(RunUntil([&] { return bike.isOnWheelie && bike.wheelieInclination < -12.0f; }, 3.0f));
  // Each ridden step rebuilds the label from that step's angle and reward.
  const std::string label = Controls().angleWheelie->text;
  EXPECT_EQ(label, WheelieLabelText(bike.wheelieInclination, bike.rewardGrau));
  EXPECT_EQ(label.rfind("<color=#FF", 0), 0u) << label;
  Stick(0.0f, 0.0f);
  Release("forward");
}

TEST_F(BikeScenario, ASteepFastWheelieScrapesTheTailWithSparks) {
  StartEngine();
  MotoController& bike = Bike(0);
  Ralar& tail = *bike.GetComponentInChildren<Ralar>();
  RideUpTo(20.0f);
  Press("forward");
  Stick(0.0f, -1.0f);  // held pulled: the nose keeps rising until the tail meets the road
  ASSERT_TRUE(RunUntil([&] { return tail.Audio->isPlaying(); }, 4.0f)) << "pitch " << Pitch(bike);
  EXPECT_TRUE(bike.isOnWheelie);
  EXPECT_GE(SpeedUnits(bike.magnitude), 6.0f);
  EXPECT_TRUE(tail.Particle->isPlaying());
  // Let the front down: the tail leaves the road and the scrape stops.
  Stick(0.0f, 0.0f);
  Release("forward");
  EXPECT_TRUE(RunUntil([&] { return !tail.Audio->isPlaying(); }, 3.0f));
  EXPECT_FALSE(tail.Particle->isPlaying());
}

TEST_F(BikeScenario, AParkedBikeFreezesKinematicAndLeansOnItsStand) {
  Run(2.0f);
  MotoController& parked = Bike(1);
  EXPECT_FALSE(parked.inMoto);
  EXPECT_TRUE(parked.GetComponent<RigidBody>()->isKinematic());
  float roll = parked.transform()->eulerAngles().z;
  if (roll > 180.0f) roll -= 360.0f;
  EXPECT_NEAR(roll, 12.0f, 0.5f) << "leans to its left on the stand";
  // It stays put.
  const Vec3 p = parked.transform()->position();
  Run(1.0f);
  EXPECT_LT(glm::length(parked.transform()->position() - p), 0.01f);
}

}  // namespace
}  // namespace rs
