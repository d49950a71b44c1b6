// Golden rides in the town: a wheelie, boarding, a crash and getting up, a delivery, a bet.
// Each ends by comparing what came of it with the outcome kept beside it.

#include <cmath>

#include "golden/golden_ride.h"
#include "phone/cellphone.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "world/town/town.h"

namespace rs::golden {
namespace {

// The demo: start the engine, ride down the avenue holding wheelies, get paid.
class GoldenDemo : public GoldenRide {
 protected:
  void Configure(Options& o) override {
    GoldenRide::Configure(o);
    o.demo = true;
  }
};

TEST_F(GoldenDemo, Wheelie) {
  Run(17.0f);
  EXPECT_GT(Money(), 0) << "the demo's wheelies pay";
  ExpectOutcome("wheelie");
}

TEST_F(GoldenRide, Boarding) {
  Run(0.5f);
  Board();
  StartEngine();
  Press("forward", true);
  Run(3.0f);
  Press("forward", false);
  Run(2.0f);
  EXPECT_TRUE(Rider().inMoto);
  ExpectOutcome("boarding");
}

TEST_F(GoldenRide, CrashAndGetUp) {
  Board();
  MotoController& bike = *Rider().motoIn;
  // A wall across the way, met at 30 km/h.
  const Transform* b = bike.transform();
  GameObject* wall = Scene::Active()->CreateGameObject("GoldenWall");
  wall->transform()->SetPositionAndRotation(b->position() + b->forward() * 2.0f + Vec3(0, 0.2f, 0),
                                            LookRotation(b->forward()));
  wall->AddComponent<BoxCollider>()->SetSize(Vec3(6.0f, 1.0f, 1.0f));
  const Vec3 v = b->forward() * (30.0f / 3.6f);
  bike.rb->SetDrag(0.1f);
  for (RigidBody* rb : {bike.rb.get(), bike.fWheelRb.get(), bike.rWheelRb.get()}) {
    rb->SetKinematic(false);
    rb->SetVelocity(v);
  }
  ASSERT_TRUE(RunUntil([] { return Rider().ragdolled; }, 1.0f));
  ASSERT_TRUE(RunUntil([] { return Shown("buttonRagdoll"); }, 4.0f));
  Tap("buttonRagdoll");
  Run(1.0f);
  EXPECT_FALSE(Rider().ragdolled);
  ExpectOutcome("crash");
}

TEST_F(GoldenRide, Delivery) {
  testing_support::SeatRider();
  Run(0.5f);
  Cellphone& phone = *Cellphone::instance;
  phone.clock = [] { return LocalClock{9, 5}; };
  const TownLayout& town = Town();
  SetMoney(100);
  Tap("phoneButton");
  Tap("appZiri");
  Tap("initi");
  // Ridden there: the bike and rider put on the destination, stopped.
  const Vec3 first = phone.nextPos;
  MotoController& bike = *Rider().motoIn;
  Transform* t = bike.transform();
  const Vec3 rider = Rider().transform()->position();
  const float above = rider.y - town.GroundHeight(rider.x, rider.z);
  t->SetPosition(Vec3(first.x, first.y + above, first.z) - (rider - t->position()));
  for (RigidBody* rb : bike.gameObject()->GetComponentsInChildren<RigidBody>(true))
    if (!rb->isKinematic()) {
      rb->SetVelocity(Vec3(0.0f));
      rb->SetAngularVelocity(Vec3(0.0f));
    }
  ASSERT_TRUE(RunUntil([] { return Money() > 100; }, 1.0f));
  Run(1.0f);
  ExpectOutcome("delivery");
}

TEST_F(GoldenRide, Bet) {
  Run(0.5f);
  Cellphone& phone = *Cellphone::instance;
  phone.clock = [] { return LocalClock{9, 5}; };
  SetMoney(10000);
  Tap("phoneButton");
  Tap("appDovir");
  ASSERT_EQ(Automation().type("ifDovir", "1000"), "");
  Tap("apost8");
  Tap("apostButton");
  EXPECT_EQ(Money(), 9000);
  ASSERT_TRUE(RunUntil([&] { return !phone.inApost; }, 5.0f));
  Run(0.5f);
  ExpectOutcome("bet");
}

}  // namespace
}  // namespace rs::golden
