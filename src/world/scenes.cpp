#include "world/scenes.h"

#include "platform/scene.h"
#include "platform/scenes.h"

namespace rs {

namespace {

void BuildMainMenu(Scene& scene) {
  scene.CreateGameObject("MainMenu");
}

void BuildGame(Scene& scene) {
  scene.CreateGameObject("Game");
}

}  // namespace

void RegisterGameScenes() {
  SceneManager& scenes = SceneManager::Get();
  scenes.Register("MainMenu", BuildMainMenu);
  scenes.Register("Game", BuildGame);
}

}  // namespace rs
