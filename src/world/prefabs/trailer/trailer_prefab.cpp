// The trailer's rig: body, colliders, wheels, slots, foot and hitch, and where the "Game"
// scene stands it.

#include "world/prefabs/trailer/trailer_prefab.h"

#include "platform/physics.h"
#include "platform/rendering/rigid_skin.h"
#include "platform/scene.h"
#include "vehicles/trailer.h"
#include "world/game_scene.h"
#include "world/town/town.h"

namespace rs {

namespace {

constexpr float kMass = 220.0f;          // kg, the empty trailer
constexpr float kDeckTop = 0.28f;        // m above the axle
constexpr float kDeckLength = 2.6f;      // m
constexpr float kDeckWidth = 1.7f;       // m
constexpr float kDeckMiddle = -0.15f;    // m along z: the axle sits a little ahead of it
constexpr float kWheelX = 1.0f;          // m from the middle to each wheel
constexpr float kTravel = 0.16f;         // m of suspension travel
constexpr float kSlotX = 0.45f;          // m from the middle to each bike slot
constexpr float kSlotClearance = 0.03f;  // m between a parked bike's tyres and the deck
constexpr float kFootZ = 1.85f;          // m ahead of the axle, under the drawbar
constexpr float kFootPad = 0.05f;        // m, the pad's thickness
const Vec3 kHitch{0.0f, 0.17f, 2.5f};    // the hitch point, at the coupling's ball socket

GameObject* Child(GameObject* parent, const char* name, Vec3 at) {
  GameObject* o = parent->scene()->CreateGameObject(name, parent);
  o->transform()->SetLocalPosition(at);
  return o;
}

BoxCollider* Box(GameObject* obj, Vec3 center, Vec3 size, float friction) {
  auto* box = obj->AddComponent<BoxCollider>();
  box->SetCenter(center);
  box->SetSize(size);
  box->material.staticFriction = box->material.dynamicFriction = friction;
  return box;
}

WheelCollider* Wheel(GameObject* root, const char* name, float x) {
  // At rest the spring sits at half its travel and the wheel's centre on the axle: the
  // collider's top is that half travel above it.
  GameObject* o = Child(root, name, Vec3(x, 0.5f * kTravel, 0.0f));
  auto* w = o->AddComponent<WheelCollider>();
  w->radius = kTrailerWheelRadius;
  w->mass = 12.0f;
  w->suspensionDistance = kTravel;
  w->suspensionSpring = {22000.0f, 2200.0f, 0.5f};
  w->wheelDampingRate = 0.1f;
  // A free-rolling tyre that holds well sideways: the trailer tracks behind the car.
  w->forwardFriction = {0.4f, 1.0f, 0.8f, 0.6f, 1.0f};
  w->sidewaysFriction = {0.2f, 1.0f, 0.5f, 0.8f, 1.2f};
  return w;
}

}  // namespace

Trailer* BuildTrailer(Scene& scene, Vec3 position, float yaw) {
  GameObject* root = scene.CreateGameObject("Trailer");
  root->AddComponent<RigidSkin>();
  root->transform()->SetPositionAndRotation(position + Vec3(0.0f, kTrailerWheelRadius, 0.0f),
                                            Euler(0.0f, yaw, 0.0f));
  auto* rb = root->AddComponent<RigidBody>();
  rb->SetMass(kMass);
  rb->SetDrag(0.05f);
  rb->SetAngularDrag(0.5f);
  // A little of the weight ahead of the axle, on the foot or the car's hitch.
  rb->SetCenterOfMass(Vec3(0.0f, 0.12f, 0.2f));
  Box(root, Vec3(0.0f, kDeckTop - 0.025f, kDeckMiddle), Vec3(kDeckWidth, 0.05f, kDeckLength), 0.6f);
  for (float side : {-1.0f, 1.0f})
    Box(root, Vec3(side * kWheelX, kTrailerWheelRadius + 0.08f, 0.0f), Vec3(0.26f, 0.05f, 0.8f),
        0.5f);
  BuildTrailerModel(root);

  auto* trailer = root->AddComponent<Trailer>();
  const std::array<GameObject*, 2> visuals = BuildTrailerWheels(root, kWheelX);
  const char* colliders[] = {"WheelL", "WheelR"};
  for (int i = 0; i < 2; ++i) {
    trailer->wheelColliders.emplace_back(Wheel(root, colliders[i], i == 0 ? -kWheelX : kWheelX));
    trailer->wheelTransforms.emplace_back(visuals[size_t(i)]->transform());
  }
  const float slotY = kDeckTop + kSlotClearance;
  trailer->slots.emplace_back(Child(root, "Slot0", Vec3(-kSlotX, slotY, kDeckMiddle))->transform());
  trailer->slots.emplace_back(Child(root, "Slot1", Vec3(kSlotX, slotY, kDeckMiddle))->transform());

  // Built raised, where the trailer keeps it while hitched; standing alone, it goes down at
  // once until the pad reaches the ground.
  const float lowered = -kTrailerWheelRadius + 0.5f * kFootPad;
  GameObject* foot = Child(root, "Foot", Vec3(0.0f, lowered + trailer->footDrop, kFootZ));
  Box(foot, Vec3(0.0f), Vec3(0.18f, kFootPad, 0.18f), 0.9f);
  BuildTrailerFootModel(foot);
  trailer->foot = foot->transform();

  GameObject* hitch = Child(root, "AttachPoint", kHitch);
  trailer->attachPointTrailer = hitch->transform();
  GameObject* zone = Child(root, "HitchTrigger", kHitch);
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->SetSize(Vec3(1.0f, 0.8f, 1.0f));  // room for a driver backing up by eye
  trigger->SetTrigger(true);
  trailer->hitchTrigger = trigger;
  return trailer;
}

void AddTrailer(Scene& scene) {
  const SpawnSlot& slot = Town().trailerSpawn;
  const Vec3 p = slot.position;
  BuildTrailer(scene, Vec3(p.x, Town().GroundHeight(p.x, p.z), p.z), slot.euler.y);
}

}  // namespace rs
