// The play scene's manager: the bike and car templates in catalogue order, the town's spawn
// slots on the road (each template stands at its own rest height over them), and the
// customisation load it calls on every bike it places.

#include "customisation/moto_customs_ref.h"
#include "flow/game_manager.h"
#include "platform/scene.h"
#include "world/game_scene.h"
#include "world/prefabs/bike/bike_prefab.h"
#include "world/prefabs/car/car_model.h"
#include "world/prefabs/car/car_prefab.h"
#include "world/town/town.h"

namespace rs {

namespace {
// A placed bike drops this far onto its wheels.
constexpr float kSpawnDrop = 0.02f;  // m
}  // namespace

void LoadBikeModifications(GameObject* bike, int index) {
  if (!bike) return;
  if (auto* customs = bike->GetComponent<MotoCustonsRef>()) {
    customs->indexBike = index;
    customs->LoadModifications();
  }
}

void AddGameManager(Scene& scene) {
  const TownLayout& town = Town();
  GameObject* obj = scene.CreateGameObject("GameManager");
  // Built inactive and enabled last, so it starts with its lists filled.
  obj->SetActive(false);
  auto* manager = obj->AddComponent<GameManager>();
  Transform* bikes = BikeTemplates(scene)->transform();
  for (int i = 0; i < bikes->childCount(); ++i)
    manager->bikeTemplates.emplace_back(bikes->GetChild(i)->gameObject());
  for (const SpawnSlot& s : town.bikeSpawns) {
    manager->spawnPos.push_back(s.position + Vec3(0.0f, kSpawnDrop, 0.0f));
    manager->spawnRot.push_back(s.euler);
  }
  Transform* cars = CarTemplates(scene)->transform();
  for (int i = 0; i < cars->childCount(); ++i)
    manager->carTemplates.emplace_back(cars->GetChild(i)->gameObject());
  // The town's car slots stand at a car's origin height; the manager's slots are on the road.
  for (const SpawnSlot& s : town.carSpawns) {
    manager->spawnPosCar.push_back(s.position + Vec3(0.0f, kSpawnDrop - kCarOriginHeight, 0.0f));
    manager->spawnRotCar.push_back(s.euler);
  }
  manager->loadModifications = LoadBikeModifications;
  obj->SetActive(true);
}

}  // namespace rs
