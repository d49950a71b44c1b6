#pragma once
// The play scene with a rider on a bike at the workshop, and the few moves the workshop's
// tests make: taps on named buttons, what is showing, the bike's paint and parts.

#include <gtest/gtest.h>

#include <string>

#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "customisation/customizations.h"
#include "customisation/moto_customs_ref.h"
#include "platform/automation.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "support/game_session_test.h"
#include "world/prefabs/bike/bike_prefab.h"
#include "world/town/town.h"

namespace rs::testing_game {

template <class Base = GameSessionTest>
class WorkshopSessionBase : public Base {
 protected:
  using Base::Base;
  bool StartSeated() const override { return false; }
  void Configure(Options& o) override {
    o.extra["ad-delay"] = "0.3";
    o.extra["ad-length"] = "1";
  }
  void SetUp() override {
    Base::SetUp();
    shop = Customizations::instance;
    ASSERT_NE(shop, nullptr);
  }

  // A new bike `index` with the rider seated on it, `east` metres east of the stand (the
  // workshop's open side), facing into the workshop; a few frames later, at rest.
  MotoController* RideIn(int index, float east) {
    MotoController* moto = Board(index, east);
    this->Run(0.3f);
    return moto;
  }
  // The same, at once.
  MotoController* Board(int index, float east) {
    const Vec3 at = town::kWorkshopSpot + Vec3(east, 0.0f, 0.0f);
    GameObject* bike = SpawnBike(*Scene::Active(), index, {Vec3(at.x, 0.0f, at.z), {0, 270, 0}});
    if (!bike) {
      ADD_FAILURE() << "no bike " << index;
      return nullptr;
    }
    auto* moto = bike->GetComponent<MotoController>();
    ThirdPersonController::instance->SeatOnBike(*moto);
    return moto;
  }
  // Bike 0 in the workshop with its second seat shown ("0_Banco" = 1 once kept).
  MotoController* ChangeTheSeat() {
    MotoController* bike = RideIn(0, 0.5f);
    if (!bike) return nullptr;
    Tap("enterWorkshopButton");
    Tap("group0");
    Tap("part1");
    return bike;
  }
  MotoCustonsRef& Customs(MotoController* moto) { return *moto->GetComponent<MotoCustonsRef>(); }

  static void Tap(const std::string& name) { ASSERT_EQ(Automation().tap(name), "") << name; }
  static bool Shown(const std::string& name) {
    GameObject* o = Scene::Active()->FindObject(name);
    return o && o->activeInHierarchy();
  }
  static std::string Label(const std::string& name) {
    GameObject* o = Scene::Active()->FindObject(name);
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    Text* t = b ? b->label() : nullptr;
    return t ? t->text : "<none>";
  }
  static std::string Stored(const std::string& key) {
    return KeyValueStore::Get().GetString(key, "<absent>");
  }
  static std::string Text3(Vec4 c) { return ColorToText(c); }
  // The colour of every visible material of a paint slot, as text ("" when there is none;
  // "mixed" when they differ).
  static std::string PaintShown(GameObject* bike, int slot) {
    std::string seen;
    for (MeshRenderer* r : bike->GetComponentsInChildren<MeshRenderer>(false))
      for (const MaterialRef& m : r->materials()) {
        if (!m || m->name.rfind(std::string(PaintSlotName(slot)), 0) != 0) continue;
        const std::string t = ColorToText(m->color);
        if (seen.empty()) seen = t;
        if (seen != t) return "mixed";
      }
    return seen;
  }
  // Paints the active slot as a drag on the picker would.
  void Pick(float h, float s, float v) {
    shop->colorPicker->SetHSV(h, s, v);
    shop->colorPicker->Apply();
  }

  Customizations* shop = nullptr;
};

using WorkshopSession = WorkshopSessionBase<>;

}  // namespace rs::testing_game
