// The workshop in whole headless sessions of the play scene: the enter button on the spot,
// entering and leaving, parts and paint on the bike, and the two ways of keeping changes.

#include <gtest/gtest.h>

#include <cmath>

#include "ads/reward_dispatch.h"
#include "controls/mobile_controller.h"
#include "customisation/workshop_session.h"
#include "flow/main_menu.h"
#include "platform/dump.h"
#include "platform/scenes.h"

namespace rs {
namespace {

using testing_game::WorkshopSession;

using Workshop = WorkshopSession;

TEST_F(Workshop, TheEnterButtonShowsExactlyWhileTheRiddenBikeIsWithinReachOfTheSpot) {
  // Ridden in at walking pace from 7 m out and on through the spot.
  MotoController* bike = RideIn(0, 7.0f);
  ASSERT_NE(bike, nullptr);
  EXPECT_FALSE(Shown("enterWorkshopButton"));
  Tap("engineButton");
  ASSERT_TRUE(RunUntil([&] { return bike->statusEngine; }, 3.0f));
  int framesNear = 0;
  for (int i = 0; i < 900 && bike->transform()->position().x > town::kWorkshopSpot.x - 4.0f; ++i) {
    // A thumb on the throttle, on and off: 2 to 5 on the speedometer.
    if (bike->speed < 2.0f || bike->speed > 5.0f) {
      ASSERT_EQ(Automation().press("forward", bike->speed < 2.0f), "");
    }
    Step();
    const float d = glm::length(bike->transform()->position() - town::kWorkshopSpot);
    if (d < kWorkshopEntryRadius) ++framesNear;
    ASSERT_EQ(Shown("enterWorkshopButton"), d < kWorkshopEntryRadius) << "at " << d << " m";
  }
  EXPECT_GT(framesNear, 3);
  ASSERT_LT(bike->transform()->position().x, town::kWorkshopSpot.x - 4.0f) << "stuck on the way";
  ASSERT_EQ(Automation().press("forward", false), "");

  // At rest: near enough or not, and getting off.
  struct Case {
    float east;  // m from the stand
    bool shown;
  };
  MotoController* previous = bike;
  for (const Case& c : {Case{0.0f, true}, Case{1.3f, true}, Case{1.9f, false}, Case{6.0f, false}}) {
    MotoController* parked = Board(1, c.east);
    ASSERT_NE(parked, nullptr);
    Scene::Active()->Destroy(previous->gameObject());  // the last one, out of the way
    previous = parked;
    Run(0.5f);
    EXPECT_EQ(Shown("enterWorkshopButton"), c.shown)
        << c.east << " m from the stand; at "
        << glm::length(parked->transform()->position() - town::kWorkshopSpot) << " m; motoAtual "
        << (shop->motoAtual ? shop->motoAtual->name() : "none") << " inMoto "
        << ThirdPersonController::instance->inMoto;
  }
  ASSERT_TRUE(Shown("enterWorkshopButton") == false);
  MotoController* last = RideIn(2, 0.5f);
  ASSERT_TRUE(Shown("enterWorkshopButton"));
  Tap("exitMotoButton");
  ASSERT_TRUE(RunUntil([&] { return !ThirdPersonController::instance->inMoto; }, 5.0f));
  Run(0.1f);
  EXPECT_FALSE(Shown("enterWorkshopButton"));
  EXPECT_FALSE(last->inMoto);
}

TEST_F(Workshop, EnteringStandsTheBikeStillWithItsColoursAndThePrimarySlotActive) {
  KeyValueStore& store = KeyValueStore::Get();
  store.SetString("0_ColorPrimary", "200,30,40");
  store.SetString("0_ColorSecondary", "10,20,200");
  MotoController* bike = RideIn(0, 1.0f);
  ASSERT_NE(bike, nullptr);
  Tap("engineButton");
  ASSERT_TRUE(RunUntil([&] { return bike->statusEngine; }, 3.0f));
  const std::string before[] = {Text3(Customs(bike).atualpColor), Text3(Customs(bike).atualsColor),
                                Text3(Customs(bike).atualtColor)};
  ASSERT_EQ(before[0], "200,30,40");
  shop->atualPaintApply = 2;

  Tap("enterWorkshopButton");
  Run(1.5f);
  EXPECT_TRUE(shop->inMenu);
  EXPECT_EQ(shop->atualPaintApply, 0);
  EXPECT_EQ(Text3(shop->colorPicker->color()), "200,30,40");
  EXPECT_EQ(Text3(Customs(bike).atualpColor), before[0]);
  EXPECT_EQ(Text3(Customs(bike).atualsColor), before[1]);
  EXPECT_EQ(Text3(Customs(bike).atualtColor), before[2]);
  EXPECT_EQ(PaintShown(bike->gameObject(), 0), "200,30,40");
  EXPECT_FALSE(bike->statusEngine);

  // On the stand, still.
  const Vec3 p = bike->transform()->position();
  EXPECT_LT(glm::length(p - town::kWorkshopSpot), 1e-3f);
  EXPECT_NEAR(bike->transform()->eulerAngles().y, town::kWorkshopStandYaw, 0.01f);
  EXPECT_TRUE(bike->GetComponent<RigidBody>()->isKinematic());

  // The panel instead of the riding controls; the group buttons from the bike's groups.
  EXPECT_TRUE(Shown("menuCustom"));
  for (const char* hidden : {"enterWorkshopButton", "markerOficina", "buttonsVeh", "buttonsBike",
                             "Minimap", "analog", "speedoMeter", "partsParent", "exitMotoButton"})
    EXPECT_FALSE(Shown(hidden)) << hidden;
  EXPECT_FALSE(ThirdPersonController::instance->gameObject()->activeInHierarchy());
  const auto& groups = Customs(bike).modifications;
  ASSERT_GE(groups.size(), 2u);
  for (size_t i = 0; i < groups.size(); ++i)
    EXPECT_EQ(Label("group" + std::to_string(i)), groups[i].PartName);
  EXPECT_EQ(int(shop->groupButtons.size()), int(groups.size()));

  // What another feature shows meanwhile goes again (the drone view's end shows the minimap).
  MobileController::instance->Minimap->SetActive(true);
  Step();
  EXPECT_FALSE(Shown("Minimap"));

  // The keyboard's pedals and stick move nothing: the bike stays on its stand.
  for (const char* key : {"w", "space", "s", "a"}) ASSERT_EQ(Automation().key(key, true), "");
  Run(1.0f);
  for (const char* key : {"w", "space", "s", "a"}) ASSERT_EQ(Automation().key(key, false), "");
  EXPECT_LT(glm::length(bike->transform()->position() - town::kWorkshopSpot), 1e-3f);
  EXPECT_TRUE(bike->GetComponent<RigidBody>()->isKinematic());
  // The desktop's workshop key leaves, as the exit button does.
  ASSERT_EQ(Automation().key("o", true), "");
  Step();
  ASSERT_EQ(Automation().key("o", false), "");
  EXPECT_FALSE(shop->inMenu);
}

TEST_F(Workshop, AChosenVariantReplacesTheShownOneAndTakesThePaint) {
  MotoController* bike = RideIn(0, 0.5f);
  ASSERT_NE(bike, nullptr);
  Tap("enterWorkshopButton");
  Step();
  Parts& seats = Customs(bike).modifications[0];
  ASSERT_EQ(seats.atualIndex, 0);
  Tap("group0");
  Step();
  EXPECT_TRUE(Shown("partsParent"));
  EXPECT_EQ(shop->partsTitle->text, seats.PartName);
  Pick(0.6f, 0.8f, 0.9f);  // a blue primary for the whole bike
  const std::string blue = Text3(Customs(bike).atualpColor);

  Tap("part2");
  Step();
  EXPECT_FALSE(seats.parts[0]->activeSelf());
  EXPECT_TRUE(seats.parts[2]->activeSelf());
  EXPECT_EQ(seats.atualIndex, 2);
  // The third seat carries a primary-painted hump: it shows in the current primary.
  EXPECT_EQ(PaintShown(seats.parts[2], 0), blue);
  EXPECT_EQ(PaintShown(bike->gameObject(), 0), blue);
}

TEST_F(Workshop, VariantButtonsShowOnlyForTheGroupsVariants) {
  MotoController* bike = RideIn(3, 0.5f);
  ASSERT_NE(bike, nullptr);
  Tap("enterWorkshopButton");
  // A group with two variants beside one with three: switching between them hides again.
  Customs(bike).modifications[1].parts.resize(2);
  for (int group : {0, 1, 0}) {
    Tap("group" + std::to_string(group));
    const int count = int(Customs(bike).modifications[size_t(group)].parts.size());
    for (int i = 0; i < int(shop->buttonsParts.size()); ++i)
      EXPECT_EQ(Shown("part" + std::to_string(i)), i < count)
          << "group " << group << " button " << i;
  }
  ASSERT_GT(int(shop->buttonsParts.size()), 3);
}

TEST_F(Workshop, LeavingWithoutSavingRestoresTheStoredLookAndReleasesTheBike) {
  KeyValueStore::Get().SetString("0_ColorSecondary", "10,20,200");
  MotoController* bike = RideIn(0, 0.5f);
  ASSERT_NE(bike, nullptr);
  Tap("enterWorkshopButton");
  Step();
  Tap("paint1");
  EXPECT_EQ(shop->atualPaintApply, 1);
  EXPECT_EQ(Text3(shop->colorPicker->color()), "10,20,200");
  Pick(0.33f, 1.0f, 1.0f);  // green
  const std::string green = Text3(shop->colorPicker->color());
  ASSERT_NE(green, "10,20,200");
  EXPECT_EQ(Text3(Customs(bike).atualsColor), green);
  EXPECT_EQ(PaintShown(bike->gameObject(), 1), green);
  Tap("group0");
  Tap("part1");
  Run(0.5f);

  Tap("exitWorkshopButton");
  // Released (a bike at rest parks itself again on its next step).
  for (GameObject* part : {bike->gameObject(), bike->motoGeometry.fPhysicsWheel.get(),
                           bike->motoGeometry.rPhysicsWheel.get()})
    EXPECT_FALSE(part->GetComponent<RigidBody>()->isKinematic()) << part->name();
  Run(0.5f);
  EXPECT_FALSE(shop->inMenu);
  EXPECT_EQ(Text3(Customs(bike).atualsColor), "10,20,200");
  EXPECT_EQ(PaintShown(bike->gameObject(), 1), "10,20,200");
  EXPECT_EQ(Customs(bike).modifications[0].atualIndex, 0);
  EXPECT_EQ(Stored("0_ColorSecondary"), "10,20,200");
  EXPECT_EQ(KeyValueStore::Get().GetInt("0_Banco", -1), -1);
  // Where it stood, the controls back.
  EXPECT_LT(glm::length(bike->transform()->position() - town::kWorkshopSpot), 0.3f);
  for (const char* shown :
       {"menuCustom", "buttonsVeh", "buttonsBike", "Minimap", "analog", "speedoMeter"})
    EXPECT_EQ(Shown(shown), std::string(shown) != "menuCustom") << shown;
  EXPECT_FALSE(MobileController::instance->joystickHidden);
  EXPECT_TRUE(ThirdPersonController::instance->gameObject()->activeInHierarchy());
  EXPECT_TRUE(ThirdPersonController::instance->inMoto);
  // Still at the spot: the button offers the workshop again.
  EXPECT_TRUE(Shown("enterWorkshopButton"));
  EXPECT_TRUE(Shown("markerOficina"));

  // And it rides away off the stand.
  Tap("engineButton");
  ASSERT_TRUE(RunUntil([&] { return bike->statusEngine; }, 3.0f));
  ASSERT_EQ(Automation().press("forward", true), "");
  Run(1.5f);
  ASSERT_EQ(Automation().press("forward", false), "");
  EXPECT_GT(glm::length(bike->transform()->position() - town::kWorkshopSpot), 1.0f);
  EXPECT_GT(bike->transform()->up().y, 0.9f);
}

TEST_F(Workshop, LeavingGivesBackTheControlsOfEitherLayout) {
  MotoController* bike = RideIn(0, 0.5f);
  ASSERT_NE(bike, nullptr);
  MobileController& controls = *MobileController::instance;
  for (bool arrows : {false, true, false}) {
    controls.IsOnArrows = arrows;
    Tap("enterWorkshopButton");
    Run(0.2f);
    EXPECT_FALSE(Shown("analog"));
    Tap("exitWorkshopButton");
    Run(0.2f);
    EXPECT_EQ(Shown("analog"), !arrows) << (arrows ? "arrows" : "joystick");
    EXPECT_EQ(Shown("left"), arrows) << (arrows ? "arrows" : "joystick");
  }
}

TEST_F(Workshop, TheDumpShowsTheWorkshopAndTheBikeBeingEdited) {
  MotoController* bike = RideIn(2, 0.5f);
  ASSERT_NE(bike, nullptr);
  EXPECT_FALSE(StateDump::Get().Take()["workshop"]["inMenu"]);
  Tap("enterWorkshopButton");
  Tap("group1");
  Tap("part2");
  Tap("paint2");
  Pick(0.0f, 1.0f, 1.0f);
  const Json w = StateDump::Get().Take()["workshop"];
  EXPECT_TRUE(w["inMenu"]);
  EXPECT_EQ(w["atualPartModifying"], 1);
  EXPECT_EQ(w["atualPaintApply"], 2);
  EXPECT_EQ(w["bike"]["indexBike"], 2);
  EXPECT_EQ(w["bike"]["variants"][Customs(bike).modifications[1].PartName], 2);
  EXPECT_EQ(w["bike"]["colours"][2], "255,0,0");
  EXPECT_EQ(w["bike"]["colours"][0], Text3(Customs(bike).atualpColor));
}

TEST_F(Workshop, AppliedChangesStayAfterLeavingAndOnTheBikesNextSpawn) {
  MotoController* bike = RideIn(1, 0.5f);
  ASSERT_NE(bike, nullptr);
  Tap("enterWorkshopButton");
  Tap("group1");
  Tap("part2");
  Tap("paint2");
  Pick(0.0f, 1.0f, 1.0f);  // red details
  Tap("applyModsButton");
  const std::string group = Customs(bike).modifications[1].PartName;
  EXPECT_EQ(KeyValueStore::Get().GetInt("1_" + group, -1), 2);
  EXPECT_EQ(Stored("1_ColorTerciary"), "255,0,0");
  EXPECT_TRUE(shop->inMenu);  // applying does not close the workshop

  Tap("exitWorkshopButton");
  Run(0.2f);
  EXPECT_EQ(Customs(bike).modifications[1].atualIndex, 2);
  EXPECT_EQ(Text3(Customs(bike).atualtColor), "255,0,0");

  // The next visit to the town, on this bike: the in-game manager spawns it as it was kept.
  KeyValueStore::Get().SetInt("Bike_Selected", 1);
  ASSERT_TRUE(SceneManager::Get().LoadScene("Game"));
  Step();
  Step();
  GameObject* again = nullptr;
  for (MotoCustonsRef* c : Scene::Active()->FindObjectsOfType<MotoCustonsRef>())
    if (c->indexBike == 1) again = c->gameObject();
  ASSERT_NE(again, nullptr) << "bike 1 was not spawned";
  MotoCustonsRef& next = *again->GetComponent<MotoCustonsRef>();
  EXPECT_EQ(next.modifications[1].atualIndex, 2);
  EXPECT_TRUE(next.modifications[1].parts[2]->activeSelf());
  EXPECT_FALSE(next.modifications[1].parts[0]->activeSelf());
  EXPECT_EQ(PaintShown(again, 2), "255,0,0");
}

TEST_F(Workshop, AppliedChangesShowOnTheSameBikeInTheMainMenusShowroom) {
  MotoController* bike = RideIn(2, 0.5f);
  ASSERT_NE(bike, nullptr);
  Tap("enterWorkshopButton");
  Tap("group0");
  Tap("part2");
  Pick(0.0f, 1.0f, 1.0f);  // a red primary
  Tap("applyModsButton");
  Tap("exitWorkshopButton");

  ASSERT_TRUE(SceneManager::Get().LoadScene("MainMenu"));
  Step();
  Step();
  MainMenu& menu = *MainMenu::instance;
  Tap("bikesButton");
  while (menu.atualMoto > 2) Tap("buttonPrevious");
  while (menu.atualMoto < 2) Tap("buttonNext");
  Step();
  GameObject* shown = menu.motos[2].obj;
  ASSERT_TRUE(shown->activeInHierarchy());
  const Parts& seats = shown->GetComponent<MotoCustonsRef>()->modifications[0];
  EXPECT_EQ(seats.atualIndex, 2);
  EXPECT_TRUE(seats.parts[2]->activeSelf());
  EXPECT_FALSE(seats.parts[0]->activeSelf());
  EXPECT_EQ(PaintShown(shown, 0), "255,0,0");
}

TEST_F(Workshop, PayingSavesTwoTenthsOfASecondAfterTheAdCloses) {
  ASSERT_NE(ChangeTheSeat(), nullptr);
  Tap("payButton");
  ASSERT_TRUE(RunUntil([] { return Shown("adCloseButton"); }, 5.0f));
  EXPECT_EQ(KeyValueStore::Get().GetInt("0_Banco", -1), -1);
  Tap("adCloseButton");
  Run(0.1f);
  EXPECT_EQ(KeyValueStore::Get().GetInt("0_Banco", -1), -1) << "saved before the reward's delay";
  Run(0.2f);
  EXPECT_EQ(KeyValueStore::Get().GetInt("0_Banco", -1), 1);
  EXPECT_EQ(AdsRecord::Get().rewarded.back(), "PayModifications");
  EXPECT_TRUE(shop->inMenu);
}

}  // namespace
}  // namespace rs

namespace rs {
namespace {

// With no ad to be had, paying saves nothing (applying stays the way to keep the changes).
class WorkshopWithoutAds : public testing_game::WorkshopSession {
 protected:
  void Configure(Options& o) override {
    WorkshopSession::Configure(o);
    o.extra["ad-fill"] = "0";
  }
};

TEST_F(WorkshopWithoutAds, PayingSavesNothing) {
  ASSERT_NE(ChangeTheSeat(), nullptr);
  Tap("payButton");
  Run(16.0f);  // past the fetch's 15 s
  EXPECT_EQ(KeyValueStore::Get().GetInt("0_Banco", -1), -1);
  EXPECT_TRUE(shop->inMenu);
  Tap("applyModsButton");
  EXPECT_EQ(KeyValueStore::Get().GetInt("0_Banco", -1), 1);
}

}  // namespace
}  // namespace rs
