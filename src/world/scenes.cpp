/*
 * Ties scene names to the functions that fill a Scene, and queues the slow shared data to be made
 * before a build. RegisterGameScenes only hands these functions over and calls no builder itself.
 */
#include "world/scenes.h"

#include "catalogue/bike_catalogue.h"
#include "catalogue/catalogue_settings.h"
#include "platform/scene.h"
#include "platform/scenes.h"
#include "world/game_scene.h"
#include "world/prefabs/ads/reward_table.h"
#include "world/prefabs/records/records_prefab.h"
#include "world/town/town.h"

namespace rs {

namespace {

void BuildMainMenu(Scene& scene) {
  // The menu and the game each add their own ad manager, differing in the reward table passed.
  AddAdManager(scene, MenuRewardTable());
  AddShowroom(scene);
}

void BuildGame(Scene& scene) {
  AddControlsAndHud(scene);
  AddTown(scene);
  AddCamera(scene);
  AddAdManager(scene, GameRewardTable());
  AddGameManager(scene);
  AddBikes(scene);
  AddCars(scene);
  AddTrailer(scene);
  AddCharacter(scene);
  AddProps(scene);
  AddPhone(scene);
  AddWorkshop(scene);
  AddGameMenus(scene);
  AddTraffic(scene);
  AddWheelieRecords(scene);
}

}  // namespace

void RegisterGameScenes() {
  SceneManager& scenes = SceneManager::Get();
  scenes.Register("MainMenu", BuildMainMenu);
  scenes.Register("Game", BuildGame);
  // The catalogue and the town's layout are made on first use; a load of the town makes
  // them ahead of the build.
  scenes.AddPreparation("Game", [] { GameBikeCatalogue(); });
  scenes.AddPreparation("Game", [] { GameCatalogueSettings(); });
  scenes.AddPreparation("Game", [] { Town(); });
  // Made on first use, so if the game scene has already prepared the catalogue, this call finds it
  // ready.
  scenes.AddPreparation("MainMenu", [] { GameBikeCatalogue(); });
  scenes.Register("Sandbox", BuildSandbox);
}

}  // namespace rs
