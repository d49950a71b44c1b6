// The bikes of the "Game" scene: one template per catalogue entry, the player's bike on
// spawn slot 1 with the rider already seated, and a few parked bikes beside it.

#include "platform/scene.h"
#include "world/game_scene.h"
#include "world/prefabs/bike/bike_prefab.h"
#include "world/town/town.h"

namespace rs {

namespace {
// Parked bikes stood beside the player's, on the next slots.
constexpr int kParkedBikes = 3;
}  // namespace

void AddBikes(Scene& scene) {
  const TownLayout& town = Town();
  GameObject* templates = BikeTemplates(scene);
  const int count = templates->transform()->childCount();
  const int slots = int(town.bikeSpawns.size());
  for (int i = 0; i <= kParkedBikes && i < count && i + 1 < slots; ++i) {
    GameObject* bike = SpawnBike(scene, i, town.bikeSpawns[size_t(i) + 1]);
    if (i == 0) SeatRider(bike);
  }
}

}  // namespace rs
