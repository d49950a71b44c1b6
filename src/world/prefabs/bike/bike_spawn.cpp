// The bikes parked in the "Game" scene beside the player's (which the game manager places on
// spawn slot 1, the rider beside it): the first few other bikes of the catalogue.

#include "core/math.h"
#include "flow/game_manager.h"
#include "platform/scene.h"
#include "world/game_scene.h"
#include "world/prefabs/bike/bike_prefab.h"
#include "world/town/town.h"

namespace rs {

namespace {
// Parked bikes stood beside the player's, on the next slots.
constexpr int kParkedBikes = 3;
// The slots run nose to tail along the lane, 3 m apart, so a parked bike on the next slot
// stood right in front of the player's, half its length ahead: pulling away the ridden bike
// ran into it and glanced off towards the kerb. The parked ones stand this far to their
// slot's right (towards the kerb), out of the ridden bike's line.
constexpr float kParkedKerbOffset = 1.5f;  // m
}  // namespace

void AddBikes(Scene& scene) {
  const TownLayout& town = Town();
  GameObject* templates = BikeTemplates(scene);
  const int count = templates->transform()->childCount();
  const int slots = int(town.bikeSpawns.size());
  const int players = GameManager::instance ? GameManager::instance->selectedNewBikeIndex : -1;
  int parked = 0;
  for (int i = 0; i < count && parked < kParkedBikes && parked + 2 < slots; ++i) {
    if (i == players) continue;
    ++parked;
    SpawnSlot slot = town.bikeSpawns[size_t(parked) + 1];
    slot.position += Euler(slot.euler) * Vec3(kParkedKerbOffset, 0.0f, 0.0f);
    SpawnBike(scene, i, slot);
  }
}

}  // namespace rs
