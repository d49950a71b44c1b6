// The player of the "Game" scene: on foot beside the first bike (spawn slot 1), on its left,
// facing the way it faces, with the camera's orbit view on the rider.

#include "character/third_person_controller.h"
#include "controls/bike_camera.h"
#include "platform/minimap.h"
#include "platform/scene.h"
#include "world/game_scene.h"
#include "world/prefabs/character/character_prefab.h"
#include "world/town/town.h"

namespace rs {

namespace {
constexpr float kBesideBike = 0.9f;  // m to the bike's left
}

void AddCharacter(Scene& scene) {
  const TownLayout& town = Town();
  SpawnSlot slot;
  if (town.bikeSpawns.size() > 1) slot = town.bikeSpawns[1];
  const Quat facing = Euler(0.0f, slot.euler.y, 0.0f);
  const Vec3 at = slot.position + facing * Vec3(-kBesideBike, 0.0f, 0.0f) + Vec3(0.0f, 0.05f, 0.0f);
  ThirdPersonController* rider = BuildCharacter(scene, at, slot.euler.y);
  for (Minimap* map : scene.FindObjectsOfType<Minimap>(true)) map->target = rider->transform();
  if (BikeCamera* camera = BikeCamera::instance) {
    camera->target = rider->transform();
    camera->height = 1.5f;
  }
}

}  // namespace rs
