// The bikes of the "Game" scene: one template per catalogue entry, the player's bike on
// spawn slot 1 (the rider stands beside it), and a few parked bikes beside it.

#include "core/math.h"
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
  for (int i = 0; i <= kParkedBikes && i < count && i + 1 < slots; ++i) {
    SpawnSlot slot = town.bikeSpawns[size_t(i) + 1];
    if (i > 0) slot.position += Euler(slot.euler) * Vec3(kParkedKerbOffset, 0.0f, 0.0f);
    SpawnBike(scene, i, slot);
  }
}

}  // namespace rs
