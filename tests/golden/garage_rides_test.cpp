// Golden rides with the game's things: buying a bike in the showroom, repainting one in the
// workshop, loading one onto the trailer. Each ends by comparing what came of it with the
// outcome kept beside it.

#include "customisation/customizations.h"
#include "golden/golden_ride.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "support/menu_session_test.h"
#include "vehicles/trailer.h"
#include "world/prefabs/bike/bike_prefab.h"
#include "world/town/town.h"

namespace rs::golden {
namespace {

class GoldenShowroom : public testing_game::MenuSessionTest {};

TEST_F(GoldenShowroom, Purchase) {
  StartIn("MainMenu");
  Tap("bikesButton");
  Tap("buttonMoney");  // the first bike for sale, for the first start's grant
  WatchAd();
  Run(0.5f);
  EXPECT_EQ(Store().GetInt("Bike_1", 0), 1);
  ExpectOutcome("purchase");
}

TEST_F(GoldenRide, WorkshopRepaint) {
  // Bike 1 ridden up to the workshop's stand and taken in.
  const Vec3 at = town::kWorkshopSpot + Vec3(0.5f, 0.0f, 0.0f);
  GameObject* spawned = SpawnBike(*Scene::Active(), 1, {Vec3(at.x, 0.0f, at.z), {0, 270, 0}});
  ASSERT_NE(spawned, nullptr);
  Rider().SeatOnBike(*spawned->GetComponent<MotoController>());
  Run(0.3f);
  Tap("enterWorkshopButton");
  Tap("paint0");
  Customizations& shop = *Customizations::instance;
  shop.colorPicker->SetHSV(0.6f, 0.8f, 0.9f);  // a deep blue
  shop.colorPicker->Apply();
  Tap("applyModsButton");
  Tap("exitWorkshopButton");
  Run(0.5f);
  ExpectOutcome("workshop");
}

TEST_F(GoldenRide, TrailerLoad) {
  testing_support::SeatRider();
  Run(0.3f);
  // The ridden bike stood still beside the trailer's left side, 3 m from its middle.
  const Transform* t = Trailer::instance->transform();
  MotoController& bike = *Rider().motoIn;
  const Vec3 at = t->position() - t->right() * 3.0f;
  for (RigidBody* rb : {bike.rb.get(), bike.fWheelRb.get(), bike.rWheelRb.get()})
    rb->SetVelocity(Vec3(0.0f));
  bike.transform()->SetPositionAndRotation(Vec3(at.x, 0.3f, at.z),
                                           Euler(0.0f, t->eulerAngles().y, 0.0f));
  Run(0.5f);
  Tap("buttonPutMotoInTrailer");
  Run(1.0f);
  ASSERT_EQ(Trailer::instance->SlotOf(bike.gameObject()), 0);
  ExpectOutcome("trailer");
}

}  // namespace
}  // namespace rs::golden
