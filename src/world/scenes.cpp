#include "world/scenes.h"

#include "catalogue/bike_catalogue.h"
#include "catalogue/catalogue_settings.h"
#include "platform/scene.h"
#include "platform/scenes.h"
#include "world/game_scene.h"

namespace rs {

namespace {

void BuildMainMenu(Scene& scene) {
  scene.CreateGameObject("MainMenu");
  AddAdManager(scene);
}

void BuildGame(Scene& scene) {
  AddControlsAndHud(scene);
  AddTown(scene);
  AddCamera(scene);
  AddAdManager(scene);
  AddBikes(scene);
  AddCars(scene);
  AddTrailer(scene);
  AddCharacter(scene);
  AddProps(scene);
  AddPhone(scene);
  AddWorkshop(scene);
  AddSettingsMenu(scene);
}

}  // namespace

void RegisterGameScenes() {
  SceneManager& scenes = SceneManager::Get();
  scenes.Register("MainMenu", BuildMainMenu);
  scenes.Register("Game", BuildGame);
  // The catalogue is read on first use; a load of the town reads it ahead of the build.
  scenes.AddPreparation("Game", [] { GameBikeCatalogue(); });
  scenes.AddPreparation("Game", [] { GameCatalogueSettings(); });
  scenes.Register("Sandbox", BuildSandbox);
}

}  // namespace rs
