#pragma once
// The drivable car as scene objects: a procedural model on the rig the car's components
// expect.
//
//   <car root>        body: rigid body, box colliders, VehicleController, CarSound (engine and
//   |                 starter sources), ReferencesInVehicle
//   +- CarModel       bodywork; its "Door" (simple animation) and "SteeringColumn" /
//   |                 "SteeringWheel" move
//   +- WheelFL/FR/RL/RR        wheel colliders at the top of each suspension
//   +- WheelFLModel/...        the visible wheels, put where the wheel colliders say
//   +- EnterZone      trigger round the car that the rider's probe finds it by
//   +- TriggerEnter   where the rider is put down on getting out (the driver's side)
//   +- AttachPoint    the tow ball with a small trigger, for the trailer (pickups only)
//   +- PlayerPosition, hand, pedal and elbow points of the driver
//
// Every collider sits on the ignore-ray-cast layer, as the bikes' do: the camera's and the
// rider's rays do not see the car they follow or sit in.

#include "catalogue/car_catalogue.h"

namespace rs {

class Scene;
class GameObject;
class VehicleController;
struct SpawnSlot;

// Builds one car at the origin, upright and facing +z, its origin kCarOriginHeight above the
// ground (car_model.h).
GameObject* BuildCar(Scene& scene, const CarEntry& entry, int index);

// The car's look alone (bodywork and wheels), with no physics, sound or controls: what the
// showroom's bay shows. Built at the origin on its wheels.
GameObject* BuildShowroomCar(Scene& scene, const CarEntry& entry, int index);

// The scene's car templates, one per catalogue entry, kept inactive under "CarTemplates".
GameObject* CarTemplates(Scene& scene);
// A copy of template `index` standing on a spawn slot, engine off; an AI car (isAI) runs on
// whatever writes its inputs record and needs no engine start. None for an index out of
// range. The car is removed again with Scene::Destroy (RemoveCar lets go of the controls
// first), which takes its bodies and wheels out of the physics world.
GameObject* SpawnCar(Scene& scene, int index, const SpawnSlot& slot, bool isAI = false);
// Destroys a spawned car at the end of the frame; if the touch controls drive it, they stop.
void RemoveCar(GameObject* car);

}  // namespace rs
