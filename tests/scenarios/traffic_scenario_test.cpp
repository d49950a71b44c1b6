// The town's traffic in a whole headless "Game" session: ten minutes of twelve cars and then
// of forty, with no car off the road, none standing for more than 10 s and no two in each
// other; a car stopping for the rider or a bike in its lane and going on once it has gone; and
// the traffic removed during play, leaving no car, reference or physics body behind.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "character/vehicle_controller.h"
#include "platform/dump.h"
#include "platform/physics.h"
#include "platform/physics/world_state.h"
#include "platform/scene.h"
#include "platform/traffic.h"
#include "support/game_session_test.h"
#include "world/town/town.h"

namespace rs {
namespace traffic_scenario {

// 30 frames a second, the rate of a modest phone: a physics step or two in each.
constexpr float kFrame30 = 1.0f / 30.0f;

// True when a wheel stands on a pavement or an island rather than the road.
bool OffRoad(const TownLayout& town, Vec3 p) {
  const Vec2 q(p.x, p.z);
  for (const TownBlock& b : town.blocks) {
    if (!b.raised() || !b.rect.Contains(q)) continue;
    bool inCut = false;
    for (const TownRect& c : b.cuts) inCut = inCut || c.Contains(q);
    if (!inCut) return true;
  }
  for (const Roundabout& r : town.roundabouts)
    if (glm::distance(q, r.center) < r.islandRadius) return true;
  return false;
}

// Whether two cars' footprints (rectangles about their bodies, each shrunk by 0.15 m for the
// rounded bodywork) overlap, by the separating axis test.
struct Footprint {
  Vec2 c, f, r;  // centre, forward, right
  float hl, hw;
};
bool Overlap(const Footprint& a, const Footprint& b) {
  for (Vec2 axis : {a.f, a.r, b.f, b.r}) {
    auto reach = [&](const Footprint& x) {
      return x.hl * std::abs(glm::dot(x.f, axis)) + x.hw * std::abs(glm::dot(x.r, axis));
    };
    if (std::abs(glm::dot(b.c - a.c, axis)) > reach(a) + reach(b)) return false;
  }
  return true;
}

class TrafficScenario : public testing_game::GameSessionTest {
 protected:
  bool StartSeated() const override { return false; }
  void Configure(Options& o) override { o.seconds = 3600.0; }
  int TrafficCars() const override { return TrafficController::kDefaultCars; }
  TrafficController* Controller() {
    return Scene::Active()->FindObjectOfType<TrafficController>(true);
  }
  std::vector<TrafficCar*> Cars() { return Scene::Active()->FindObjectsOfType<TrafficCar>(true); }
  void Step30() { ASSERT_TRUE(session_->Step(kFrame30)); }
  // The traffic cut down to one car, which is returned (null if that failed).
  TrafficCar* OneCar() {
    TrafficController* traffic = Controller();
    if (!traffic) return nullptr;
    traffic->SetCount(1);
    Run(1.0f);
    const std::vector<TrafficCar*> cars = Cars();
    return cars.size() == 1 ? cars.front() : nullptr;
  }
};

struct RunFigures {
  int offRoad = 0, overlaps = 0, respawns = 0;
  float longestStand = 0.0f;
  std::string firstFault;
};

TEST_F(TrafficScenario, TenMinutesOfTwelveCarsThenFortyKeepToTheRoadAndClearOfEachOther) {
  // The sanitizer build runs a minute of each: the same checks at a tenth of the cost.
#if defined(__SANITIZE_ADDRESS__)
  const float minutes = 1.0f;
#else
  const float minutes = 10.0f;
#endif
  const TownLayout& town = Town();
  TrafficController* traffic = Controller();
  ASSERT_NE(traffic, nullptr);
  const DriverTuning& t = traffic->driverTuning;
  for (int cars : {12, 40}) {
    traffic->SetCount(cars);
    RunFigures fig;
    const int frames = int(std::lround(minutes * 60.0f / kFrame30));
    for (int frame = 0; frame < frames; ++frame) {
      Step30();
      if (frame % 6 != 0) continue;  // five looks a second are plenty
      std::vector<TrafficCar*> list = Cars();
      if (frame > int(20.0f / kFrame30)) {
        ASSERT_EQ(int(list.size()), cars);
      }
      std::vector<Footprint> prints;
      for (TrafficCar* car : list) {
        fig.longestStand = std::max(fig.longestStand, car->stillSeconds());
        const Transform* tr = car->transform();
        const Vec3 f = tr->forward(), r = tr->right();
        prints.push_back({Vec2(tr->position().x, tr->position().z), glm::normalize(Vec2(f.x, f.z)),
                          glm::normalize(Vec2(r.x, r.z)), t.halfLength - 0.15f,
                          t.halfWidth - 0.15f});
        for (WheelCollider* w : car->gameObject()->GetComponentsInChildren<WheelCollider>()) {
          Vec3 p;
          Quat q;
          w->GetWorldPose(p, q);
          if (OffRoad(town, p)) {
            if (fig.offRoad++ == 0)
              fig.firstFault = "off the road at " + std::to_string(p.x) + ", " +
                               std::to_string(p.z) + " after " + std::to_string(frame * kFrame30) +
                               " s";
          }
        }
      }
      for (size_t i = 0; i < prints.size(); ++i)
        for (size_t j = i + 1; j < prints.size(); ++j)
          if (Overlap(prints[i], prints[j]) && fig.overlaps++ == 0)
            fig.firstFault += " overlap at " + std::to_string(prints[i].c.x) + ", " +
                              std::to_string(prints[i].c.y);
    }
    for (TrafficCar* car : Cars()) fig.respawns += car->respawns();
    std::printf("traffic: %d cars for %.0f min: longest stand %.1f s, %d fresh starts\n", cars,
                minutes, fig.longestStand, fig.respawns);
    EXPECT_EQ(fig.offRoad, 0) << cars << " cars: " << fig.firstFault;
    EXPECT_EQ(fig.overlaps, 0) << cars << " cars: " << fig.firstFault;
    EXPECT_LT(fig.longestStand, 10.0f) << cars << " cars";
    // Starting afresh is the last resort, not the way the traffic gets about.
    EXPECT_LE(fig.respawns, cars * minutes / 5.0f) << cars << " cars";
  }
}

TEST_F(TrafficScenario, ACarStopsForTheRiderOrABikeInItsLaneAndGoesOnOnceTheWayIsClear) {
  TrafficController* traffic = Controller();
  TrafficCar* car = OneCar();
  ASSERT_NE(car, nullptr);
  const TrafficPath& path = car->path();
  ThirdPersonController* rider = ThirdPersonController::instance;
  MotoController* bike = Scene::Active()->FindObjectOfType<MotoController>();
  ASSERT_NE(rider, nullptr);
  ASSERT_NE(bike, nullptr);
  // On a straight stretch (no bend nor crossing in the next 45 m), at speed.
  auto straightAhead = [&] {
    for (const PathPoint& p : path.points()) {
      const float d = path.Ahead(car->distanceAlong(), p.s);
      if (d < 45.0f && p.limit < traffic->pathTuning.cruise) return false;
    }
    return car->GetComponent<VehicleController>()->speed > 20.0f;
  };
  struct Case {
    const char* what;
    Transform* who;
    float height;  // m above the road it is put at
  } cases[] = {{"the rider", rider->transform(), 0.05f}, {"a bike", bike->transform(), 0.35f}};
  for (const Case& c : cases) {
    ASSERT_TRUE(RunUntil(straightAhead, 120.0f)) << c.what;
    const Vec3 at = car->transform()->position();
    int hint = path.Nearest(Vec2(at.x, at.z));
    const Vec2 spot = path.At(car->distanceAlong() + 30.0f, hint);
    const Vec3 forward = car->transform()->forward();
    c.who->SetPositionAndRotation(Vec3(spot.x, c.height, spot.y), LookRotation(forward, kUp));
    if (RigidBody* rb = c.who->gameObject()->GetComponent<RigidBody>()) rb->SetVelocity(Vec3(0));
    Run(6.0f);
    const Vec3 stood = car->transform()->position();
    const float gap =
        glm::distance(Vec2(stood.x, stood.z), spot) - traffic->driverTuning.halfLength;
    EXPECT_LT(car->GetComponent<VehicleController>()->speed, 1.0f) << "it stops for " << c.what;
    EXPECT_GT(gap, 1.0f) << "short of " << c.what;
    EXPECT_LT(gap, 6.0f) << "and not far short of " << c.what;
    EXPECT_FALSE(rider->ragdolled);
    EXPECT_FALSE(car->stuck()) << "waiting for the player is not being stuck";
    // Off onto the pavement: the car goes on.
    const float before = car->distanceAlong();
    c.who->SetPosition(Vec3(spot.x, 0.4f, spot.y) + car->transform()->right() * 6.0f);
    Run(5.0f);
    EXPECT_GT(path.Ahead(before, car->distanceAlong()), 15.0f)
        << "on past where " << c.what << " stood";
  }
}

TEST_F(TrafficScenario, ACarBlockedByWhatItCannotSeeBacksOffAndStartsAfresh) {
  TrafficCar* car = OneCar();
  ASSERT_NE(car, nullptr);
  const TrafficPath& path = car->path();
  ASSERT_TRUE(
      RunUntil([&] { return car->GetComponent<VehicleController>()->speed > 20.0f; }, 60.0f));
  // A wall across its lane 25 m on, which no rule of the traffic knows about.
  const Vec3 at = car->transform()->position();
  int hint = path.Nearest(Vec2(at.x, at.z));
  const Vec2 spot = path.At(car->distanceAlong() + 25.0f, hint);
  GameObject* wall = Scene::Active()->CreateGameObject("Roadblock");
  wall->transform()->SetPositionAndRotation(Vec3(spot.x, 1.0f, spot.y),
                                            LookRotation(car->transform()->forward(), kUp));
  wall->AddComponent<BoxCollider>()->SetSize(Vec3(12.0f, 2.0f, 1.0f));
  float longest = 0.0f;
  for (int i = 0; i < int(40.0f / testing_game::kFrame); ++i) {
    Step();
    longest = std::max(longest, car->stillSeconds());
  }
  EXPECT_GE(car->recoveries(), 2) << "it backed off and tried again";
  EXPECT_GE(car->respawns(), 1) << "and in the end started afresh elsewhere";
  EXPECT_LT(longest, 10.0f);
  const Vec3 now = car->transform()->position();
  EXPECT_GT(glm::distance(Vec2(now.x, now.z), spot), 20.0f) << "away from the wall";
}

TEST_F(TrafficScenario, RemovingTheTrafficDuringPlayLeavesNothingBehind) {
  Run(3.0f);
  Scene& scene = *Scene::Active();
  std::vector<TrafficCar*> cars = Cars();
  ASSERT_EQ(int(cars.size()), TrafficController::kDefaultCars);
  std::vector<Ref<GameObject>> refs;
  for (TrafficCar* c : cars) refs.push_back(c->gameObject());
  Ref<TrafficController> controller = Controller();
  auto count = [&](auto* type) {
    using T = std::remove_pointer_t<decltype(type)>;
    return int(scene.FindObjectsOfType<T>(true).size());
  };
  const int bodies = count((RigidBody*)nullptr), wheels = count((WheelCollider*)nullptr);
  PhysicsWorld::State& world = scene.GetService<PhysicsWorld>().state();
  const size_t worldBodies = world.bodies.size(), worldWheels = world.wheels.size();
  const int bulletObjects = world.world->getNumCollisionObjects();
  EXPECT_EQ(StateDump::Get().Take()["traffic"]["cars"].get<int>(), 12);

  RemoveTraffic(scene);
  Step();
  EXPECT_FALSE(controller) << "the controller goes at the end of the frame";
  Run(0.1f);
  Step();
  EXPECT_TRUE(scene.FindObjectsOfType<TrafficCar>(true).empty());
  for (const Ref<GameObject>& r : refs) EXPECT_FALSE(r) << "a car still stands";
  EXPECT_EQ(count((RigidBody*)nullptr), bodies - 12);
  EXPECT_EQ(count((WheelCollider*)nullptr), wheels - 12 * 4);
  // Bullet's world has let go of them too: a body, a compound and four wheel rays each.
  EXPECT_EQ(world.bodies.size(), worldBodies - 12);
  EXPECT_EQ(world.wheels.size(), worldWheels - 12 * 4);
  EXPECT_LT(world.world->getNumCollisionObjects(), bulletObjects - 12 + 1);
  const Json dump = StateDump::Get().Take()["traffic"];
  EXPECT_EQ(dump["cars"].get<int>(), 0);
  EXPECT_FALSE(dump["controller"].get<bool>());
  Run(2.0f);  // and play goes on
}

}  // namespace traffic_scenario
}  // namespace rs
