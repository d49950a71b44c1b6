#pragma once
// A "Game" session with the scene's trailer at hand: the buttons as the dump shows them, a
// ridden bike stood beside the trailer, switching bikes, and where a parked bike stands.

#include <gtest/gtest.h>

#include <string>

#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "core/math.h"
#include "platform/automation.h"
#include "platform/dump.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "support/game_session_test.h"
#include "vehicles/trailer.h"

namespace rs::testing_game {

class TrailerSession : public testing_game::GameSessionTest {
 protected:
  Trailer& T() { return *Trailer::instance; }
  ThirdPersonController& Rider() { return *ThirdPersonController::instance; }
  MotoController& Ridden() { return *Rider().motoIn; }
  Json Dump() { return StateDump::Get().Take(); }
  bool Shown(const std::string& name) {
    const Json ui = Dump()["ui"];
    return ui.contains(name) && ui[name]["active"].get<bool>();
  }
  void Tap(const std::string& name) { ASSERT_EQ(Automation().tap(name), "") << name; }
  float RiderDistance() {
    return glm::distance(T().transform()->position(), Rider().transform()->position());
  }

  // Stands the ridden bike still beside the trailer's left side, heading its way, with the
  // rider `distance` m from the trailer's middle (the rider sits above the bike, so the bike
  // is placed, measured and placed again).
  void StandBeside(float distance) {
    const Transform* t = T().transform();
    const Vec3 out = -t->right();
    float along = distance;
    for (int i = 0; i < 3; ++i) {
      PlaceRidden(t->position() + out * along, t->eulerAngles().y);
      along += distance - RiderDistance();
    }
  }
  void PlaceRidden(Vec3 at, float yaw) {
    MotoController& bike = Ridden();
    for (RigidBody* rb : {bike.rb.get(), bike.fWheelRb.get(), bike.rWheelRb.get()})
      rb->SetVelocity(Vec3(0.0f));
    bike.transform()->SetPositionAndRotation(Vec3(at.x, 0.3f, at.z), Euler(0.0f, yaw, 0.0f));
    Run(0.3f);
  }
  // Gets off (the exit button and its step aside) and sits straight on another bike, as
  // walking over and boarding it ends.
  void SwitchTo(MotoController& bike) {
    Tap("exitMotoButton");
    ASSERT_TRUE(RunUntil([&] { return !Rider().motoIn; }, 2.0f));
    Rider().SeatOnBike(bike);
    Run(0.1f);
  }
  // A parked bike of the scene other than these.
  MotoController* AnotherBike(const MotoController* a, const MotoController* b = nullptr) {
    for (MotoController* m : Scene::Active()->FindObjectsOfType<MotoController>())
      if (m != a && m != b && !m->inMoto) return m;
    return nullptr;
  }
  // Where a bike parked on a slot stands: its wheels on the slot.
  Vec3 SlotSeat(int slot, const MotoController& bike) {
    const float r = bike.motoGeometry.fPhysicsWheel->GetComponent<SphereCollider>()->radius();
    return T().slots[size_t(slot)]->TransformPoint(Vec3(0.0f, r, 0.0f));
  }
  void ExpectParked(const MotoController& bike, int slot) {
    EXPECT_EQ(T().SlotOf(bike.gameObject()), slot);
    EXPECT_LT(glm::distance(bike.transform()->position(), SlotSeat(slot, bike)), 0.01f);
    EXPECT_TRUE(bike.rb->isKinematic());
    EXPECT_TRUE(bike.fWheelRb->isKinematic());
    EXPECT_TRUE(bike.rWheelRb->isKinematic());
    EXPECT_EQ(Dump()["trailer"]["slots"][slot], bike.gameObject()->name());
  }
};

}  // namespace rs::testing_game
