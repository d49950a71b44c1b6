// The cars of the "Game" scene: one template per catalogue entry and the player's car on car
// slot 0 (the pickup, which can tow the trailer), engine off.

#include "platform/scene.h"
#include "world/game_scene.h"
#include "world/prefabs/car/car_prefab.h"
#include "world/town/town.h"

namespace rs {

namespace {
constexpr int kPlayerCar = 0;  // the catalogue's first car: the pickup
}  // namespace

void AddCars(Scene& scene) {
  CarTemplates(scene);
  const TownLayout& town = Town();
  if (!town.carSpawns.empty()) SpawnCar(scene, kPlayerCar, town.carSpawns[0]);
}

}  // namespace rs
