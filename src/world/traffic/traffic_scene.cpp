// The town's traffic in the "Game" scene: the controller on its own object, its cars made
// from the scene's car templates as AI cars that cannot be boarded, the glue that hands each
// car what its driver asks, and the marks on the rider, the bikes and the player's cars that
// the traffic stops for.

#include <algorithm>

#include "bike/moto_controller.h"
#include "catalogue/car_catalogue.h"
#include "character/third_person_controller.h"
#include "character/vehicle_controller.h"
#include "platform/audio/synth/game_clips.h"
#include "platform/scene.h"
#include "platform/traffic.h"
#include "vehicles/traffic_engine_sound.h"
#include "world/game_scene.h"
#include "world/prefabs/car/car_model.h"
#include "world/prefabs/car/car_prefab.h"
#include "world/town/town.h"
#include "world/traffic/traffic_roads.h"

namespace rs {

namespace {

// Copies what the traffic asks of a car into the car's own input record every physics step:
// the record the touch controls write for the player's car.
class TrafficCarInputs : public Component {
 public:
  Ref<TrafficCar> driver;
  MemberRef<CarInputs> inputs;

  void FixedUpdate() override {
    const TrafficCar* d = driver.get();
    CarInputs* in = inputs.get();
    if (!d || !in) return;
    in->accelerationInput = d->drive.accelerationInput;
    in->steeringInput = d->drive.steeringInput;
    in->handbrakeInput = d->drive.handbrakeInput;
  }
};

GameObject* SpawnTrafficCar(Scene& scene, int index, Vec3 position, Quat rotation) {
  GameObject* car = SpawnCar(scene, index, SpawnSlot{position, EulerAngles(rotation)}, true);
  if (!car) return nullptr;
  car->SetName("TrafficCar");
  // Not for boarding: the traffic drives it, and the player's own car is elsewhere.
  if (GameObject* zone = car->Find("EnterZone")) zone->SetActive(false);
  // The player's cars carry the mark the traffic stops for; this one is the traffic itself.
  if (TrafficAvoid* mark = car->GetComponent<TrafficAvoid>()) mark->SetEnabled(false);
  auto* glue = car->AddComponent<TrafficCarInputs>();
  glue->driver = car->AddComponent<TrafficCar>();
  if (VehicleController* vc = car->GetComponent<VehicleController>())
    glue->inputs = MemberRef<CarInputs>(&vc->inputs, vc);
  if (TrafficEngineSound* engines = scene.FindObjectOfType<TrafficEngineSound>())
    engines->Register(car);
  return car;
}

void Mark(GameObject* obj, float radius, float halfLength) {
  if (!obj || obj->GetComponent<TrafficAvoid>()) return;
  TrafficAvoid* a = obj->AddComponent<TrafficAvoid>();
  a->radius = radius;
  a->halfLength = halfLength;
}

// How the catalogue's cars answer their inputs, taking the most sluggish of each figure so
// the driver never asks more than any car gives.
void TuneForCars(DriverTuning& t, const std::vector<CarEntry>& cars) {
  float motor = 1e9f, brake = 1e9f, wheelbase = 0.0f, halfLength = 0.0f, steer = 90.0f;
  for (const CarEntry& c : cars) {
    const float r = c.look.wheelRadius, m = c.tuning.mass;
    motor = std::min(motor, 2.0f * c.tuning.maxMotorTorque / (r * m));
    // A brake input of -1 from speed brakes all four wheels towards 0.4 of brakeTorque.
    brake = std::min(brake, 4.0f * 0.4f * c.tuning.brakeTorque / (r * m));
    wheelbase = std::max(wheelbase, c.look.wheelbase);
    halfLength = std::max(halfLength, 0.5f * c.look.wheelbase + 0.95f);
    steer = std::min(steer, c.tuning.maxSteeringAngle);
  }
  if (cars.empty()) return;
  t.motorAcceleration = motor;
  t.brakeDeceleration = brake;
  t.wheelbase = wheelbase;
  t.halfLength = halfLength;
  t.maxSteer = steer;
}

}  // namespace

void AddTraffic(Scene& scene) {
  // Made first, so the cars the controller makes find it.
  scene.CreateGameObject("TrafficEngines")->AddComponent<TrafficEngineSound>()->clip =
      GameClips::Get().carEngine;
  GameObject* obj = scene.CreateGameObject("TrafficController");
  TrafficController* traffic = obj->AddComponent<TrafficController>();
  traffic->network = TownLanes();
  const std::vector<CarEntry>& cars = GameCarCatalogue();
  traffic->catalogueCars = int(cars.size());
  TuneForCars(traffic->driverTuning, cars);
  traffic->spawnLift = kCarOriginHeight + 0.05f;
  traffic->spawnCar = SpawnTrafficCar;

  // What the traffic stops for: the rider, every bike and every car of the player's (the
  // templates too, so the bikes and cars made from them later carry the mark).
  if (ThirdPersonController* rider = scene.FindObjectOfType<ThirdPersonController>(true))
    Mark(rider->gameObject(), 0.35f, 0.35f);
  for (MotoController* bike : scene.ComponentsOfType<MotoController>(true))
    Mark(bike->gameObject(), 0.45f, 1.0f);
  for (VehicleController* car : scene.ComponentsOfType<VehicleController>(true))
    if (!car->isAI) Mark(car->gameObject(), 0.95f, 2.45f);
}

}  // namespace rs
