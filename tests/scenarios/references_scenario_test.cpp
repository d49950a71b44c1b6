// Objects destroyed in the middle of a ride while other parts of the game still name them:
// the camera's target, the rider's bike and the controls' record of it, a joint hitched to
// the bike's body and a pressed row of a list all read as gone, and the game goes on.

#include <gtest/gtest.h>

#include <vector>

#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "controls/bike_camera.h"
#include "controls/mobile_controller.h"
#include "core/log.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "support/game_session_test.h"
#include "world/prefabs/bike/bike_prefab.h"

namespace rs {
namespace {

class ReferencesScenario : public testing_game::GameSessionTest {};

TEST_F(ReferencesScenario, EveryReaderSeesADestroyedObjectGone) {
  Scene& scene = *Scene::Active();
  MobileController& controls = *MobileController::instance;
  BikeCamera& camera = *BikeCamera::instance;
  Run(0.5f);
  ASSERT_TRUE(controls.bikeInputs);  // the record the rider seated on the bike drives
  MotoController& bike = *BikeOwning(scene, controls.bikeInputs);
  ASSERT_TRUE(camera.target);
  ASSERT_TRUE(camera.bikeRigidbody);
  ASSERT_TRUE(camera.target->IsChildOf(bike.transform()));
  // The rider sits on the bike; lifted out of its tree, it outlives the bike.
  ThirdPersonController* rider = ThirdPersonController::instance;
  ASSERT_NE(rider, nullptr);
  ASSERT_EQ(rider->motoIn.get(), &bike);
  rider->transform()->SetParent(nullptr);

  // A trailer hitched to the bike's body, two metres behind it.
  GameObject* trailer = scene.CreateGameObject("Trailer");
  trailer->transform()->SetPosition(bike.transform()->TransformPoint({0.0f, 0.5f, -2.0f}));
  trailer->AddComponent<BoxCollider>();
  auto* trailerBody = trailer->AddComponent<RigidBody>();
  trailerBody->SetMass(50.0f);
  auto* hitch = trailer->AddComponent<ConfigurableJoint>();
  hitch->anchor = {0.0f, 0.0f, 1.0f};
  hitch->xMotion = hitch->yMotion = hitch->zMotion = JointMotion::Locked;
  hitch->connectedBody = bike.GetComponent<RigidBody>();

  // A list of three rows; a finger holds the middle one down.
  Canvas* canvas = ui::CreateCanvas(scene, "ListCanvas");
  VerticalLayoutGroup* list = ui::CreateVerticalList(canvas->gameObject(), "List");
  int clicks = 0;
  std::vector<Button*> rows;
  for (const char* name : {"Row0", "Row1", "Row2"}) {
    rows.push_back(ui::CreateButton(list->gameObject(), name, name));
    rows.back()->onClick.AddListener([&] { ++clicks; });
  }
  UiSystem& uiSystem = UiSystem::Of(scene);
  constexpr int kFinger = 7;
  ASSERT_TRUE(uiSystem.PointerDown(kFinger, rows[1]->gameObject()));
  Run(0.2f);
  ASSERT_EQ(uiSystem.Captured(kFinger), rows[1]->gameObject());
  ASSERT_NE(controls.speedoMeter->text, "");

  const Ref<GameObject> bikeRef = bike.gameObject();
  const GameObject* bikeAddress = bike.gameObject();
  Destroy(bike.gameObject());
  Destroy(rows[1]->gameObject());
  Log::SetEcho(false);  // the camera reports its missing target every frame
  Step();
  // Where a new object lands at the bike's address, nothing takes it for the bike.
  GameObject* newcomer = scene.CreateGameObject("Newcomer");
  Run(1.0f);
  Log::SetEcho(true);

  EXPECT_FALSE(bikeRef);
  EXPECT_FALSE(controls.bikeInputs);  // the ridden bike's record
  EXPECT_FALSE(camera.target);
  EXPECT_FALSE(camera.bikeRigidbody);
  if (newcomer == bikeAddress) {  // a new object at the bike's address is not the bike
    EXPECT_FALSE(bikeRef);
    EXPECT_FALSE(controls.bikeInputs);
  }
  EXPECT_FALSE(rider->motoIn);                // the rider's bike
  EXPECT_EQ(controls.speedoMeter->text, "");  // no bike, no readout
  EXPECT_FALSE(hitch->connectedBody);
  // The trailer now hangs from the world where the hitch was, and the world steps on.
  const Vec3 before = trailer->transform()->position();
  Run(0.5f);
  EXPECT_LT(glm::distance(trailer->transform()->position(), before), 0.05f);
  EXPECT_EQ(uiSystem.Captured(kFinger), nullptr);
  uiSystem.PointerUp(kFinger);
  EXPECT_EQ(clicks, 0);  // the lift over a destroyed row clicks nothing
  EXPECT_EQ(list->transform()->childCount(), 2);
}

}  // namespace
}  // namespace rs
