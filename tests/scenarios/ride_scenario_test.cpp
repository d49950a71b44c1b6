// The ride as the player feels it, on the town's avenue: a full front brake stands the
// stoppie bike on its nose for a moment, and a wheelie dropped onto the front wheel
// compresses the fork and settles. With RS_SHOTS_DIR=DIR the moments are drawn for eyes
// (a side view, from a small hidden window).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "bike/moto_controller.h"
#include "bike/moto_rig.h"
#include "catalogue/bike_catalogue.h"
#include "controls/bike_camera.h"
#include "platform/automation.h"
#include "platform/physics.h"
#include "support/avenue_ride.h"
#include "support/game_session_test.h"
#include "support/offscreen_shot.h"

namespace rs {
namespace {

using testing_game::kFrame;

class RideScenario : public testing_support::PicturedSessionTest {
 protected:
  RideScenario() : PicturedSessionTest(640, 360) {}

  void Press(const std::string& name, bool down = true) {
    ASSERT_EQ(Automation().press(name, down), "") << name;
  }
  MotoController& Start(int index) {
    MotoController* bike = testing_game::PutOnAvenue(index);
    if (!bike) throw std::runtime_error("no bike");
    // The camera follows the new bike, as it follows the one a rider climbs on.
    if (Transform* pivot = bike->transform()->Find("BikeRoot"))
      BikeCamera::instance->target = pivot;
    Run(0.5f);
    EXPECT_EQ(Automation().tap("engineButton"), "");
    EXPECT_TRUE(RunUntil([&] { return bike->statusEngine; }, 3.0f));
    return *bike;
  }
  // Flat out up to `speed` on the speedometer, the bars left straight: any steering at all,
  // even what is left of it while it eases back, moves the centre of mass back to its offset.
  void RideUpTo(MotoController& bike, float speed) {
    Press("forward");
    EXPECT_TRUE(RunUntil([&] { return bike.speed >= speed; }, 20.0f))
        << "reached only " << bike.speed;
    Press("forward", false);
  }
  static float Pitch(const MotoController& m) {
    const float p = m.transform()->eulerAngles().x;
    return p > 180.0f ? p - 360.0f : p;
  }
  // The ground ray of the rear wheel, as the bike's own grounded test casts it.
  static bool RearOnTheRoad(const MotoController& m) {
    const GameObject* rear = m.motoGeometry.rPhysicsWheel;
    const float radius = rear->GetComponent<SphereCollider>()->radius();
    return BikeRay(rear->transform()->position(), Vec3(0.0f, -1.0f, 0.0f), radius + 0.02f);
  }
  // The front wheel's offset from the body along the body's up axis (the fork's travel).
  static float ForkOffset(const MotoController& m) {
    const Vec3 d =
        m.motoGeometry.fPhysicsWheel->transform()->position() - m.transform()->position();
    return (glm::inverse(m.transform()->rotation()) * d).y;
  }
  // A picture from the bike's left, kept as `name` when pictures are asked for.
  void SideShot(const std::string& name) {
    if (!std::getenv("RS_SHOTS_DIR")) return;
    BikeCamera::instance->distance = 3.0f;
    BikeCamera::instance->smoothTouchRotation = Vec2(10.0f, -75.0f);
    BikeCamera::instance->currentTouchRotation = BikeCamera::instance->smoothTouchRotation;
    BikeCamera::instance->LateUpdate();
    shot_.Take(name);
  }
};

int StoppieBike() {
  const auto& bikes = GameBikeCatalogue();
  for (size_t i = 0; i < bikes.size(); ++i)
    if (bikes[i].tuning.stoppie) return int(i);
  return -1;
}

// A full brake at speed 30, 40 and 55 (the speedometer's figure): the nose goes down and the
// rear wheel's ground ray misses for a while, the bike never goes over, it comes back down
// on both wheels as it stops.
TEST_F(RideScenario, AFullFrontBrakeLiftsTheRearWheelWithoutAFlip) {
  const int index = StoppieBike();
  ASSERT_GE(index, 0) << "the catalogue has a stoppie bike";
  for (const float from : {30.0f, 40.0f, 55.0f}) {
    SCOPED_TRACE(testing::Message() << "from " << from);
    if (from != 30.0f) {  // a fresh town for each run
      TearDown();
      SetUp();
    }
    MotoController& bike = Start(index);
    RideUpTo(bike, from);
    Press("backward");
    float airborne = 0.0f, noseDown = 0.0f, lowestUp = 1.0f, highestRear = 0.0f;
    for (int i = 0; i < int(4.0f / kFrame); ++i) {
      Step();
      if (!RearOnTheRoad(bike)) airborne += kFrame;
      noseDown = std::max(noseDown, Pitch(bike));
      lowestUp = std::min(lowestUp, bike.transform()->up().y);
      const float rearY = bike.motoGeometry.rPhysicsWheel->transform()->position().y;
      if (rearY > highestRear && from == 40.0f) SideShot("stoppie");
      highestRear = std::max(highestRear, rearY);
    }
    Press("backward", false);
    EXPECT_GT(airborne, 0.25f) << "the rear wheel stays on the road";
    EXPECT_GT(noseDown, 5.0f) << "nose down";
    EXPECT_LT(noseDown, 45.0f) << "not over the bars";
    EXPECT_GT(lowestUp, 0.6f) << "never flipped";
    EXPECT_TRUE(RunUntil([&] { return bike.IsGrounded() && std::fabs(Pitch(bike)) < 3.0f; }, 2.0f))
        << "back on both wheels, pitch " << Pitch(bike);
  }
}

// A swerve just before the brake: the stick steered and let go, the brake pressed as it is
// let go. The bars ease back to straight while the bike slows, and the rear still comes up.
TEST_F(RideScenario, AStoppieStillLiftsTheRearAfterASwerve) {
  const int index = StoppieBike();
  ASSERT_GE(index, 0) << "the catalogue has a stoppie bike";
  MotoController& bike = Start(index);
  RideUpTo(bike, 45.0f);
  ASSERT_EQ(Automation().joystick(0.3f, 0.0f), "");
  Run(0.3f);
  ASSERT_GT(std::fabs(bike.inputs.customSteerAxis), 0.1f) << "the bars were turned";
  ASSERT_EQ(Automation().joystick(0.0f, 0.0f), "");
  Press("backward");
  float airborne = 0.0f, noseDown = 0.0f, lowestUp = 1.0f;
  bool straight = false;
  for (int i = 0; i < int(4.0f / kFrame); ++i) {
    Step();
    straight = straight || bike.inputs.customSteerAxis == 0.0f;
    if (!RearOnTheRoad(bike)) airborne += kFrame;
    noseDown = std::max(noseDown, Pitch(bike));
    lowestUp = std::min(lowestUp, bike.transform()->up().y);
  }
  Press("backward", false);
  EXPECT_TRUE(straight) << "the bars came back to exactly straight";
  EXPECT_GT(airborne, 0.25f) << "the rear wheel stays on the road";
  EXPECT_GT(noseDown, 5.0f) << "nose down";
  EXPECT_GT(lowestUp, 0.6f) << "never flipped";
}

// Each bike with a sprung fork, lifted into a wheelie and let down: the fork compresses by
// several centimetres as the front wheel lands, and is back at rest within a second.
TEST_F(RideScenario, ALandedWheelieCompressesTheForkAndSettles) {
  const auto& bikes = GameBikeCatalogue();
  bool first = true;
  for (int index = 0; index < int(bikes.size()); ++index) {
    const BikeTuning& t = bikes[size_t(index)].tuning;
    if (!t.suspension.enable || t.suspension.frontSpring <= 0.0f || t.stoppie) continue;
    SCOPED_TRACE(bikes[size_t(index)].name);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    MotoController& bike = Start(index);
    RideUpTo(bike, 20.0f);
    Press("forward");
    Run(1.0f);
    const float riding = ForkOffset(bike);
    ASSERT_EQ(Automation().joystick(0.0f, -1.0f), "");  // pulled: the wheelie
    ASSERT_TRUE(RunUntil([&] { return Pitch(bike) < -20.0f; }, 4.0f)) << "pitch " << Pitch(bike);
    ASSERT_EQ(Automation().joystick(0.0f, 0.0f), "");
    Press("forward", false);
    std::vector<float> travel;  // up into the body, from where it rode
    for (int i = 0; i < int(2.5f / kFrame); ++i) {
      Step();
      travel.push_back(ForkOffset(bike) - riding);
      if (index == 0 && travel.back() >= *std::max_element(travel.begin(), travel.end()))
        SideShot("landing");
    }
    const auto peak = std::max_element(travel.begin(), travel.end());
    EXPECT_GT(*peak, 0.03f) << "the fork compressed on landing";
    // Settled: within a centimetre of where it ends, from a second after the landing on.
    const size_t settled = size_t(peak - travel.begin()) + size_t(1.0f / kFrame);
    ASSERT_LT(settled, travel.size());
    for (size_t i = settled; i < travel.size(); ++i)
      ASSERT_NEAR(travel[i], travel.back(), 0.01f)
          << "still moving " << float(i) * kFrame << " s after release";
  }
}

}  // namespace
}  // namespace rs
