#include "world/prefabs/car/car_prefab.h"

#include <algorithm>
#include <cmath>

#include "character/references_in_vehicle.h"
#include "character/vehicle_controller.h"
#include "controls/mobile_controller.h"
#include "platform/audio.h"
#include "platform/audio/synth/game_clips.h"
#include "platform/physics.h"
#include "platform/rendering/rigid_skin.h"
#include "platform/scene.h"
#include "vehicles/car_sound.h"
#include "world/prefabs/car/car_lights.h"
#include "world/prefabs/car/car_model.h"
#include "world/prefabs/templates.h"
#include "world/town/town.h"

namespace rs {

namespace {

// The rider's hips stand this high above its origin in every pose.
constexpr float kHipsHeight = 0.96f;

AudioSource* AddSource(GameObject* obj, std::shared_ptr<const AudioClip> clip, bool loop,
                       float volume) {
  auto* s = obj->AddComponent<AudioSource>();
  s->playOnAwake = false;
  s->loop = loop;
  s->spatialBlend = 0.7f;
  s->minDistance = 6.0f;
  s->SetClip(std::move(clip));
  s->SetVolume(volume);
  return s;
}

Transform* Point(GameObject* parent, const char* name, Vec3 at, Quat rotation = kIdentity) {
  GameObject* obj = parent->AddChild(name);
  obj->transform()->SetLocalPosition(at);
  obj->transform()->SetLocalRotation(rotation);
  return obj->transform();
}

// A tyre of one grip for both directions that lets go gently past its peak.
WheelCollider* AddWheel(GameObject* root, const char* name, Vec3 top, const CarEntry& e) {
  const CarTuning& t = e.tuning;
  GameObject* obj = root->AddChild(name);
  obj->transform()->SetLocalPosition(top);
  auto* w = obj->AddComponent<WheelCollider>();
  w->radius = e.look.wheelRadius;
  w->mass = 20.0f;
  w->suspensionDistance = t.suspensionDistance;
  w->suspensionSpring = {t.suspensionSpring, t.suspensionDamper, 0.5f};
  // Forward slip in m/s of tyre surface against the road, sideways as a share of the speed.
  w->forwardFriction = {1.0f, t.grip, 4.0f, 0.75f * t.grip, 1.0f};
  w->sidewaysFriction = {0.12f, t.grip, 0.45f, 0.7f * t.grip, 1.0f};
  w->combinedFriction = true;
  return w;
}

// The seat, the hands on the rim at a quarter to three, the feet on the pedals, elbows out.
void AddDriverPoints(GameObject* root, const CarLayout& c) {
  auto* refs = root->AddComponent<ReferencesInVehicle>();
  refs->playerPosition =
      Point(root, "PlayerPosition", c.driverSeat + Vec3(0.0f, 0.16f - kHipsHeight, -0.05f));
  Transform* wheel =
      root->transform()->Find("CarModel")->Find("SteeringColumn")->Find("SteeringWheel");
  const Quat grip = Euler(-80.0f, 0.0f, 0.0f);
  refs->leftHand = Point(wheel->gameObject(), "LeftHandTarget", Vec3(-0.17f, 0.0f, 0.02f), grip);
  refs->rightHand = Point(wheel->gameObject(), "RightHandTarget", Vec3(0.17f, 0.0f, 0.02f), grip);
  const Vec3 pedals(c.driverSeat.x, c.sillY + 0.1f, c.cabFrontZ - 0.2f);
  refs->leftFoot = Point(root, "ClutchPedal", pedals + Vec3(-0.12f, 0.0f, 0.0f));
  refs->rightFoot = Point(root, "ThrottlePedal", pedals + Vec3(0.12f, 0.0f, 0.0f));
  refs->leftHint = Point(root, "LeftElbowHint", c.driverSeat + Vec3(-0.45f, 0.35f, 0.2f));
  refs->rightHint = Point(root, "RightElbowHint", c.driverSeat + Vec3(0.45f, 0.35f, 0.2f));
}

}  // namespace

GameObject* BuildCar(Scene& scene, const CarEntry& e, int index) {
  const CarTuning& t = e.tuning;
  const float r = e.look.wheelRadius, wb = e.look.wheelbase, track = e.look.track;
  const float ground = -kCarOriginHeight;
  const GameClips& clips = GameClips::Get();

  GameObject* root = scene.CreateGameObject("Carro_" + std::to_string(index) + "_" + e.name);
  root->transform()->SetPosition(Vec3(0.0f, kCarOriginHeight, 0.0f));
  root->AddComponent<RigidSkin>();  // body, wheels and steering wheel in one draw
  const CarMaterials mats = MakeCarMaterials(e);
  const CarLayout c = BuildCarBody(root, e, mats);

  auto* rb = root->AddComponent<RigidBody>();
  rb->SetMass(t.mass);
  rb->SetDrag(0.02f);
  rb->SetAngularDrag(0.1f);
  // The body: the lower part over the wheels and the cab, clear of the road at full bump.
  auto* lower = root->AddComponent<BoxCollider>();
  const float lowerTop = c.beltY;
  lower->SetCenter(Vec3(0.0f, (c.sillY + lowerTop) * 0.5f, 0.0f));
  lower->SetSize(Vec3(c.width, lowerTop - c.sillY, c.length));
  auto* cab = root->AddComponent<BoxCollider>();
  const float cabRear = e.look.style == "van" ? -c.length * 0.5f : c.cabRearZ;
  cab->SetCenter(Vec3(0.0f, (c.beltY + c.roofY) * 0.5f, (c.cabFrontZ + cabRear) * 0.5f));
  cab->SetSize(Vec3(c.width - 0.1f, c.roofY - c.beltY, c.cabFrontZ - cabRear));
  // Low and a little forward, as over the engine.
  rb->SetCenterOfMass(Vec3(0.0f, ground + t.centerOfMassHeight, 0.15f));

  // Wheel colliders: their top sits half the travel above the wheel's centre at rest.
  const float topY = ground + r + 0.5f * t.suspensionDistance;
  const float x = track * 0.5f, z = wb * 0.5f;
  WheelCollider* fl = AddWheel(root, "WheelFL", Vec3(-x, topY, z), e);
  WheelCollider* fr = AddWheel(root, "WheelFR", Vec3(x, topY, z), e);
  WheelCollider* rl = AddWheel(root, "WheelRL", Vec3(-x, topY, -z), e);
  WheelCollider* rr = AddWheel(root, "WheelRR", Vec3(x, topY, -z), e);
  GameObject* vfl = BuildCarWheel(root, "WheelFLModel", r, true, mats);
  GameObject* vfr = BuildCarWheel(root, "WheelFRModel", r, false, mats);
  GameObject* vrl = BuildCarWheel(root, "WheelRLModel", r, true, mats);
  GameObject* vrr = BuildCarWheel(root, "WheelRRModel", r, false, mats);
  vfl->transform()->SetLocalPosition(Vec3(-x, ground + r, z));
  vfr->transform()->SetLocalPosition(Vec3(x, ground + r, z));
  vrl->transform()->SetLocalPosition(Vec3(-x, ground + r, -z));
  vrr->transform()->SetLocalPosition(Vec3(x, ground + r, -z));

  auto* sound = root->AddComponent<CarSound>();
  sound->engineAS = AddSource(root, clips.carEngine, true, 0.0f);
  sound->startEngineAS = AddSource(root, clips.carStarter, false, 1.0f);
  sound->totalGears = t.gears;
  sound->maxSpeed = t.soundMaxSpeed;

  auto* car = root->AddComponent<VehicleController>();
  car->catalogueIndex = index;
  car->frontLeftWheel = fl;
  car->frontRightWheel = fr;
  car->rearLeftWheel = rl;
  car->rearRightWheel = rr;
  car->frontLeftTransform = vfl->transform();
  car->frontRightTransform = vfr->transform();
  car->rearLeftTransform = vrl->transform();
  car->rearRightTransform = vrr->transform();
  car->steerWheel =
      root->transform()->Find("CarModel")->Find("SteeringColumn")->Find("SteeringWheel");
  car->maxMotorTorque = t.maxMotorTorque;
  car->maxSteeringAngle = t.maxSteeringAngle;
  car->brakeTorque = t.brakeTorque;
  car->topSpeed = t.topSpeed;
  car->reverseTopSpeed = t.reverseTopSpeed;
  car->carSound = sound;
  sound->carController = car;

  AddDriverPoints(root, c);
  // The rider's probe looks about 1.4 m above its feet: the zone reaches that high all round
  // the car and a step beyond its sides.
  GameObject* zone = root->AddChild("EnterZone");
  zone->transform()->SetLocalPosition(Vec3(0.0f, ground + 1.45f, 0.0f));
  auto* zoneBox = zone->AddComponent<BoxCollider>();
  zoneBox->SetSize(Vec3(c.width + 1.4f, 1.3f, c.length + 0.8f));
  zoneBox->SetTrigger(true);
  // Out of the driver's door, standing on the road.
  Point(root, "TriggerEnter", Vec3(-c.width * 0.5f - 0.55f, ground + 0.02f, c.cabFrontZ - 0.7f));
  if (c.hasHitch) {
    GameObject* hitch = root->AddChild("AttachPoint");
    hitch->transform()->SetLocalPosition(c.hitch);
    auto* ball = hitch->AddComponent<SphereCollider>();
    ball->SetRadius(0.12f);
    ball->SetTrigger(true);
  }
  AddCarBrakeLamps(root, mats);
  // A layer of their own: unlike the bikes, the cars stop a rider walking into them.
  root->SetLayerRecursively(kCarLayer);
  return root;
}

GameObject* CarTemplates(Scene& scene) {
  return TemplateHolder(scene, "CarTemplates", GameCarCatalogue(),
                        [&](const CarEntry& e, int i) { return BuildCar(scene, e, i); });
}

GameObject* SpawnCar(Scene& scene, int index, const SpawnSlot& slot, bool isAI) {
  Transform* templates = CarTemplates(scene)->transform();
  if (index < 0 || index >= templates->childCount()) return nullptr;
  const GameObject* original = templates->GetChild(index)->gameObject();
  // The slot stands at the car's origin height; a hand higher, so it settles onto its wheels.
  GameObject* car =
      scene.Instantiate(original, slot.position + Vec3(0.0f, 0.03f, 0.0f), Euler(slot.euler));
  if (auto* controller = car->GetComponent<VehicleController>()) controller->isAI = isAI;
  return car;
}

void RemoveCar(GameObject* car) {
  if (!car) return;
  auto* controller = car->GetComponent<VehicleController>();
  if (MobileController* controls = MobileController::instance; controls && controller) {
    if (controls->carInputs.get() == &controller->inputs) controls->carInputs = nullptr;
    if (controls->carController.get() == controller) controls->carController = nullptr;
  }
  Destroy(car);
}

}  // namespace rs
