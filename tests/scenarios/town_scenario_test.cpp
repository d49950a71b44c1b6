// The town in a whole headless "Game" session: the first bike stands on the road at its
// slot and rides east from it on the town's ground, and the minimap keeps a route
// to the garage up to date while the bike moves.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/session.h"
#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "controls/mobile_controller.h"
#include "core/log.h"
#include "platform/automation.h"
#include "platform/dump.h"
#include "platform/minimap.h"
#include "platform/scene.h"
#include "support/game_session_test.h"
#include "world/prefabs/bike/bike_prefab.h"
#include "world/town/town.h"

namespace rs {
namespace {

using testing_game::kFrame;

class TownScenario : public testing_game::GameSessionTest {
 protected:
  MotoController& Ridden() {
    MotoController* m = MobileController::instance
                            ? BikeOwning(*Scene::Active(), MobileController::instance->bikeInputs)
                            : nullptr;
    if (!m) throw std::runtime_error("no ridden bike");
    return *m;
  }
  void Ride(float seconds) {
    ASSERT_EQ(Automation().tap("engineButton"), "");
    ASSERT_TRUE(RunUntil([&] { return Ridden().statusEngine; }, 3.0f));
    ASSERT_EQ(Automation().press("forward", true), "");
    Run(seconds);
    ASSERT_EQ(Automation().press("forward", false), "");
  }
  Json MinimapDump() { return StateDump::Get().Take()["minimap"]; }
};

TEST_F(TownScenario, FirstBikeStandsAtSlotOneAndRidesEastOnTheLongStraight) {
  Run(2.0f);
  const Vec3 slot = Town().bikeSpawns[1].position;
  Vec3 p = Ridden().transform()->position();
  EXPECT_LT(glm::distance(Vec2(p.x, p.z), Vec2(slot.x, slot.z)), 1.5f);
  EXPECT_GT(p.y, -0.05f) << "through the ground";
  EXPECT_LT(p.y, 1.0f);

  Ride(5.0f);
  Vec3 q = Ridden().transform()->position();
  // East from slot 1 (the bike's own steering is not what is tested here), on the surface:
  // the road, or the pavement over a 0.15 m kerb, never through it nor in the air.
  EXPECT_GT(q.x - p.x, 20.0f) << "the straight runs east from slot 1";
  EXPECT_GT(q.y, -0.05f);
  EXPECT_LT(q.y, 1.0f);
}

TEST_F(TownScenario, MinimapRouteToTheGarageFollowsTheRide) {
  Minimap* minimap = Scene::Active()->FindObjectOfType<Minimap>();
  ASSERT_NE(minimap, nullptr);
  // The player the map follows is the rider, seated on the ridden bike.
  ASSERT_NE(ThirdPersonController::instance, nullptr);
  EXPECT_EQ(minimap->target.get(), ThirdPersonController::instance->transform());
  EXPECT_LT(glm::distance(minimap->target->position(), Ridden().transform()->position()), 1.5f);
  minimap->SetDestination(town::kGarageSpot);
  minimap->StartRoute();
  Step();
  Json first = MinimapDump();
  ASSERT_TRUE(first["routeShown"].get<bool>());
  ASSERT_TRUE(first["routeFound"].get<bool>());
  // From x = 23 to the hill road at x = -480 and up to the garage: over 700 m by road.
  EXPECT_GT(first["routeLength"].get<float>(), 700.0f);

  Ride(4.0f);
  Json later = MinimapDump();
  EXPECT_GT(later["routeSearches"].get<int>(), first["routeSearches"].get<int>());
  // Riding away east makes the way back to the garage longer.
  EXPECT_GT(later["routeLength"].get<float>(), first["routeLength"].get<float>());

  minimap->StopRoute();
  Step();
  EXPECT_FALSE(MinimapDump()["routeShown"].get<bool>());
}

}  // namespace
}  // namespace rs
