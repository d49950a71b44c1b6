// The trailer in the town, as a player meets it: bikes stopped beside it load onto its two
// slots and unload again; a car's hitch point backed into its hitch trigger offers the hitch,
// the hitched trailer lifts its foot and follows the car through a turn, and letting go with
// the hitch point still in the trigger offers neither hitch button.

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
#include "platform/rendering.h"
#include "platform/scene.h"
#include "support/offscreen_shot.h"
#include "support/trailer_session.h"
#include "vehicles/trailer.h"

namespace rs {
namespace {

using TrailerScenario = testing_game::TrailerSession;

TEST_F(TrailerScenario, TheLoadButtonIsOfferedForAStoppedBikeWithinSixMetres) {
  struct Case {
    float distance;  // m from the rider to the trailer's middle
    float speed;     // m/s the bike rolls at
    bool shown;
  } cases[] = {{3.0f, 0.0f, true},  {5.9f, 0.0f, true},  {6.05f, 0.0f, false},
               {9.0f, 0.0f, false}, {3.0f, 1.0f, false}, {3.0f, 0.3f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " m at " << c.speed << " m/s");
    StandBeside(c.distance);
    if (c.speed > 0.0f) {
      MotoController& bike = Ridden();
      for (RigidBody* rb : {bike.rb.get(), bike.fWheelRb.get(), bike.rWheelRb.get()}) {
        rb->SetKinematic(false);
        rb->SetVelocity(bike.transform()->forward() * c.speed);
      }
      Step();
      Step();
    }
    EXPECT_EQ(Shown("buttonPutMotoInTrailer"), c.shown)
        << "rider " << RiderDistance() << " m away, bike speed " << Ridden().speed;
    EXPECT_FALSE(Shown("buttonUnPutMotoInTrailer"));
  }
  // On foot: neither.
  StandBeside(3.0f);
  Tap("exitMotoButton");
  ASSERT_TRUE(RunUntil([&] { return !Rider().motoIn; }, 2.0f));
  Run(0.1f);
  EXPECT_FALSE(Shown("buttonPutMotoInTrailer"));
  EXPECT_FALSE(Shown("buttonUnPutMotoInTrailer"));
}

TEST_F(TrailerScenario, TwoBikesLoadOntoTheSlotsInOrderAndOneUnloadsAndReloads) {
  MotoController& first = Ridden();
  Run(2.0f);  // the trailer settles on its foot
  const Vec3 trailerAt = T().transform()->position();
  // The first bike stops beside the trailer with its engine running: loading stops it.
  StandBeside(3.0f);
  ASSERT_EQ(Automation().tap("engineButton"), "");
  ASSERT_TRUE(RunUntil([&] { return first.statusEngine; }, 3.0f));
  Tap("buttonPutMotoInTrailer");
  Step();
  ExpectParked(first, 0);
  EXPECT_TRUE(Shown("buttonUnPutMotoInTrailer"));
  EXPECT_FALSE(Shown("buttonPutMotoInTrailer"));
  ASSERT_TRUE(RunUntil([&] { return !first.statusEngine; }, 3.0f)) << "the stop routine ran";
  Run(1.0f);
  ExpectParked(first, 0);
  // The parked bike does not push the trailer about.
  EXPECT_LT(glm::distance(T().transform()->position(), trailerAt), 0.05f);

  // A second bike takes the other slot.
  MotoController* second = AnotherBike(&first);
  ASSERT_NE(second, nullptr);
  SwitchTo(*second);
  StandBeside(3.5f);
  Tap("buttonPutMotoInTrailer");
  Step();
  ExpectParked(*second, 1);
  ExpectParked(first, 0);

  // With both slots taken, a third bike is offered the load but stays where it is.
  MotoController* third = AnotherBike(&first, second);
  ASSERT_NE(third, nullptr);
  SwitchTo(*third);
  StandBeside(4.0f);
  const Vec3 thirdAt = third->transform()->position();
  Tap("buttonPutMotoInTrailer");
  Run(0.2f);
  EXPECT_EQ(T().SlotOf(third->gameObject()), -1);
  EXPECT_EQ(third->GetComponent<ParentConstraint>(), nullptr);
  EXPECT_LT(glm::distance(third->transform()->position(), thirdAt), 0.05f);

  // The first comes off, freeing slot 0, and goes back on to it.
  SwitchTo(first);
  EXPECT_TRUE(Shown("buttonUnPutMotoInTrailer"));
  Tap("buttonUnPutMotoInTrailer");
  Step();
  EXPECT_EQ(T().SlotOf(first.gameObject()), -1);
  EXPECT_TRUE(Dump()["trailer"]["slots"][0].is_null());
  EXPECT_FALSE(first.rWheelRb->isKinematic());
  Run(0.5f);
  EXPECT_EQ(first.GetComponent<ParentConstraint>(), nullptr);
  EXPECT_TRUE(Shown("buttonPutMotoInTrailer")) << "standing on the deck, stopped";
  Tap("buttonPutMotoInTrailer");
  Step();
  ExpectParked(first, 0);
  ExpectParked(*second, 1);
}

// A stand-in for the pickup: a kinematic body with a hitch point at its back, driven along
// a path by hand.
struct TowBody {
  RigidBody* rb = nullptr;
  Transform* hitch = nullptr;
};

TowBody MakeTowBody(Vec3 hitchAt, float yaw) {
  GameObject* body = Scene::Active()->CreateGameObject("TowBody");
  const Quat facing = Euler(0.0f, yaw, 0.0f);
  const Vec3 hitchLocal(0.0f, 0.0f, -2.4f);
  body->transform()->SetPositionAndRotation(hitchAt - facing * hitchLocal, facing);
  TowBody tow;
  tow.rb = body->AddComponent<RigidBody>();
  tow.rb->SetMass(1500.0f);
  tow.rb->SetKinematic(true);
  body->AddComponent<BoxCollider>()->SetSize(Vec3(1.8f, 0.9f, 4.4f));
  body->GetComponent<BoxCollider>()->SetCenter(Vec3(0.0f, 0.6f, 0.0f));
  GameObject* hitch = Scene::Active()->CreateGameObject("AttachPoint", body);
  hitch->transform()->SetLocalPosition(hitchLocal);
  auto* ball = hitch->AddComponent<SphereCollider>();
  ball->SetRadius(0.08f);
  ball->SetTrigger(true);
  tow.hitch = hitch->transform();
  return tow;
}

TEST_F(TrailerScenario, AHitchedTrailerFollowsThroughATurnAndLetsGoInPlace) {
  Run(2.0f);
  // On foot: the car's buttons are none of the rider's business here.
  Tap("exitMotoButton");
  ASSERT_TRUE(RunUntil([&] { return !Rider().motoIn; }, 2.0f));
  const Transform* t = T().transform();
  const Vec3 hitchAt = T().attachPointTrailer->position();
  const float yaw = t->eulerAngles().y;
  const Vec3 ahead = t->forward();
  // Backed from 2 m ahead of the trailer's hitch, straight onto it.
  TowBody tow = MakeTowBody(hitchAt + ahead * 2.0f, yaw);
  auto moveBy = [&](Vec3 d, float turn) {
    Transform* b = tow.rb->transform();
    tow.rb->MovePosition(b->position() + d);
    tow.rb->MoveRotation(Euler(0.0f, turn, 0.0f) * b->rotation());
    Step();
  };
  Run(0.2f);
  EXPECT_FALSE(Shown("buttonAttachTrailer"));
  while (glm::dot(tow.hitch->position() - hitchAt, ahead) > 0.02f) moveBy(-ahead * 0.02f, 0.0f);
  Run(0.2f);
  ASSERT_TRUE(Shown("buttonAttachTrailer"));
  EXPECT_FALSE(Shown("buttonDittachTrailer"));
  Tap("buttonAttachTrailer");
  Run(1.0f);
  EXPECT_TRUE(T().hitched());
  EXPECT_TRUE(Shown("buttonDittachTrailer"));
  EXPECT_FALSE(Shown("buttonAttachTrailer"));
  EXPECT_NEAR(Dump()["trailer"]["footRaise"].get<float>(), 0.0f, 0.01f) << "the foot is up";

  // Ahead 5 m, then a quarter turn to the left across the avenue on an 8 m radius, at 3 m/s.
  for (int i = 0; i < 100; ++i) moveBy(ahead * 0.05f, 0.0f);
  const int steps = int(0.5f * kPi * 8.0f / 0.05f);
  for (int i = 0; i < steps; ++i)
    moveBy(tow.rb->transform()->forward() * 0.05f, -90.0f / float(steps));
  for (int i = 0; i < 40; ++i) moveBy(tow.rb->transform()->forward() * 0.05f, 0.0f);
  Run(0.5f);
  EXPECT_LT(glm::distance(T().attachPointTrailer->position(), tow.hitch->position()), 0.05f)
      << "the hitch points stay together";
  // Turned with the car (lagging it, as a trailer's wheels cut the corner) and behind it.
  EXPECT_GT(std::abs(DeltaAngle(yaw, t->eulerAngles().y)), 55.0f) << t->eulerAngles().y;
  const Vec3 towline = glm::normalize(tow.hitch->position() - t->position());
  EXPECT_GT(glm::dot(towline, tow.rb->transform()->forward()), std::cos(35.0f * kDeg2Rad));
  EXPECT_GT(t->up().y, 0.97f) << "upright";
  for (const Ref<WheelCollider>& w : T().wheelColliders) EXPECT_TRUE(w->isGrounded());

  // Letting go with the hitch point still in the trigger: neither button.
  Tap("buttonDittachTrailer");
  Run(1.0f);
  EXPECT_FALSE(T().hitched());
  EXPECT_FALSE(Shown("buttonAttachTrailer"));
  EXPECT_FALSE(Shown("buttonDittachTrailer"));
  EXPECT_NEAR(Dump()["trailer"]["footRaise"].get<float>(), -T().footDrop, 0.01f) << "foot down";
}

}  // namespace
}  // namespace rs

namespace rs {
namespace {

// The towing picture: two bikes on the trailer behind the car, seen from behind and to the side.
class TrailerPicture : public testing_game::TrailerSession {
 protected:
  void SetUp() override {
    testing_support::OffscreenShot::UseOffscreenDriverIfNoDisplay();
    TrailerSession::SetUp();
  }
  void TearDown() override {
    shot_.Close();
    TrailerSession::TearDown();
  }
  testing_support::OffscreenShot shot_{640, 360};
};

TEST_F(TrailerPicture, TwoBikesRideOnTheTowedTrailer) {
  Run(2.0f);
  MotoController& first = Ridden();
  StandBeside(3.0f);
  Tap("buttonPutMotoInTrailer");
  MotoController* second = AnotherBike(&first);
  ASSERT_NE(second, nullptr);
  SwitchTo(*second);
  StandBeside(3.5f);
  Tap("buttonPutMotoInTrailer");
  Tap("exitMotoButton");
  Run(1.0f);
  const Transform* t = T().transform();
  Camera* view = Camera::main();
  ASSERT_NE(view, nullptr);
  view->GetComponent<BikeCamera>()->SetEnabled(false);
  const Vec3 eye = t->position() - t->forward() * 5.0f - t->right() * 3.5f + Vec3(0.0f, 2.2f, 0.0f);
  view->transform()->SetPositionAndRotation(
      eye, LookRotation(t->position() - eye + Vec3(0, 0.3f, 0), kUp));
  Run(0.1f);
  const RgbImage img = shot_.Take("trailer-towing");
  ASSERT_FALSE(img.empty());
}

}  // namespace
}  // namespace rs
