// The town's props as a player meets them: the loudspeaker's cone pumps with the music, the
// football flies off when the rider walks into it, the skate yard's gate slides open for the
// rider and shuts behind. Pictures come from a small hidden window drawn by Mesa;
// RS_SHOTS_DIR=DIR keeps them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "controls/bike_camera.h"
#include "controls/mobile_controller.h"
#include "platform/automation.h"
#include "platform/dump.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "props/bass_grave.h"
#include "props/bola.h"
#include "props/gate.h"
#include "support/offscreen_shot.h"
#include "world/prefabs/bike/bike_prefab.h"
#include "world/town/town.h"

namespace rs {
namespace {

class PropsScenario : public testing_support::PicturedSessionTest {
 protected:
  PropsScenario() : PicturedSessionTest(480, 270) {}
  bool StartSeated() const override { return false; }  // on foot, as the scene starts

  ThirdPersonController& Rider() { return *ThirdPersonController::instance; }
  template <class T>
  T& Prop() {
    T* p = Scene::Active()->FindObjectOfType<T>();
    if (!p) throw std::runtime_error("prop missing from the town");
    return *p;
  }
  // Stands the rider on foot `back` metres short of a prop, between it and the camera, so the
  // prop is in the picture beyond the rider.
  void StandBefore(Vec3 prop, float back, float viewYaw) {
    BikeCamera::instance->smoothTouchRotation.y = viewYaw;
    Run(1.0f);
    Vec3 f = BikeCamera::instance->transform()->forward();
    f.y = 0.0f;
    f = glm::normalize(f);
    const Vec3 right(f.z, 0.0f, -f.x);  // a step to the side keeps the rider off the prop
    Rider().transform()->SetPositionAndRotation(prop - f * back + right * 1.2f, LookRotation(f));
    Run(1.5f);  // the camera catches up
  }
  // Pushes the stick so the rider walks towards a point, in the camera's frame.
  void WalkTowards(Vec3 goal) {
    const Transform* view = BikeCamera::instance->transform();
    Vec3 f = view->forward(), r = view->right(), d = goal - Rider().transform()->position();
    f.y = r.y = d.y = 0.0f;
    d = glm::normalize(d) * 0.6f;  // a walk, not a sprint
    ASSERT_EQ(Automation().joystick(glm::dot(d, glm::normalize(r)), glm::dot(d, glm::normalize(f))),
              "");
  }
  RgbImage Shot(const std::string& keepAs) { return shot_.Take(keepAs); }
};

TEST_F(PropsScenario, TheConePumpsWithTheMusic) {
  const Vec3 speaker = Town().loudspeaker;
  StandBefore(speaker, 3.0f, 215.0f);  // facing the cone's side
  BassGrave& grave = Prop<BassGrave>();
  const Vec3 rest = grave.originalPosition;
  // Over two seconds of the loop the cone leaves its rest on the beats and comes in and out.
  int moves = 0;
  Vec3 last = grave.targetBone->localPosition();
  float furthest = 0.0f;
  for (int i = 0; i < 120; ++i) {
    Step();
    const Vec3 now = grave.targetBone->localPosition();
    if (now != last) ++moves;
    furthest = std::max(furthest, std::abs(now.z - rest.z));
    last = now;
    if (i == 60) Shot("props-cone-a");
  }
  Shot("props-cone-b");
  EXPECT_GT(moves, 10) << "the bass moves the cone again and again";
  EXPECT_GT(furthest, 0.03f) << "far enough to see";
  EXPECT_LT(furthest, grave.movementRange.z) << "within its range";
}

TEST_F(PropsScenario, TheBallFliesOffWhenTheRiderWalksIntoIt) {
  GameObject* ball = Prop<Bola>().gameObject();
  const Vec3 spot = ball->transform()->position();
  StandBefore(spot, 4.0f, 90.0f);
  const Vec3 from = Rider().transform()->position();
  Shot("props-ball-before");
  float fastest = 0.0f;
  for (int i = 0; i < 120 && fastest < 5.0f; ++i) {
    WalkTowards(spot);
    Step();
    fastest = std::max(fastest, glm::length(ball->GetComponent<RigidBody>()->velocity()));
  }
  ASSERT_EQ(Automation().joystick(0.0f, 0.0f), "");
  // 10 N s on the 1 kg ball, partly into the grass (the line runs from the rider's limb, a
  // little above the ball): it flies off at more than the walker's 5 m/s.
  EXPECT_GT(fastest, 5.0f);
  Run(1.0f);
  Shot("props-ball-after");
  const Vec3 walk = glm::normalize(spot - from);
  EXPECT_GT(glm::dot(ball->transform()->position() - spot, walk), 2.0f) << "kicked on ahead";
}

TEST_F(PropsScenario, TheGateSlidesOpenForTheRiderAndShutsBehind) {
  Gate& gate = Prop<Gate>();
  const Vec3 entrance = gate.globalStartpos;
  StandBefore(entrance, 12.0f, 270.0f);  // from the street
  const Vec3 far = Rider().transform()->position();
  EXPECT_LT(gate.openFraction(), 0.001f) << "shut while the rider is far";
  Shot("props-gate-shut");
  Rider().transform()->SetPosition(entrance + glm::normalize(far - entrance) * 3.0f);
  Run(1.0f);
  Shot("props-gate-opening");
  Run(3.0f);
  EXPECT_GT(gate.openFraction(), 0.95f) << "open 4 s after the rider came near";
  const Json dump = StateDump::Get().Take()["props"];
  EXPECT_FLOAT_EQ(dump["gateOpen"].get<float>(), gate.openFraction());
  EXPECT_EQ(dump["ballPosition"].size(), 3u);
  EXPECT_EQ(dump["coneOffset"].size(), 3u);
  Shot("props-gate-open");
  Rider().transform()->SetPosition(far);
  Run(5.0f);
  EXPECT_LT(gate.openFraction(), 0.02f) << "shut again once the rider left";
}

// Seated on the bike, as a ride starts.
class PropsRideScenario : public testing_support::PicturedSessionTest {
 protected:
  PropsRideScenario() : PicturedSessionTest(480, 270) {}
  MotoController& Bike() {
    MotoController* m = BikeOwning(*Scene::Active(), MobileController::instance->bikeInputs);
    if (!m) throw std::runtime_error("no ridden bike");
    return *m;
  }
};

TEST_F(PropsRideScenario, TheBallFliesOffWhenTheBikeRidesIntoIt) {
  GameObject* ball = Scene::Active()->FindObjectOfType<Bola>()->gameObject();
  const Vec3 spot = ball->transform()->position();
  // The bike on the square, 8 m short of the ball and heading for it.
  MotoController& bike = Bike();
  const Vec3 heading(1.0f, 0.0f, 0.0f);
  bike.transform()->SetPositionAndRotation(spot - heading * 8.0f + Vec3(0.0f, 0.3f, 0.0f),
                                           LookRotation(heading));
  Run(0.5f);
  ASSERT_EQ(Automation().tap("engineButton"), "");
  ASSERT_TRUE(RunUntil([&] { return bike.statusEngine; }, 4.0f));
  ASSERT_EQ(Automation().press("forward", true), "");
  float fastest = 0.0f;
  for (int i = 0; i < 300 && fastest < 5.0f; ++i) {
    Step();
    fastest = std::max(fastest, glm::length(ball->GetComponent<RigidBody>()->velocity()));
  }
  ASSERT_EQ(Automation().press("forward", false), "");
  EXPECT_GT(fastest, 5.0f) << "the ball at " << ball->transform()->position().x << ", "
                           << ball->transform()->position().z << "; the bike at "
                           << bike.transform()->position().x << ", "
                           << bike.transform()->position().z;
  Run(0.5f);
  shot_.Take("props-ball-bike");
}

}  // namespace
}  // namespace rs
