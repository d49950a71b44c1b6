// The trailer in the town, as a player meets it: bikes stopped beside it load onto its two
// slots and unload again; a car's hitch point backed into its hitch trigger offers the hitch,
// the hitched trailer lifts its foot and follows the car through a turn, and letting go with
// the hitch point still in the trigger offers neither hitch button.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "character/vehicle_controller.h"
#include "controls/bike_camera.h"
#include "controls/mobile_controller.h"
#include "platform/automation.h"
#include "platform/dump.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "support/offscreen_shot.h"
#include "support/seat_rider.h"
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
  // The parked bike does not push the trailer about, and stays put with its engine started
  // again and the throttle held.
  EXPECT_LT(glm::distance(T().transform()->position(), trailerAt), 0.05f);
  Tap("engineButton");
  ASSERT_TRUE(RunUntil([&] { return first.statusEngine; }, 3.0f));
  ASSERT_EQ(Automation().press("forward", true), "");
  Run(1.0f);
  ASSERT_EQ(Automation().press("forward", false), "");
  ExpectParked(first, 0);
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

class TrailerTowScenario : public TrailerScenario {
 protected:
  bool StartSeated() const override { return false; }
  VehicleController& Pickup() {
    for (VehicleController* car : Scene::Active()->FindObjectsOfType<VehicleController>())
      if (!car->isAI && car->transform()->Find("AttachPoint")) return *car;
    ADD_FAILURE() << "no pickup";
    return *Scene::Active()->FindObjectOfType<VehicleController>();
  }
  Transform* CarHitch() { return Pickup().transform()->Find("AttachPoint"); }
  void Press(const std::string& name, bool down) {
    ASSERT_EQ(Automation().press(name, down), "") << name;
  }
  void Stick(float x) { ASSERT_EQ(Automation().joystick(x, 0.0f), ""); }
  // The pickup set down in the trailer's lane, heading its way, its hitch `gap` m ahead of
  // the trailer's; the rider gets in at the driver's door and starts the engine.
  void LineUpAndGetIn(float gap) {
    VehicleController& car = Pickup();
    const Transform* t = T().transform();
    const Vec3 target = T().attachPointTrailer->position() + t->forward() * gap;
    Transform* c = car.transform();
    c->SetRotation(Euler(0.0f, t->eulerAngles().y, 0.0f));
    c->SetPosition(c->position() + (target - CarHitch()->position()) * Vec3(1.0f, 0.0f, 1.0f));
    car.rb->SetVelocity(Vec3(0.0f));
    Run(0.5f);
    Rider().transform()->SetPosition(c->Find("TriggerEnter")->position());
    ASSERT_TRUE(RunUntil([&] { return Shown("enterCarButton"); }, 1.0f));
    Tap("enterCarButton");
    ASSERT_TRUE(RunUntil([&] { return Rider().rightHandWeight == 1.0f; }, 2.5f));
    Tap("engineButton");
    ASSERT_TRUE(RunUntil([&] { return car.engineIsOn; }, 3.0f));
  }
  // Backs the pickup at walking pace until the hitch button shows, then stops it on the
  // handbrake.
  void BackOntoTheHitch() {
    VehicleController& car = Pickup();
    bool pedal = false;
    ASSERT_TRUE(RunUntil(
        [&] {
          const bool want = car.ForwardSpeed() > -3.0f;  // km/h
          if (want != pedal) Press("backward", pedal = want);
          return Shown("buttonAttachTrailer");
        },
        10.0f))
        << "gap " << glm::distance(CarHitch()->position(), T().attachPointTrailer->position());
    if (pedal) Press("backward", false);
    Press("handbrake", true);
    ASSERT_TRUE(RunUntil([&] { return car.speed < 0.2f; }, 2.0f));
    Press("handbrake", false);
    Run(0.3f);
  }
};

TEST_F(TrailerTowScenario, ThePickupHitchesTowsThroughATurnAndLetsGoInPlace) {
  Run(2.0f);  // the trailer settles on its foot
  VehicleController& car = Pickup();
  const Transform* t = T().transform();
  const float yaw = t->eulerAngles().y;
  LineUpAndGetIn(3.0f);
  EXPECT_FALSE(Shown("buttonAttachTrailer"));

  // A car that drives off again without hitching takes the offer with it.
  BackOntoTheHitch();
  EXPECT_TRUE(Dump()["trailer"]["candidate"].get<bool>());
  Press("forward", true);
  ASSERT_TRUE(RunUntil([&] { return !Shown("buttonAttachTrailer"); }, 4.0f));
  Press("forward", false);
  Press("backward", true);
  ASSERT_TRUE(RunUntil([&] { return car.ForwardSpeed() < 0.5f; }, 3.0f));
  Press("backward", false);
  EXPECT_FALSE(Dump()["trailer"]["candidate"].get<bool>());

  BackOntoTheHitch();
  Tap("buttonAttachTrailer");
  Run(1.0f);
  const Json hitched = Dump()["trailer"];
  EXPECT_TRUE(hitched["hitched"].get<bool>());
  EXPECT_EQ(hitched["towedBy"], car.gameObject()->name());
  EXPECT_TRUE(Shown("buttonDittachTrailer"));
  EXPECT_FALSE(Shown("buttonAttachTrailer"));
  EXPECT_NEAR(hitched["footRaise"].get<float>(), 0.0f, 0.01f) << "the foot is up";
  EXPECT_LT(glm::distance(CarHitch()->position(), T().attachPointTrailer->position()), 0.05f);

  // Pulling away from standstill: the trailer's wheels get their small push.
  Press("forward", true);
  Run(0.05f);  // the controls write the pedal on the next physics step
  ASSERT_LT(car.speed, 2.0f);
  for (const Ref<WheelCollider>& w : T().wheelColliders) EXPECT_EQ(w->motorTorque, 4.0f);
  // Off along the lane, then a quarter turn to the left across the avenue.
  ASSERT_TRUE(RunUntil([&] { return car.ForwardSpeed() > 15.0f; }, 8.0f));
  for (const Ref<WheelCollider>& w : T().wheelColliders) EXPECT_EQ(w->motorTorque, 0.0f);
  Press("forward", false);
  Stick(-0.6f);
  ASSERT_TRUE(RunUntil(
      [&] { return std::abs(DeltaAngle(yaw - 90.0f, car.transform()->eulerAngles().y)) < 5.0f; },
      8.0f));
  Stick(0.0f);
  Run(0.5f);
  Press("backward", true);
  ASSERT_TRUE(RunUntil([&] { return car.speed < 0.5f; }, 5.0f));
  Press("backward", false);
  Run(0.5f);
  EXPECT_LT(glm::distance(CarHitch()->position(), T().attachPointTrailer->position()), 0.05f)
      << "the hitch points stay together";
  // Turned with the car (lagging it, as a trailer's wheels cut the corner) and behind it.
  EXPECT_GT(std::abs(DeltaAngle(yaw, t->eulerAngles().y)), 55.0f) << t->eulerAngles().y;
  const Vec3 towline = glm::normalize(CarHitch()->position() - t->position());
  EXPECT_GT(glm::dot(towline, car.transform()->forward()), std::cos(35.0f * kDeg2Rad));
  EXPECT_GT(t->up().y, 0.97f) << "upright";
  for (const Ref<WheelCollider>& w : T().wheelColliders) EXPECT_TRUE(w->isGrounded());

  // Letting go with the hitch point still in the trigger: neither button.
  Tap("buttonDittachTrailer");
  Run(1.0f);
  EXPECT_FALSE(T().hitched());
  EXPECT_FALSE(Shown("buttonAttachTrailer"));
  EXPECT_FALSE(Shown("buttonDittachTrailer"));
  EXPECT_NEAR(Dump()["trailer"]["footRaise"].get<float>(), -T().footDrop, 0.01f) << "foot down";
  for (const Ref<WheelCollider>& w : T().wheelColliders) EXPECT_EQ(w->motorTorque, 0.0f);
}

TEST_F(TrailerTowScenario, AHitchPointAgainstTheDecksRearIsNoHitch) {
  Run(2.0f);
  // The pickup backed against the trailer's back instead, its hitch point on the deck's edge.
  VehicleController& car = Pickup();
  const Transform* t = T().transform();
  Transform* c = car.transform();
  c->SetRotation(Euler(0.0f, t->eulerAngles().y + 180.0f, 0.0f));
  const Vec3 deckEdge = t->TransformPoint(Vec3(0.0f, 0.0f, -1.5f));
  c->SetPosition(c->position() + (deckEdge - CarHitch()->position()) * Vec3(1.0f, 0.0f, 1.0f));
  Run(0.5f);
  const Collider* ball = CarHitch()->gameObject()->GetComponent<Collider>();
  ASSERT_TRUE(Physics::OverlapSphere(ball->bounds().center, 0.12f).size() > 1)
      << "the hitch point touches the trailer";
  EXPECT_FALSE(Shown("buttonAttachTrailer"));
  EXPECT_FALSE(Dump()["trailer"]["candidate"].get<bool>());
}

TEST_F(TrailerTowScenario, TakingTheCarAwayLetsTheTrailerGo) {
  Run(2.0f);
  // The pickup set straight down with its hitch point in the trigger.
  VehicleController& car = Pickup();
  Transform* c = car.transform();
  c->SetRotation(Euler(0.0f, T().transform()->eulerAngles().y, 0.0f));
  const Vec3 onto = T().attachPointTrailer->position() - CarHitch()->position();
  c->SetPosition(c->position() + onto * Vec3(1.0f, 0.0f, 1.0f));
  ASSERT_TRUE(RunUntil([&] { return Shown("buttonAttachTrailer"); }, 1.0f));
  Tap("buttonAttachTrailer");
  Run(0.5f);
  ASSERT_TRUE(T().hitched());
  Destroy(car.gameObject());
  Run(1.0f);
  EXPECT_FALSE(T().hitched());
  EXPECT_FALSE(Shown("buttonAttachTrailer"));
  EXPECT_FALSE(Shown("buttonDittachTrailer"));
  EXPECT_NEAR(Dump()["trailer"]["footRaise"].get<float>(), -T().footDrop, 0.01f) << "foot down";
}

// The towing picture: two bikes on the trailer behind the pickup, seen from behind and to
// the side as the pickup pulls them along the avenue.
class TrailerPicture : public TrailerTowScenario {
 protected:
  void SetUp() override {
    testing_support::OffscreenShot::UseOffscreenDriverIfNoDisplay();
    TrailerTowScenario::SetUp();
  }
  void TearDown() override {
    shot_.Close();
    TrailerTowScenario::TearDown();
  }
  testing_support::OffscreenShot shot_{640, 360};
};

TEST_F(TrailerPicture, TwoBikesRideOnTheTowedTrailer) {
  Run(2.0f);
  MotoController* first = testing_support::SeatRider();
  ASSERT_NE(first, nullptr);
  StandBeside(3.0f);
  Tap("buttonPutMotoInTrailer");
  MotoController* second = AnotherBike(first);
  ASSERT_NE(second, nullptr);
  SwitchTo(*second);
  StandBeside(3.5f);
  Tap("buttonPutMotoInTrailer");
  Tap("exitMotoButton");
  Run(0.5f);
  LineUpAndGetIn(2.0f);
  BackOntoTheHitch();
  Tap("buttonAttachTrailer");
  Run(0.5f);
  VehicleController& car = Pickup();
  Press("forward", true);
  ASSERT_TRUE(RunUntil([&] { return car.ForwardSpeed() > 20.0f; }, 8.0f));
  Press("forward", false);
  Run(1.0f);
  // The bikes ride on their slots; nothing was shaken loose.
  ExpectParked(*first, 0);
  ExpectParked(*second, 1);
  EXPECT_GT(T().transform()->up().y, 0.97f);

  const Transform* t = T().transform();
  Camera* view = Camera::main();
  ASSERT_NE(view, nullptr);
  view->GetComponent<BikeCamera>()->SetEnabled(false);
  const Vec3 eye = t->position() - t->forward() * 6.0f - t->right() * 4.0f + Vec3(0.0f, 2.4f, 0.0f);
  const Vec3 look = t->position() + t->forward() * 2.0f;
  view->transform()->SetPositionAndRotation(eye, LookRotation(look - eye, kUp));
  const RgbImage img = shot_.Take("trailer-towing");
  ASSERT_FALSE(img.empty());
  // The trailer's orange channels and mudguards are in the picture, about its deck.
  const Vec3 deck = view->WorldToScreenPoint(t->position(), img.width, img.height);
  int orange = 0;
  for (int y = std::max(0, int(deck.y) - 60); y < std::min(img.height, int(deck.y) + 60); ++y)
    for (int x = std::max(0, int(deck.x) - 90); x < std::min(img.width, int(deck.x) + 90); ++x) {
      const uint8_t* p = img.at(x, y);
      orange += p[0] > 90 && p[0] > 1.3f * p[1] && p[1] > 2 * p[2];
    }
  EXPECT_GT(orange, 200);
}

}  // namespace
}  // namespace rs
