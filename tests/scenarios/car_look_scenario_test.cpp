// The three cars of the catalogue stood in a row on the town's car slots, pictured as a player
// sees them: each car fills its part of the picture, the driver's door swings out and back, and
// the rider sits at the wheel under the roof.
// RS_SHOTS_DIR=DIR keeps the pictures.

#include <gtest/gtest.h>

#include "catalogue/car_catalogue.h"
#include "character/references_in_vehicle.h"
#include "character/third_person_controller.h"
#include "character/vehicle_controller.h"
#include "controls/bike_camera.h"
#include "platform/animation.h"
#include "platform/automation.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "support/offscreen_shot.h"
#include "world/prefabs/car/car_model.h"
#include "world/prefabs/car/car_prefab.h"
#include "world/town/town.h"

namespace rs {
namespace {

class CarLook : public testing_support::PicturedSessionTest {
 protected:
  CarLook() : PicturedSessionTest(960, 400) {}
  bool StartSeated() const override { return false; }

  // The catalogue's cars on car slots 0, 1 and 2 (the Game scene's own pickup is on slot 0).
  std::vector<VehicleController*> StandTheCars() {
    const TownLayout& town = Town();
    for (int i = 1; i < int(GameCarCatalogue().size()); ++i)
      SpawnCar(*Scene::Active(), i, town.carSpawns[size_t(i)]);
    Run(1.0f);
    std::vector<VehicleController*> cars(GameCarCatalogue().size(), nullptr);
    for (VehicleController* c : Scene::Active()->FindObjectsOfType<VehicleController>())
      cars[size_t(c->catalogueIndex)] = c;
    return cars;
  }
  // The play camera held still at a pose, looking at a point.
  static void Look(Vec3 from, Vec3 at) {
    BikeCamera::instance->SetEnabled(false);
    Transform* eye = BikeCamera::instance->transform();
    eye->SetPositionAndRotation(from, LookRotation(at - from, kUp));
  }
  // How many pixels of the picture change when the object is hidden.
  int PixelsOf(GameObject* obj, const RgbImage& with) {
    obj->SetActive(false);
    const RgbImage without = shot_.Take();
    obj->SetActive(true);
    int n = 0;
    for (size_t i = 0; i + 2 < with.rgb.size() && i + 2 < without.rgb.size(); i += 3)
      n += std::abs(with.rgb[i] - without.rgb[i]) + std::abs(with.rgb[i + 1] - without.rgb[i + 1]) +
               std::abs(with.rgb[i + 2] - without.rgb[i + 2]) >
           30;
    return n;
  }
};

TEST_F(CarLook, TheThreeCarsStandInARowEachInItsPaint) {
  const std::vector<VehicleController*> cars = StandTheCars();
  for (VehicleController* c : cars) ASSERT_NE(c, nullptr);
  // From the middle of the road, on the drivers' side, a little above eye height.
  const Vec3 middle = cars[1]->transform()->position();
  Look(middle + Vec3(0.0f, 1.8f, -8.5f), middle + Vec3(0.0f, -0.2f, 0.0f));
  const RgbImage img = shot_.Take("cars_side_by_side");
  ASSERT_FALSE(img.empty());
  // Each car covers a good part of the picture (a car hidden changes over 1 % of it).
  for (VehicleController* c : cars)
    EXPECT_GT(PixelsOf(c->gameObject(), img), img.width * img.height / 100)
        << c->gameObject()->name();
}

TEST_F(CarLook, TheDriversDoorSwingsOutAndShutsAgain) {
  VehicleController* pickup = StandTheCars()[0];
  ASSERT_NE(pickup, nullptr);
  auto* door = pickup->GetComponentInChildren<SimpleAnimation>();
  ASSERT_NE(door, nullptr);
  const Quat shut = door->transform()->localRotation();
  door->Play();
  Run(0.5f);
  // Open: the rear edge has swung out to the car's left.
  EXPECT_GT(Angle(door->transform()->localRotation(), shut), 45.0f);
  const Transform* t = pickup->transform();
  Look(t->position() + t->rotation() * Vec3(-5.5f, 1.6f, -2.5f), t->position());
  shot_.Take("pickup_door_open");
  Run(1.0f);
  EXPECT_LT(Angle(door->transform()->localRotation(), shut), 0.5f);
}

TEST_F(CarLook, TheDriverSitsUnderTheRoofWithHandsOnTheWheel) {
  VehicleController* pickup = StandTheCars()[0];
  ASSERT_NE(pickup, nullptr);
  ThirdPersonController& rider = *ThirdPersonController::instance;
  rider.transform()->SetPosition(pickup->transform()->Find("TriggerEnter")->position());
  Run(0.1f);
  ASSERT_EQ(rider.nearestCar.get(), pickup);
  rider.EnterCar();
  Run(2.5f);  // seated, and the limbs have reached for the wheel and the pedals
  const Transform* car = pickup->transform();
  const auto local = [&](const Transform* t) { return car->InverseTransformPoint(t->position()); };
  const Transform* head = rider.animator->GetBoneTransform(HumanBone::Head);
  ASSERT_NE(head, nullptr);
  // The head inside the cab: over the door line, under the roof (car_model.h's frame).
  const float roof = -kCarOriginHeight + 1.66f, belt = -kCarOriginHeight + 1.02f;
  EXPECT_GT(local(head).y, belt);
  EXPECT_LT(local(head).y + 0.12f, roof);
  EXPECT_LT(local(head).x, 0.0f);  // the driver sits on the left
  const ReferencesInVehicle& refs = *pickup->GetComponent<ReferencesInVehicle>();
  const Transform* hand = rider.animator->GetBoneTransform(HumanBone::LeftHand);
  ASSERT_NE(hand, nullptr);
  EXPECT_LT(glm::length(hand->position() - refs.leftHand->position()), 0.12f);
  const Transform* t = pickup->transform();
  Look(t->position() + t->rotation() * Vec3(-3.2f, 1.1f, 1.6f),
       t->position() + t->rotation() * Vec3(-0.4f, 0.5f, 0.2f));
  shot_.Take("driver_in_pickup");
}

TEST_F(CarLook, TheChaseCameraShowsTheDrivenCarFromBehind) {
  VehicleController* pickup = StandTheCars()[0];
  ASSERT_NE(pickup, nullptr);
  ThirdPersonController& rider = *ThirdPersonController::instance;
  rider.transform()->SetPosition(pickup->transform()->Find("TriggerEnter")->position());
  Run(0.1f);
  rider.EnterCar();
  Run(2.0f);
  pickup->ToggleEngine();
  Run(0.5f);
  ASSERT_EQ(Automation().press("forward", true), "");
  Run(2.5f);
  EXPECT_GT(pickup->speed, 15.0f);
  const RgbImage img = shot_.Take("pickup_driven");
  ASSERT_FALSE(img.empty());
  // The camera looks at the car: it fills a good part of the picture.
  EXPECT_GT(PixelsOf(pickup->gameObject(), img), img.width * img.height / 50);
  const Vec3 toCar =
      pickup->transform()->position() - BikeCamera::instance->transform()->position();
  EXPECT_GT(glm::dot(glm::normalize(toCar), pickup->transform()->forward()), 0.5f);  // behind it
}

}  // namespace
}  // namespace rs
