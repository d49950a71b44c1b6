// The rider in the town, as a player meets it: walking and sprinting by the stick, climbing on
// the bike beside it and off again, thrown off by a crash, getting up (every fourth time after
// an advertisement), and a trick on a wheelie.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ads/reward_dispatch.h"
#include "bike/moto_controller.h"
#include "character/references_in_vehicle.h"
#include "character/third_person_controller.h"
#include "controls/bike_camera.h"
#include "controls/mobile_controller.h"
#include "platform/animation.h"
#include "platform/automation.h"
#include "platform/dump.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "support/game_session_test.h"

namespace rs {
namespace {

using testing_game::kFrame;

class RiderScenario : public testing_game::GameSessionTest {
 protected:
  bool StartSeated() const override { return false; }
  void Configure(Options& o) override {
    o.extra["ad-delay"] = "0.5";
    o.extra["ad-length"] = "1";
    o.extra["ad-fill"] = fill_;
  }

  ThirdPersonController& Rider() { return *ThirdPersonController::instance; }
  MotoController& Bike() { return *Rider().ClosestBike(); }
  Json Player() { return StateDump::Get().Take()["player"]; }
  bool Shown(const std::string& name) {
    const Json ui = StateDump::Get().Take()["ui"];
    return ui.contains(name) && ui[name]["active"].get<bool>();
  }
  void Tap(const std::string& name) { ASSERT_EQ(Automation().tap(name), "") << name; }
  void Press(const std::string& name, bool down) {
    ASSERT_EQ(Automation().press(name, down), "") << name;
  }
  void Stick(float x, float y) { ASSERT_EQ(Automation().joystick(x, y), ""); }
  Vec3 Position() { return Rider().transform()->position(); }

  // Taps the enter button and waits for the seat: 0.2 s of slide and 1.12 s of mount.
  void Board() {
    ASSERT_TRUE(RunUntil([&] { return Shown("enterMotoButton"); }, 1.0f));
    Tap("enterMotoButton");
    ASSERT_TRUE(RunUntil([&] { return Rider().inMoto; }, 2.0f));
    Run(0.1f);
  }
  void StartEngine() {
    Tap("engineButton");
    ASSERT_TRUE(RunUntil([&] { return Bike().statusEngine; }, 4.0f));
  }
  // A fall as a crash makes it, then the 3 s until the get-up button.
  void FallAndWaitForTheButton() {
    Rider().ActiveRagdollOnColision();
    ASSERT_TRUE(RunUntil([&] { return Shown("buttonRagdoll"); }, 3.5f));
  }
  // A static wall across the bike's way, dist m ahead of its front, this high.
  void WallAhead(float dist, float height) {
    const Transform* b = Bike().transform();
    GameObject* wall = Scene::Active()->CreateGameObject("TestWall");
    wall->transform()->SetPositionAndRotation(
        b->position() + b->forward() * (1.0f + dist + 0.5f) + Vec3(0.0f, height * 0.5f - 0.3f, 0),
        LookRotation(b->forward()));
    wall->AddComponent<BoxCollider>()->SetSize(Vec3(6.0f, height, 1.0f));
  }

  // Sets the bike rolling at v, with the light damping of a bike already coasting that fast.
  static void Launch(MotoController& bike, Vec3 v) {
    bike.rb->SetDrag(0.1f);
    for (RigidBody* rb : {bike.rb.get(), bike.fWheelRb.get(), bike.rWheelRb.get()}) {
      rb->SetKinematic(false);
      rb->SetVelocity(v);
    }
    // The wheels already rolling: a still wheel under a moving bike brakes it hard.
    for (RigidBody* wheel : {bike.fWheelRb.get(), bike.rWheelRb.get()})
      if (const auto* ball = wheel->GetComponent<SphereCollider>())
        wheel->SetAngularVelocity(glm::cross(kUp, v) / ball->radius());
  }

  std::string fill_ = "1";
};

TEST_F(RiderScenario, WalkingAndSprintingFollowTheStickInTheCameraFrame) {
  struct Case {
    Vec2 stick;
    float speed;  // m/s: 5 walking, 8.5 beyond 0.7 on either axis
  } cases[] = {{{0.0f, 0.5f}, 5.0f},
               {{-0.7f, 0.7f}, 5.0f},
               {{-0.71f, 0.0f}, 8.5f},
               {{0.0f, -1.0f}, 8.5f},
               {{0.05f, 0.05f}, 0.0f}};
  Run(0.5f);
  const Vec3 start = Position();
  const Quat facing = Rider().transform()->rotation();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stick " << c.stick.x << ", " << c.stick.y);
    Rider().transform()->SetPositionAndRotation(start, facing);
    Stick(c.stick.x, c.stick.y);
    Run(1.5f);  // turned towards the stick's direction
    const Vec3 before = Position();
    Run(0.5f);
    Vec3 moved = Position() - before;
    moved.y = 0.0f;
    EXPECT_NEAR(glm::length(moved) / 0.5f, c.speed, 0.35f)
        << "moved " << moved.x << ", " << moved.z;
    if (c.speed == 0.0f) continue;
    // Along the camera's flattened axes, as the stick points.
    const Transform* view = BikeCamera::instance->transform();
    Vec3 f = view->forward(), r = view->right();
    f.y = r.y = 0.0f;
    const Vec3 want = glm::normalize(f) * c.stick.y + glm::normalize(r) * c.stick.x;
    EXPECT_LT(Angle(moved, want), 10.0f);
    EXPECT_EQ(Player()["isSprinting"].get<bool>(), c.speed > 5.0f);
  }
  Stick(0.0f, 0.0f);
  Run(0.5f);
  EXPECT_EQ(Player()["animator"]["parameters"]["run"], false);
}

TEST_F(RiderScenario, BoardingSeatsTheRiderAfterSlideAndMountAndOnlyThenTheBikeObeys) {
  ASSERT_TRUE(RunUntil([&] { return Shown("enterMotoButton"); }, 1.0f)) << "standing by the bike";
  const float tapped = float(Time::time);
  Tap("enterMotoButton");
  Press("forward", true);
  ASSERT_TRUE(RunUntil([&] { return Rider().inMoto; }, 2.0f));
  // 0.2 s of slide plus 1.12 s of mount, give or take the frames the routine waits.
  EXPECT_NEAR(float(Time::time) - tapped, 1.32f, 0.05f);
  Run(0.05f);
  EXPECT_GT(Bike().inputs.rawCustomAccelerationAxis, 0.0f) << "the throttle reaches the bike now";
  Press("forward", false);
  EXPECT_EQ(Rider().transform()->parent(),
            Bike().GetComponent<ReferencesInVehicle>()->playerPosition.get());
  EXPECT_NEAR(glm::length(Rider().transform()->localPosition()), 0.0f, 1e-4f);
  EXPECT_EQ(Player()["animator"]["state"], "ride");
}

TEST_F(RiderScenario, DuringTheMountTheBikeTakesNoInput) {
  ASSERT_TRUE(RunUntil([&] { return Shown("enterMotoButton"); }, 1.0f));
  Tap("enterMotoButton");
  Press("forward", true);
  Run(1.2f);
  EXPECT_FALSE(Rider().inMoto);
  EXPECT_EQ(Bike().inputs.rawCustomAccelerationAxis, 0.0f);
  EXPECT_EQ(MobileController::instance->bikeInputs, nullptr);
}

TEST_F(RiderScenario, LeavingStepsOffToTheSeatsLeftUpright) {
  Board();
  ASSERT_TRUE(Shown("exitMotoButton"));
  const Transform* seat = Bike().GetComponent<ReferencesInVehicle>()->playerPosition.get();
  const Vec3 start = Position();
  Tap("exitMotoButton");
  Run(0.3f);
  EXPECT_EQ(Rider().transform()->parent(), nullptr);
  EXPECT_FALSE(Bike().inMoto);
  const Vec3 end = Position();
  EXPECT_LT(glm::length(end - (start - 0.45f * seat->right())), 0.05f);
  const Vec3 e = Rider().transform()->eulerAngles();
  EXPECT_NEAR(DeltaAngle(e.x, 0.0f), 0.0f, 0.01f);
  EXPECT_NEAR(DeltaAngle(e.z, 0.0f), 0.0f, 0.01f);
  EXPECT_TRUE(Player()["onFoot"].get<bool>());
}

// Into a wall at 26 km/h the rider is thrown (at the bike's speed, over the waist-high wall) and
// the bike is held by heavy damping for 3 s; at 24 km/h nothing happens.
TEST_F(RiderScenario, AWallAt26KmhThrowsTheRiderAt24NothingHappens) {
  for (float kmh : {24.0f, 26.0f}) {
    SCOPED_TRACE(testing::Message() << kmh << " km/h");
    if (kmh > 25.0f) {
      TearDown();
      SetUp();
    }
    Board();
    WallAhead(0.4f, 1.0f);
    MotoController& bike = Bike();
    const Vec3 v = bike.transform()->forward() * (kmh / 3.6f);
    Launch(bike, v);
    bool thrown = false;
    float flying = 0.0f;
    for (int i = 0; i < 30 && !thrown; ++i) {
      Step();
      thrown = Rider().ragdolled;
    }
    if (kmh < 25.0f) {
      EXPECT_FALSE(thrown);
      EXPECT_FALSE(bike.isRagdolled);
      continue;
    }
    ASSERT_TRUE(thrown);
    RigidBody* hips = Rider()
                          .animator->GetBoneTransform(HumanBone::Hips)
                          ->gameObject()
                          ->GetComponent<RigidBody>();
    flying = glm::dot(hips->velocity(), glm::normalize(v));
    EXPECT_GT(flying, 4.0f) << "the rider flies on at about the bike's speed";
    EXPECT_TRUE(bike.isRagdolled);
    Run(1.0f);
    EXPECT_EQ(bike.rb->drag(), 100.0f);
    EXPECT_TRUE(Shown("ragdolled"));
    Run(2.3f);
    EXPECT_FALSE(bike.isRagdolled);
    // 10 s after the crash the body lies still, on the road, none of it under the surface.
    Run(6.8f);
    for (RigidBody* part : Rider().rigidBodies) {
      EXPECT_LT(glm::length(part->velocity()), 0.05f) << part->gameObject()->name();
      RaycastHit hit;
      const Vec3 p = part->worldCenterOfMass();
      EXPECT_FALSE(
          Physics::Raycast(p, kUp, hit, 5.0f, LayerBit(kDefaultLayer), QueryTriggers::Ignore))
          << part->gameObject()->name() << " under the road";
    }
  }
}

TEST_F(RiderScenario, AHardLandingThrowsAtSpeed12NotAt10) {
  for (float units : {10.0f, 12.0f}) {
    SCOPED_TRACE(testing::Message() << "speed " << units);
    if (units > 11.0f) {
      TearDown();
      SetUp();
    }
    Board();
    StartEngine();
    MotoController& bike = Bike();
    const Vec3 v = bike.transform()->forward() * ((units + 0.5f) / 2.5f);
    Launch(bike, v);
    Run(0.1f);
    // The landing: 5 m/s of the body's own-frame velocity gone by the next ridden step, taken
    // at this speed.
    const Vec3 landed = bike.PrevVelocity + Vec3(0.0f, 5.0f, 0.0f);
    bike.PrevVelocity = landed;
    Launch(bike, v);
    ASSERT_TRUE(RunUntil([&] { return bike.PrevVelocity != landed || Rider().ragdolled; }, 0.1f));
    EXPECT_EQ(bike.speed, units);
    EXPECT_EQ(Rider().ragdolled, units > 10.0f);
    EXPECT_FALSE(bike.isRagdolled) << "the impact test leaves the bike undamped";
  }
}

TEST_F(RiderScenario, GettingUpStandsTheRiderAtTheHipsFacingTheirYaw) {
  Run(0.5f);
  Rider().ActiveRagdollOnColision();
  Run(2.9f);
  EXPECT_FALSE(Shown("buttonRagdoll"));
  ASSERT_TRUE(RunUntil([&] { return Shown("buttonRagdoll"); }, 0.3f));
  const Transform* hips = Rider().animator->GetBoneTransform(HumanBone::Hips);
  const Vec3 at = hips->position();
  const float yaw = hips->eulerAngles().y;
  Tap("buttonRagdoll");
  EXPECT_FALSE(Rider().ragdolled);
  EXPECT_NEAR(glm::length(Position() - at), 0.0f, 1e-3f);
  const Vec3 e = Rider().transform()->eulerAngles();
  EXPECT_NEAR(DeltaAngle(e.y, yaw), 0.0f, 0.01f);
  EXPECT_NEAR(DeltaAngle(e.x, 0.0f), 0.0f, 0.01f);
  EXPECT_NEAR(DeltaAngle(e.z, 0.0f), 0.0f, 0.01f);
  EXPECT_FALSE(Shown("ragdolled"));
  Run(1.0f);
  EXPECT_TRUE(Player()["onFoot"].get<bool>());
  EXPECT_EQ(Player()["ragdolledTimes"], 1);
}

TEST_F(RiderScenario, TheFourthFallAsksForTheAdAndStandsUpWhenItCloses) {
  for (int fall = 1; fall <= 3; ++fall) {
    FallAndWaitForTheButton();
    Tap("buttonRagdoll");
    ASSERT_FALSE(Rider().ragdolled) << "fall " << fall << " stands up at once";
  }
  FallAndWaitForTheButton();
  Tap("buttonRagdoll");
  EXPECT_TRUE(Rider().ragdolled);
  EXPECT_EQ(Rider().ragdolledTimes, 0);
  ASSERT_TRUE(RunUntil([&] { return Shown("adCloseButton"); }, 3.0f));
  EXPECT_EQ(AdsRecord::Get().shown.back(), "Ragdolled");
  Tap("adCloseButton");
  Run(0.15f);
  EXPECT_TRUE(Rider().ragdolled) << "the reward comes 0.2 s after the close";
  Run(0.1f);
  EXPECT_FALSE(Rider().ragdolled);
}

class RiderWithoutAds : public RiderScenario {
 protected:
  RiderWithoutAds() { fill_ = "0"; }
};

// No advertisement fills: once the fetch gives up, the get-up button is offered again, and with
// the count back at 0 it stands the rider up.
TEST_F(RiderWithoutAds, TheFourthFallWithNoAdOffersTheButtonAgain) {
  for (int fall = 1; fall <= 3; ++fall) {
    FallAndWaitForTheButton();
    Tap("buttonRagdoll");
  }
  FallAndWaitForTheButton();
  Tap("buttonRagdoll");
  EXPECT_FALSE(Shown("buttonRagdoll"));
  ASSERT_TRUE(RunUntil([&] { return Shown("buttonRagdoll"); }, 17.0f));
  EXPECT_TRUE(Rider().ragdolled);
  Tap("buttonRagdoll");
  EXPECT_FALSE(Rider().ragdolled);
}

TEST_F(RiderScenario, ATrickOnAWheelieDropsTheLimbsItsRecordSays) {
  Board();
  StartEngine();
  Tap("manobra3");  // no hands
  Press("forward", true);
  Stick(0.0f, -1.0f);
  ASSERT_TRUE(RunUntil([&] { return Bike().isOnWheelie; }, 8.0f));
  Run(0.2f);
  const Json w = Player()["limbWeights"];
  EXPECT_EQ(w["leftHand"], 0.0f);
  EXPECT_EQ(w["rightHand"], 0.0f);
  EXPECT_EQ(w["leftFoot"], 1.0f);
  EXPECT_EQ(w["rightFoot"], 1.0f);
  EXPECT_EQ(Player()["atualManobra"], 3);
  EXPECT_EQ(Player()["animator"]["parameters"]["inWheelie"], true);
  // The speedometer reads speed and gear.
  const std::string speedo = StateDump::Get().Take()["ui"]["speedoMeter"]["text"];
  EXPECT_EQ(speedo,
            std::to_string(int(Bike().speed)) + " (" + std::to_string(Bike().currGear + 1) + ")");
}

}  // namespace
}  // namespace rs
