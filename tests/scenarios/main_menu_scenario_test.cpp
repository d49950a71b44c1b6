// The main menu as a player meets it on a fresh install: the first-start money, browsing,
// buying, the ad-only and link bikes, selecting and playing, and the bookkeeping of every
// start of the menu.

#include <gtest/gtest.h>

#include "catalogue/bike_catalogue.h"
#include "catalogue/car_catalogue.h"
#include "customisation/moto_customs_ref.h"
#include "customisation/parts.h"
#include "flow/game_manager.h"
#include "flow/main_menu.h"
#include "platform/review.h"
#include "platform/scenes.h"
#include "platform/ui.h"
#include "support/menu_session_test.h"

namespace rs {
namespace {

// Taps named buttons in a running menu session, then checks the MainMenu singleton, what is on
// screen and the saved keys (Money, Bike_n, Bike_Selected) against each other. A test begins with
// StartIn and has to open the bike or car screen before it browses or buys. Bikes are mostly found
// by price, ad or link through BrowseTo, so the tests don't depend on catalogue order. RestartMenu
// reloads only the scene: the store lives on, which is how ownership, selection and the start
// count are followed from one start to the next.
class MainMenuScenario : public testing_game::MenuSessionTest {
 protected:
  // Looked up on each call, because a restart loads the scene again and a kept reference could
  // outlive its menu.
  static MainMenu& Menu() { return *MainMenu::instance; }
  // A missing object or one without a Text reads "(none)", so the comparison fails with a readable
  // value instead of a null dereference.
  static std::string Label(const std::string& name) {
    GameObject* o = Ui(name);
    Text* t = o ? o->GetComponentInChildren<Text>(true) : nullptr;
    return t ? t->text : "(none)";
  }
  // The first bike of the catalogue that matches, browsed to on the bike screen.
  void BrowseTo(const std::function<bool(const BikeEntry&)>& match) {
    const auto& bikes = GameBikeCatalogue();
    int index = -1;
    for (size_t i = 0; i < bikes.size() && index < 0; ++i)
      if (match(bikes[i])) index = int(i);
    // Has to come before the loops: with index still -1 the first one would tap Previous until
    // atualMoto fell below zero.
    ASSERT_GE(index, 0) << "the catalogue has no such bike";
    while (Menu().atualMoto > index) Tap("buttonPrevious");
    while (Menu().atualMoto < index) Tap("buttonNext");
  }
  // Leaves this scene for a new start of the main menu, as the return from the town does.
  void RestartMenu() {
    ASSERT_TRUE(SceneManager::Get().LoadScene("MainMenu"));
    Step();
    Step();
  }
};

TEST_F(MainMenuScenario, AFreshInstallShowsTheGrantInTheDevicesFormatAndPlayAsksForABike) {
  const struct {
    const char* locale;
    const char* money;
  } cases[] = {{"pt-BR", "8.000,00"}, {"en-US", "8,000.00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    // Without this the second locale would start on the first one's save, and launchCount would
    // read 2.
    std::filesystem::remove_all(dir_ / "data");
    StartIn("MainMenu", c.locale);
    EXPECT_EQ(Label("moneyText"), c.money);
    EXPECT_EQ(Menu().launchCount, 1);
    EXPECT_EQ(Menu().idScreen, 0);
    EXPECT_EQ(Menu().atualMoto, 1);  // bike 1 is the one a fresh install shows first
    EXPECT_TRUE(Shown("screenHome"));
    EXPECT_FALSE(Shown("screenBikes"));
    Tap("playButton");
    EXPECT_EQ(Menu().idScreen, 1) << "nothing is selected yet";
    EXPECT_TRUE(Shown("screenBikes"));
    EXPECT_EQ(SceneName(), "MainMenu");
  }
}

TEST_F(MainMenuScenario, BuyingABikeForTheWholeBalanceLeavesNothingAndShowsAnAd) {
  StartIn("MainMenu");
  Tap("bikesButton");
  // The edge case the test rests on: price equals balance, so the purchase must go through and
  // leave exactly 0.
  ASSERT_EQ(GameBikeCatalogue()[1].price, kFirstStartMoney) << "bike 1 costs the first grant";
  EXPECT_EQ(Label("buttonMoney"), "R$ 8.000,00");
  Tap("buttonMoney");
  // The default of -1 tells a saved zero from a key that was never written.
  EXPECT_EQ(Store().GetInt("Money", -1), 0);
  EXPECT_EQ(Store().GetInt("Bike_1", 0), 1);
  EXPECT_EQ(Menu().notifications.back(), "Moto comprada com sucesso.");
  EXPECT_EQ(Label("moneyText"), "0,00");
  EXPECT_TRUE(Shown("buttonInGarage"));
  EXPECT_FALSE(Shown("buttonMoney"));
  WatchAd();
  EXPECT_EQ(AdsShown(), std::vector<std::string>{"UnlockBike"});

  // Nothing left for the next one: no change at all.
  BrowseTo([](const BikeEntry& b) { return b.price > 0 && b.name != GameBikeCatalogue()[1].name; });
  // Kept before the tap because the number names the store key that must stay unset.
  const int shown = Menu().atualMoto;
  Tap("buttonMoney");
  EXPECT_EQ(Menu().notifications.back(), "Dinheiro insuficiente.");
  EXPECT_EQ(Store().GetInt("Bike_" + std::to_string(shown), 0), 0);
  EXPECT_EQ(Store().GetInt("Money", -1), 0);
  EXPECT_TRUE(Shown("buttonMoney"));
}

TEST_F(MainMenuScenario, AnAdOnlyBikeIsOwnedAfterItsAdUntilTheNextStart) {
  StartIn("MainMenu");
  Tap("bikesButton");
  BrowseTo([](const BikeEntry& b) { return b.ad && b.price == 0; });
  const int bike = Menu().atualMoto;
  const std::string key = "Bike_" + std::to_string(bike);
  EXPECT_TRUE(Shown("buttonAd"));
  Tap("buttonAd");
  WatchAd();
  // Browsed on before the reward arrives: the reward still goes to the bike it was for.
  const bool browsed = Shown("buttonNext");
  // With no buttonNext on show, nextKey ends up equal to key, so its check below sits behind the
  // same flag.
  if (browsed) Tap("buttonNext");
  const std::string nextKey = "Bike_" + std::to_string(Menu().atualMoto);
  Run(0.1f);
  EXPECT_EQ(Store().GetInt(key, 0), 0) << "the reward comes 0.2 s after the ad closes";
  // 0.1 s was short of the delay; 0.15 s more makes 0.25 s, just past it.
  Run(0.15f);
  EXPECT_EQ(Store().GetInt(key, 0), 1);
  if (browsed) {
    EXPECT_EQ(Store().GetInt(nextKey, 0), 0);
    Tap("buttonPrevious");
  }
  EXPECT_EQ(Menu().notifications.back(), "Moto desbloqueada com sucesso.");
  EXPECT_TRUE(Shown("buttonInGarage"));
  Tap("buttonInGarage");
  EXPECT_EQ(Store().GetInt("Bike_Selected", -9), bike);
  EXPECT_TRUE(Shown("buttonSelected"));

  RestartMenu();
  EXPECT_EQ(Menu().launchCount, 2);
  // A missing key would read 9, so the 0 here and the -1 below were really written by the restart.
  EXPECT_EQ(Store().GetInt(key, 9), 0) << "locked again";
  EXPECT_EQ(Store().GetInt("Bike_Selected", 9), -1) << "and no longer selected";
  EXPECT_EQ(Menu().atualMoto, 0);
  // With the selection back at -1, Play opens the bike screen again instead of the town.
  Tap("playButton");
  EXPECT_EQ(Menu().idScreen, 1);
}

TEST_F(MainMenuScenario, ALinkBikeIsOwnedAsSoonAsItsLinkOpens) {
  StartIn("MainMenu");
  Tap("bikesButton");
  BrowseTo([](const BikeEntry& b) { return !b.ad && b.price == 0 && !b.link.empty(); });
  const std::string key = "Bike_" + std::to_string(Menu().atualMoto);
  const bool video = Shown("buttonUrlYT");
  ASSERT_TRUE(video || Shown("buttonUrlInsta"));
  // Either button will do: which one is on show depends on the bike found.
  Tap(video ? "buttonUrlYT" : "buttonUrlInsta");
  EXPECT_EQ(Store().GetInt(key, 0), 1);
  EXPECT_EQ(Menu().notifications.back(), "Abrindo URL para desbloqueio.");
  EXPECT_TRUE(Shown("buttonInGarage"));
  EXPECT_TRUE(AdsShown().empty());
}

TEST_F(MainMenuScenario, PlayLoadsTheTownBehindTheBarWithTheSelectedBikeInItsPaint) {
  StartIn("MainMenu");
  // The 1 in the key is the bike's index; the same text is read back from the spawned bike at the
  // end.
  Store().SetString("1_ColorPrimary", "20,160,220");
  Tap("bikesButton");
  Tap("buttonMoney");
  WatchAd();
  // Owning is not enough: this tap selects the bike, and without a selection Play would only open
  // the bike screen.
  Tap("buttonInGarage");
  Tap("playButton");
  EXPECT_TRUE(Shown("loadingScreen"));
  // What the panel reads as the menu is taken down for the town.
  std::string label;
  auto& unload = SceneManager::Get().beforeUnload;
  unload.push_back([&label] {
    if (Scene::Active()->name() == "MainMenu") label = Label("loadingText");
  });
  const bool loaded = RunUntil([] { return SceneName() == "Game"; }, 5.0f);
  // Removed before the assertion, since a failed one returns at once and would leave a callback
  // writing to a dead label.
  unload.pop_back();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(label, "100%") << "the bar reads full before the town takes over";
  EXPECT_EQ(SceneName(), "Game");
  Step();
  GameManager* game = GameManager::instance;
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->instanciedBikes, std::vector<int>{1});
  ASSERT_EQ(game->spawnedBikes.size(), 1u);
  GameObject* bike = game->spawnedBikes[0];
  ASSERT_NE(bike, nullptr);
  const Vec3 slot = game->spawnPos[1];
  // Measured on the ground plane only, so the bike's height above the slot doesn't count.
  EXPECT_LT(glm::length(Vec2(bike->transform()->position().x - slot.x,
                             bike->transform()->position().z - slot.z)),
            0.3f)
      << "on spawn slot 1";
  const auto* customs = bike->GetComponent<MotoCustonsRef>();
  ASSERT_NE(customs, nullptr);
  EXPECT_EQ(customs->indexBike, 1);
  EXPECT_EQ(ColorToText(customs->atualpColor), "20,160,220");
}

TEST_F(MainMenuScenario, CarsAreBoughtForTheirPriceEvenAFreeOne) {
  StartIn("MainMenu");
  Tap("carsButton");
  ASSERT_EQ(GameCarCatalogue()[0].price, 0);
  EXPECT_EQ(Label("buttonMoneyCar"), "R$ 0,00");
  EXPECT_FALSE(Shown("buttonPreviousCar"));
  Tap("buttonMoneyCar");
  EXPECT_EQ(Store().GetInt("Car_0", 0), 1);
  // A price of 0 takes the ordinary purchase path: ownership is saved and the balance stays whole.
  EXPECT_EQ(Store().GetInt("Money", 0), kFirstStartMoney);
  EXPECT_EQ(Menu().notifications.back(), "Carro comprado com sucesso.");
  EXPECT_TRUE(Shown("buttonInGarageCar"));
  WatchAd();
  Run(0.3f);
  EXPECT_EQ(Menu().notifications.back(), "Carro desbloqueado com sucesso.");

  // Stops at the first car dearer than the untouched grant or at the last car; the assertion after
  // it tells the two apart.
  while (Menu().atualCar + 1 < int(GameCarCatalogue().size()) &&
         GameCarCatalogue()[size_t(Menu().atualCar)].price <= kFirstStartMoney)
    Tap("buttonNextCar");
  ASSERT_GT(GameCarCatalogue()[size_t(Menu().atualCar)].price, kFirstStartMoney);
  Tap("buttonMoneyCar");
  EXPECT_EQ(Menu().notifications.back(), "Dinheiro insuficiente.");
  EXPECT_EQ(Store().GetInt("Car_" + std::to_string(Menu().atualCar), 0), 0);
  EXPECT_EQ(Store().GetInt("Money", 0), kFirstStartMoney);
}

// Every start of the menu counts; the review prompt comes at the 3rd, 9th and 12th, the drone
// expires at every fifth, and the notice stays for the first three.
TEST_F(MainMenuScenario, EachStartCountsAndTheFifthsLetTheDroneExpire) {
  StartIn("MainMenu");
  for (int count = 1; count <= 12; ++count) {
    SCOPED_TRACE(count);
    if (count > 1) {
      // Given again before each restart, because a fifth start takes it away: starts 5 and 10 must
      // read 0, the others 1.
      Store().SetInt("HasDrone", 1);
      RestartMenu();
    }
    EXPECT_EQ(Menu().launchCount, count);
    EXPECT_EQ(Store().GetInt("TimesLaunched", 0), count);
    if (count > 1) {
      EXPECT_EQ(Store().GetInt("HasDrone", -1), count % 5 == 0 ? 0 : 1);
    }
    EXPECT_EQ(Shown("alertObj"), count <= 3);
    Run(0.1f);  // the review stand-in answers a frame after each step
    // The total is cumulative: 1 from start 3 to 8, 2 from 9 to 11, then 3, so a prompt at a wrong
    // start shows up too.
    EXPECT_EQ(ReviewManager::launches(), count >= 12  ? 3
                                         : count >= 9 ? 2
                                         : count >= 3 ? 1
                                                      : 0)
        << "the review prompt comes at the 3rd, 9th and 12th start";
  }
  EXPECT_EQ(Store().GetInt("Money", 0), kFirstStartMoney) << "granted once";
}

}  // namespace
}  // namespace rs
