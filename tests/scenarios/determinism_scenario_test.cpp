// The whole game is deterministic for a seed: the demo ridden twice in one process, each run
// in a fresh session with its own save, ends with every body in the same pose and the same
// saved values. A hash of both is taken every second of game time, so a failure names the
// first second the runs parted.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/demo.h"
#include "app/options.h"
#include "app/session.h"
#include "bike/moto_controller.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "records/state_hash.h"
#include "support/game_session_test.h"
#include "support/temp_dir_test.h"

namespace rs {
namespace {

using testing_game::kFrame;
constexpr int kSeconds = 60;

struct Ride {
  std::vector<uint64_t> perSecond;
  int bodies = 0;
  float travelled = 0.0f;  // m, the ridden bike from start to end
  int money = 0;
};

class Determinism : public testing_support::TempDirTest {
 protected:
  // The demo's ride without its quit, then the throttle again from 20 s to the end, so the
  // bike meets the town's kerbs, walls and traffic on the way.
  Ride RideDemo(const std::string& name, uint64_t seed) {
    std::string script = DemoScript();
    script.erase(script.find("18.0 quit"));
    script += "20.0 press forward\n";
    const std::string file = (dir_ / (name + ".txt")).string();
    std::ofstream(file) << script;
    Options o;
    o.headless = true;
    o.demo = true;
    o.scene = "Game";
    o.sceneSet = true;
    o.script = file;
    o.seed = seed;
    o.seconds = kSeconds + 1.0;
    o.dataDir = (dir_ / name).string();
    Ride ride;
    Session session(o);
    EXPECT_EQ(session.Start(), 0);
    Vec3 start{0.0f};
    // The bike ridden from the first frame, followed to the end even if the rider comes off.
    const MotoController* bike = nullptr;
    for (int frame = 1; frame <= kSeconds * 60; ++frame) {
      EXPECT_TRUE(session.Step(kFrame));
      if (frame == 1)
        for (const MotoController* m : Scene::Active()->ComponentsOfType<MotoController>())
          if (m->inMoto) bike = m;
      if (frame == 1 && bike) start = bike->transform()->position();
      if (frame == kSeconds * 60 && bike)
        ride.travelled = glm::length(bike->transform()->position() - start);
      if (frame % 60 == 0) {
        ride.perSecond.push_back(PlayStateHash(Scene::Active()));
        ride.bodies = 0;
        for ([[maybe_unused]] RigidBody* rb : Scene::Active()->ComponentsOfType<RigidBody>(true))
          ++ride.bodies;
      }
    }
    ride.money = KeyValueStore::Get().GetInt("Money", 0);
    session.Finish();
    return ride;
  }
};

TEST_F(Determinism, DemoRiddenTwiceWithOneSeedEndsInTheSameState) {
  const Ride first = RideDemo("first", 7);
  const Ride second = RideDemo("second", 7);
  ASSERT_EQ(first.perSecond.size(), size_t(kSeconds));
  ASSERT_EQ(second.perSecond.size(), size_t(kSeconds));
  std::printf("game state hash after %d s: %016llx (%d bodies, %.0f m ridden, money %d)\n",
              kSeconds, static_cast<unsigned long long>(first.perSecond.back()), first.bodies,
              first.travelled, first.money);
  // What the hash covers must have happened: a ride through the town that was paid.
  EXPECT_GT(first.bodies, 10);
  EXPECT_GT(first.travelled, 50.0f);
  EXPECT_GT(first.money, 0);
  for (int s = 0; s < kSeconds; ++s)
    ASSERT_EQ(first.perSecond[s], second.perSecond[s]) << "the runs parted by " << s + 1 << " s";
}

}  // namespace
}  // namespace rs
