// Where a rider sits and holds on: the bike's ReferencesInVehicle points (seat, grips, pegs,
// elbow hints) and the trigger the rider's probe finds the bike by. They hang on the bike's own
// model, so every style gets them where its seat and bar are.

#include "character/references_in_vehicle.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "world/prefabs/bike/bike_prefab.h"

namespace rs {

namespace {
// The rider's hips stand this high above its origin (the skeleton's rest pose).
constexpr float kHipsHeight = 0.96f;
// The pelvis sits this far above the seat's top.
constexpr float kPelvisAboveSeat = 0.1f;

Transform* Point(GameObject* parent, const char* name, Vec3 at, Quat rotation = kIdentity) {
  GameObject* obj = parent->AddChild(name);
  obj->transform()->SetLocalPosition(at);
  obj->transform()->SetLocalRotation(rotation);
  return obj->transform();
}
}  // namespace

void AddRiderPoints(GameObject* bike) {
  Transform* model = bike->transform()->Find("BikeModel");
  Transform* seat = model ? model->Find("Seat_Flat") : nullptr;
  Transform* bars = model ? model->Find("Handles") : nullptr;
  if (!seat || !bars) return;
  const Vec3 seatAt = model->localPosition() + seat->localPosition();
  const float seatTop = seatAt.y + 0.04f;

  auto* refs = bike->AddComponent<ReferencesInVehicle>();
  refs->playerPosition =
      Point(bike, "PlayerPosition",
            Vec3(0.0f, seatTop + kPelvisAboveSeat - kHipsHeight, seatAt.z - 0.04f));
  // Hands hold the bar with the fingers forward (a hand at rest hangs along -y).
  const Quat grip = Euler(-80.0f, 0.0f, 0.0f);
  Vec3 gripAt[2]{};
  int found = 0;
  for (Transform* piece : bars->children())
    if (piece->gameObject()->name() == "Grip" && found < 2)
      gripAt[found++] = piece->localPosition();
  if (found < 2) return;
  if (gripAt[0].x > gripAt[1].x) std::swap(gripAt[0], gripAt[1]);
  refs->leftHand = Point(bars->gameObject(), "LeftHandTarget", gripAt[0] + Vec3(0.03f, 0, 0), grip);
  // The right grip follows the bar through a parent constraint whose offsets twist the throttle.
  Transform* rightGrip =
      Point(bars->gameObject(), "RightGripPoint", gripAt[1] - Vec3(0.03f, 0, 0), grip);
  Transform* right = Point(bike, "RightHandTarget", Vec3(0.0f));
  auto* pc = right->gameObject()->AddComponent<ParentConstraint>();
  pc->SetSource(rightGrip->gameObject());
  refs->rightHand = right;
  // Pegs below and a little ahead of the seat, feet flat along the bike.
  const float pegY = seatTop - 0.62f, pegZ = seatAt.z + 0.12f;
  refs->leftFoot = Point(bike, "LeftPeg", Vec3(-0.2f, pegY, pegZ), Euler(-8.0f, 0.0f, 0.0f));
  refs->rightFoot = Point(bike, "RightPeg", Vec3(0.2f, pegY, pegZ), Euler(-8.0f, 0.0f, 0.0f));
  // Elbows out and a little down.
  refs->leftHint = Point(bike, "LeftElbowHint", Vec3(-0.6f, seatTop + 0.3f, seatAt.z + 0.3f));
  refs->rightHint = Point(bike, "RightElbowHint", Vec3(0.6f, seatTop + 0.3f, seatAt.z + 0.3f));

  // The rider's probe looks for a trigger about 1.4 m above its feet; this one covers the seat
  // and the tank from knee height up. Kept small and clear of the wheels: larger zones that
  // reached a wheel's ball changed how the bike rode (held back from a standstill, a wheelie
  // that would not come down), which is still to be understood in the physics layer.
  GameObject* zone = bike->AddChild("RiderZone");
  zone->transform()->SetLocalPosition(Vec3(0.0f, 1.1f, 0.0f));
  auto* box = zone->AddComponent<BoxCollider>();
  box->SetSize(Vec3(1.0f, 0.8f, 1.2f));
  box->SetTrigger(true);
  zone->SetLayer(kIgnoreRaycastLayer);
}

}  // namespace rs
