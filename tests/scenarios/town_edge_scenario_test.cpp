// The town's edge in a whole headless "Game" session: a bike ridden at it meets a wall it
// cannot pass, and a bike that is out of the town anyway (past the wall, under the ground,
// falling into the void) is back on a road, upright and stopped, within three seconds.

#include <gtest/gtest.h>

#include <string>

#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "controls/mobile_controller.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "support/game_session_test.h"
#include "world/prefabs/bike/bike_prefab.h"
#include "world/prefabs/character/character_prefab.h"
#include "world/town/town.h"

namespace rs {
namespace {

class TownEdgeScenario : public testing_game::GameSessionTest {
 protected:
  // The bike the rider sits on at the start, still followed once a crash throws the rider off.
  MotoController& Ridden() {
    if (!ridden_) ridden_ = BikeOwning(*Scene::Active(), MobileController::instance->bikeInputs);
    return *ridden_;
  }
  MotoController* ridden_ = nullptr;
  // Sets the bike down at a place, heading and speed, as if it had been ridden there.
  void Place(Vec3 at, float yaw, float speed) {
    MotoController& bike = Ridden();
    bike.transform()->SetPositionAndRotation(at, AngleAxis(yaw, kUp));
    bike.rb->SetVelocity(AngleAxis(yaw, kUp) * Vec3(0.0f, 0.0f, speed));
    bike.rb->SetAngularVelocity(Vec3(0.0f));
  }
  bool OnARoad() {
    const Vec3 p = Ridden().transform()->position();
    const RoadGraph::Place road = Town().graph->NearestPlace(p);
    return road.distance < 2.0f && std::abs(p.y - road.point.y) < 1.5f;
  }
  bool UprightAndStopped() {
    const MotoController& bike = Ridden();
    return bike.transform()->up().y > 0.9f && glm::length(bike.rb->velocity()) < 1.0f;
  }
};

TEST_F(TownEdgeScenario, TheWallHoldsTheBikeIn) {
  const TownLayout& town = Town();
  // North along the easternmost street at 20 m/s (50 on the speedometer), 12 m from the edge.
  Place(Vec3(720.0f, 0.4f, town.worldMax.y - 12.0f), 0.0f, 20.0f);
  float furthest = 0.0f;
  for (int i = 0; i < 180; ++i) {
    Step();
    furthest = std::max(furthest, Ridden().transform()->position().z);
  }
  EXPECT_LT(furthest, town.worldMax.y - 1.0f) << "through the wall";
}

TEST_F(TownEdgeScenario, ABikeOutOfTheTownIsBackOnARoadWithinThreeSeconds) {
  const TownLayout& town = Town();
  const struct {
    const char* what;
    Vec3 at;
    float yaw, speed;
  } cases[] = {
      {"ridden off the north edge past the wall", Vec3(300.0f, 0.4f, town.worldMax.y + 5.0f), 0.0f,
       20.0f},
      {"falling off the west edge", Vec3(town.worldMin.x - 45.0f, -3.0f, 0.0f), 270.0f, 15.0f},
      {"sunk under the long straight", Vec3(100.0f, -6.0f, -5.0f), 90.0f, 0.0f},
      {"far out in the void", Vec3(2500.0f, -300.0f, 900.0f), 45.0f, 60.0f},
  };
  for (const auto& c : cases) {
    Place(c.at, c.yaw, c.speed);
    const bool back = RunUntil([&] { return OnARoad() && UprightAndStopped(); }, 3.0f);
    EXPECT_TRUE(back) << c.what << ": at " << Ridden().transform()->position().x << ", "
                      << Ridden().transform()->position().y << ", "
                      << Ridden().transform()->position().z;
    // And it stays there: no second fall, no bounce out again.
    Run(1.0f);
    EXPECT_TRUE(OnARoad()) << c.what;
  }
}

// A rider on foot who ends up outside the town or under its ground is put back on a road
// too, standing.
TEST_F(TownEdgeScenario, ARiderOutOfTheTownIsBackOnARoad) {
  const TownLayout& town = Town();
  ThirdPersonController* rider = BuildCharacter(*Scene::Active(), Vec3(0.0f, 0.2f, -5.0f), 90.0f);
  ASSERT_NE(rider, nullptr);
  Run(0.5f);
  for (Vec3 at : {Vec3(town.worldMax.x + 20.0f, -2.0f, 30.0f), Vec3(-100.0f, -8.0f, 0.0f)}) {
    rider->transform()->SetPosition(at);
    Run(1.0f);
    const Vec3 p = rider->transform()->position();
    const RoadGraph::Place road = town.graph->NearestPlace(p);
    EXPECT_LT(road.distance, 2.0f) << at.x << ", " << at.y;
    EXPECT_GT(p.y, road.point.y - 0.5f) << at.x << ", " << at.y;
    EXPECT_GT(rider->transform()->up().y, 0.9f);
  }
}

}  // namespace
}  // namespace rs
