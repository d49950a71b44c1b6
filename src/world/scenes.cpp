#include "world/scenes.h"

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
  AddTrailer(scene);
  AddCharacter(scene);
  AddProps(scene);
  AddPhone(scene);
  AddWorkshop(scene);
}

}  // namespace

void RegisterGameScenes() {
  SceneManager& scenes = SceneManager::Get();
  scenes.Register("MainMenu", BuildMainMenu);
  scenes.Register("Game", BuildGame);
  scenes.Register("Sandbox", BuildSandbox);
}

}  // namespace rs
