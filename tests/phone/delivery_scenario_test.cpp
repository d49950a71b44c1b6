// The delivery job in the play scene with a fixed seed: the offers, the service started from
// the phone, a ride to the destination paying once, the next destination with the route
// following it, the ad bonus, and the service finished.

#include <cmath>

#include "ads/monetization_manager.h"
#include "bike/moto_controller.h"
#include "core/money.h"
#include "phone_session.h"
#include "platform/minimap.h"
#include "platform/physics.h"
#include "support/seat_rider.h"
#include "world/town/town.h"

namespace rs::testing_game {
namespace {

using Delivery = PhoneSessionTest;

Minimap* Map() {
  return Scene::Active()->FindObjectOfType<Minimap>(true);
}

bool Near(Vec3 a, Vec3 b, float within = 1e-3f) {
  return glm::length(a - b) < within;
}

// Puts a bike (and its rider with it) so that the rider sits over `where` as high above the
// road as now, stopped.
void RideTo(MotoController& bike, Vec3 where) {
  Transform* t = bike.transform();
  const Vec3 rider = ThirdPersonController::instance->transform()->position();
  const Vec3 offset = rider - t->position();
  const float above = rider.y - Town().GroundHeight(rider.x, rider.z);
  t->SetPosition(Vec3(where.x, where.y + above, where.z) - offset);
  for (RigidBody* rb : bike.gameObject()->GetComponentsInChildren<RigidBody>(true)) {
    if (rb->isKinematic()) continue;
    rb->SetVelocity(Vec3(0.0f));
    rb->SetAngularVelocity(Vec3(0.0f));
  }
}

TEST_F(Delivery, RideToTheDestinationPaysOnceAndTheRouteMovesOn) {
  MotoController* bike = testing_support::SeatRider();
  ASSERT_NE(bike, nullptr);
  Run(0.5f);
  // Two destinations along the long straight the bike stands on, clear of the parked bikes.
  const TownLayout& town = Town();
  phone->positions = {Vec3(90.0f, town.GroundHeight(90.0f, -2.5f), -2.5f),
                      Vec3(150.0f, town.GroundHeight(150.0f, -2.5f), -2.5f)};
  SetMoney(100);
  Tap("phoneButton");
  Tap("appZiri");
  const size_t offers = phone->instanciedCarrers.size();
  EXPECT_GE(offers, 8u);
  EXPECT_LE(offers, 11u);
  EXPECT_TRUE(Shown("initi"));
  EXPECT_FALSE(Shown("finil"));

  const Vec3 start = PlayerTransform()->position();
  Tap("initi");
  EXPECT_EQ(Count("Serviço iniciado!"), 1);
  EXPECT_TRUE(Shown("finil"));
  EXPECT_FALSE(Shown("initi"));
  EXPECT_TRUE(phone->ServiceRunning());
  EXPECT_TRUE(Shown("Bag"));
  const Vec3 first = phone->nextPos;
  EXPECT_TRUE(Near(phone->lastPos, start));
  EXPECT_EQ(phone->money, int(std::lround(glm::length(first - start))));
  EXPECT_TRUE(Near(Object("markerZiri")->transform()->position(), first));
  EXPECT_TRUE(Near(Object("blipZiri")->transform()->position(), Vec3(first.x, 15.0f, first.z)));
  ASSERT_NE(Map(), nullptr);
  EXPECT_TRUE(Map()->routeShown());
  EXPECT_TRUE(Near(Map()->destination(), first));
  EXPECT_EQ(phone->instanciedCarrers.size(), offers - 1);  // each destination takes one offer

  const int pay = 5 * phone->money;
  const std::string notice = "Entrega finalizada (R$" + FormatMoney(pay) + ")";
  RideTo(*bike, first);
  ASSERT_TRUE(RunUntil([&] { return Count(notice) > 0; }, 1.0f))
      << "rider " << glm::length(PlayerTransform()->position() - first) << " m from " << first.x
      << " " << first.y << " " << first.z;
  Run(1.0f);
  EXPECT_EQ(Count(notice), 1);
  EXPECT_EQ(Money(), 100 + pay);
  // The next one is another destination, measured from the one just reached.
  const Vec3 second = phone->nextPos;
  EXPECT_FALSE(Near(second, first));
  EXPECT_TRUE(Near(phone->lastPos, first));
  EXPECT_EQ(phone->money, int(std::lround(glm::length(second - first))));
  EXPECT_TRUE(Near(Map()->destination(), second));
  EXPECT_TRUE(Map()->routeShown());
  EXPECT_EQ(phone->instanciedCarrers.size(), offers - 2);
}

TEST_F(Delivery, ASingleDestinationPaysNothingEveryFrameWhileThePlayerStaysOnIt) {
  Run(1.0f);  // settle on foot
  phone->positions = {PlayerTransform()->position()};
  SetMoney(250);
  phone->StartZiri();
  EXPECT_EQ(phone->money, 0);
  const std::string notice = "Entrega finalizada (R$" + FormatMoney(0) + ")";
  for (int frame = 1; frame <= 5; ++frame) {
    Step();
    EXPECT_EQ(Count(notice), frame);
  }
  EXPECT_EQ(Money(), 250);
  EXPECT_TRUE(phone->ServiceRunning());
}

TEST_F(Delivery, NothingIsPaidNearADestinationWithTheServiceOff) {
  Run(1.0f);
  phone->positions = {PlayerTransform()->position()};
  phone->nextPos = PlayerTransform()->position();
  Run(0.5f);
  EXPECT_TRUE(NotificationRecord::Get().shown.empty());
  EXPECT_EQ(Money(), 0);
}

TEST_F(Delivery, FinishingHidesMarkerBlipBagAndRoute) {
  Tap("phoneButton");
  Tap("appZiri");
  Tap("initi");
  Step();
  Tap("finil");
  EXPECT_FALSE(phone->ServiceRunning());
  EXPECT_FALSE(Shown("markerZiri"));
  EXPECT_FALSE(Shown("blipZiri"));
  EXPECT_FALSE(Shown("Bag"));
  EXPECT_FALSE(Map()->routeShown());
  EXPECT_TRUE(Shown("initi"));
  EXPECT_FALSE(Shown("finil"));
  EXPECT_EQ(Count("Serviço finalizado!"), 1);
  // The destination stays where it was, one of the town's.
  const std::vector<Vec3>& all = Town().deliveries;
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](Vec3 d) { return Near(d, phone->nextPos); }));
}

TEST_F(Delivery, TheOffersStayUntilUsedUpAndAreThenDrawnAgain) {
  Tap("phoneButton");
  Tap("appZiri");
  const std::vector<Ref<GameObject>> first = phone->instanciedCarrers;
  Tap("phoneButton");  // closes the app
  Tap("appZiri");
  EXPECT_EQ(phone->instanciedCarrers.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i)
    EXPECT_EQ(phone->instanciedCarrers[i].get(), first[i].get());
  // Every offer row reads "<number> - <name>" over an address.
  for (GameObject* entry : phone->instanciedCarrers) {
    const std::string name = entry->Find("Name")->GetComponent<Text>()->text;
    EXPECT_NE(name.find(" - "), std::string::npos) << name;
    EXPECT_FALSE(entry->Find("Local")->GetComponent<Text>()->text.empty());
  }
  for (size_t i = 0; i < first.size(); ++i) phone->RemoveCarrers();
  Step();
  EXPECT_TRUE(phone->instanciedCarrers.empty());
  Tap("phoneButton");
  Tap("appZiri");
  EXPECT_GE(phone->instanciedCarrers.size(), 8u);
}

TEST_F(Delivery, TheAdBonusPaysFiveHundredEachTime) {
  SetMoney(1000);
  ASSERT_NE(MonetizationManager::instance, nullptr);
  MonetizationManager::ApplyReward("Bonus");
  MonetizationManager::ApplyReward("Bonus");
  Run(0.5f);
  EXPECT_EQ(Money(), 2000);
  EXPECT_EQ(Count("Bonus de R$500,00 pelo AD!"), 2);
}

}  // namespace
}  // namespace rs::testing_game
