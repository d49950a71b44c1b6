#include "platform/scene.h"
#include "world/game_scene.h"
#include "world/town/stray_reset.h"
#include "world/town/town.h"
#include "world/town/town_build.h"

namespace rs {

void AddTown(Scene& scene) {
  const TownLayout& town = Town();
  GameObject* root = scene.CreateGameObject("Town");
  // The gate's parent: the rails it runs on, placed so the gate opens towards local z -41.1.
  GameObject* rails = scene.CreateGameObject("GateRails", root);
  rails->transform()->SetPosition(town.gate.parentPosition);
  rails->transform()->SetEulerAngles(Vec3(0.0f, town.gate.parentYaw, 0.0f));
  AddTownGraphics(scene, root, rails, town);
  AddTownColliders(scene, root, rails, town);
  AddTownMinimap(scene, town);
  // What gets out of the town anyway is put back on a road.
  root->AddComponent<StrayReset>()->town = &town;
}

}  // namespace rs
