#include "vehicles/trailer.h"

#include <algorithm>
#include <cmath>

#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "character/vehicle_controller.h"
#include "controls/mobile_controller.h"
#include "platform/physics.h"
#include "platform/time.h"

namespace rs {

namespace {

void Show(GameObject* button, bool on) {
  if (button && button->activeSelf() != on) button->SetActive(on);
}

// The radius of a bike's front wheel: how far above a slot's deck its root is held.
float WheelRadius(const MotoController& bike) {
  const GameObject* wheel = bike.motoGeometry.fPhysicsWheel.get();
  const SphereCollider* ball = wheel ? wheel->GetComponent<SphereCollider>() : nullptr;
  return ball ? ball->radius() : 0.0f;
}

// The bike's body and its two physics wheels.
void Freeze(MotoController& bike, bool frozen) {
  for (GameObject* part : {bike.gameObject(), bike.motoGeometry.fPhysicsWheel.get(),
                           bike.motoGeometry.rPhysicsWheel.get()})
    if (RigidBody* rb = part ? part->GetComponent<RigidBody>() : nullptr) rb->SetKinematic(frozen);
}

// What the controls' trailer buttons reach.
void ActOnTrailer(MobileController::TrailerAction action) {
  Trailer* t = Trailer::instance;
  if (!t) return;
  switch (action) {
    case MobileController::TrailerAction::PutMoto:
      t->PutMotoOnTrailer();
      break;
    case MobileController::TrailerAction::UnPutMoto:
      t->UnPutMotoOnTrailer();
      break;
    case MobileController::TrailerAction::Attach:
      t->AttachOnVeh();
      break;
    case MobileController::TrailerAction::Dittach:
      t->DittachOnVeh();
      break;
  }
}

}  // namespace

float TrailerPullAwayTorque(float carSpeed, float carAccelerationInput) {
  return carSpeed < 2.0f && carAccelerationInput != 0.0f ? 4.0f : 0.0f;
}

void Trailer::Start() {
  instance = this;
  MobileController::trailerAction = &ActOnTrailer;
  configurableJoint = GetComponent<ConfigurableJoint>();
  motosInSlot.assign(slots.size(), Ref<GameObject>());
  if (foot) footOriginalPosition = foot->localPosition();
}

void Trailer::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Trailer::Update() {
  // The towing car was taken out of the scene: no trigger exit comes, so let go here.
  if (configurableJoint && !CarRB) {
    Unhitch();
    AttachPointCar = nullptr;
    if (MobileController* c = MobileController::instance) Show(c->buttonDittachTrailer, false);
  }
  const size_t wheels = std::min(wheelColliders.size(), wheelTransforms.size());
  for (size_t i = 0; i < wheels; ++i) UpdateWheelPose(wheelColliders[i], wheelTransforms[i]);
  if (foot) {
    Vec3 goal = footOriginalPosition;
    if (!hitched()) goal.y -= footDrop;
    const Vec3 at = foot->localPosition();
    foot->SetLocalPosition(at + (goal - at) * std::clamp(Time::deltaTime * footRate, 0.0f, 1.0f));
  }
  FindNearestMoto();
}

void Trailer::UpdateWheelPose(WheelCollider* collider, Transform* wheel) {
  if (!collider || !wheel) return;
  Vec3 p;
  Quat q;
  collider->GetWorldPose(p, q);
  wheel->SetPositionAndRotation(p, q);
  if (const VehicleController* car = carConnected.get())
    collider->motorTorque = TrailerPullAwayTorque(car->speed, car->inputs.accelerationInput);
  else
    collider->motorTorque = 0.0f;
}

int Trailer::SlotOf(const GameObject* bike) const {
  if (!bike) return -1;
  for (size_t i = 0; i < motosInSlot.size(); ++i)
    if (motosInSlot[i].get() == bike) return int(i);
  return -1;
}

void Trailer::FindNearestMoto() {
  const ThirdPersonController* rider = ThirdPersonController::instance;
  if (!rider) return;
  MobileController* c = MobileController::instance;
  if (!c) return;
  const MotoController* bike = rider->motoIn.get();
  if (rider->inMoto && bike) {
    if (SlotOf(bike->gameObject()) < 0) {
      Show(c->buttonUnPutMotoInTrailer, false);
      const float d = glm::distance(transform()->position(), rider->transform()->position());
      Show(c->buttonPutMotoInTrailer, d < loadDistance && bike->speed < loadSpeed);
    } else {
      Show(c->buttonUnPutMotoInTrailer, true);
      Show(c->buttonPutMotoInTrailer, false);
    }
    return;
  }
  Show(c->buttonPutMotoInTrailer, false);
  Show(c->buttonUnPutMotoInTrailer, false);
}

void Trailer::PutMotoOnTrailer() {
  const ThirdPersonController* rider = ThirdPersonController::instance;
  MotoController* bike = rider ? rider->motoIn.get() : nullptr;
  if (!bike || bike->GetComponent<ParentConstraint>()) return;  // none, or already parked
  int slot = -1;
  for (size_t i = 0; i < motosInSlot.size() && slot < 0; ++i)
    if (!motosInSlot[i] && slots[i]) slot = int(i);
  if (slot < 0) return;                          // every slot taken
  if (bike->statusEngine) bike->ToggleEngine();  // the stop routine
  // The slot is a place on the deck; the bike stands on it on its wheels.
  Transform* place = slots[size_t(slot)];
  const Vec3 lift(0.0f, WheelRadius(*bike), 0.0f);
  bike->transform()->SetPositionAndRotation(place->TransformPoint(lift), place->rotation());
  auto* hold = bike->gameObject()->AddComponent<ParentConstraint>();
  hold->SetSource(place->gameObject(), 1.0f);
  hold->SetTranslationOffset(0, lift);
  hold->weight = 1.0f;
  hold->constraintActive = true;
  hold->locked = true;
  hold->SetEnabled(true);
  // Through dynamic and back, so that the bike's bodies jump onto the slot rather than sweep
  // there through the trailer.
  Freeze(*bike, false);
  Freeze(*bike, true);
  motosInSlot[size_t(slot)] = bike->gameObject();
}

void Trailer::UnPutMotoOnTrailer() {
  const ThirdPersonController* rider = ThirdPersonController::instance;
  MotoController* bike = rider ? rider->motoIn.get() : nullptr;
  ParentConstraint* hold = bike ? bike->GetComponent<ParentConstraint>() : nullptr;
  if (!hold) return;  // not parked
  Freeze(*bike, false);
  // Let go at once: the removal itself waits for the end of the frame.
  hold->SetEnabled(false);
  Destroy(hold);
  const int slot = SlotOf(bike->gameObject());
  if (slot >= 0) motosInSlot[size_t(slot)] = nullptr;
}

bool Trailer::InHitchTrigger(const Collider& other) const {
  if (!hitchTrigger) return true;  // none named: any of the trailer's triggers
  const auto* box = dynamic_cast<const BoxCollider*>(hitchTrigger.get());
  if (!box) return hitchTrigger->ContainsPoint(other.bounds().center);
  // The other collider as a ball round its bounds' centre, against the trigger's box.
  const Bounds b = other.bounds();
  const float reach = std::max({b.extents.x, b.extents.y, b.extents.z});
  const Vec3 local = box->transform()->InverseTransformPoint(b.center) - box->center();
  const Vec3 half = box->size() * 0.5f;
  return std::abs(local.x) <= half.x + reach && std::abs(local.y) <= half.y + reach &&
         std::abs(local.z) <= half.z + reach;
}

void Trailer::OnTriggerEnter(Collider& other) {
  if (!attachPointTrailer || configurableJoint) return;
  if (!other.isTrigger() || other.gameObject()->name() != "AttachPoint") return;
  if (!InHitchTrigger(other)) return;
  GameObject* car = other.transform()->root()->gameObject();
  RigidBody* carRB = car->GetComponent<RigidBody>();
  if (!carRB || configurableJoint) return;
  // The traffic's pickups drive past: the trailer is the player's to hitch.
  if (const VehicleController* driven = car->GetComponent<VehicleController>();
      driven && driven->isAI)
    return;
  if (MobileController* c = MobileController::instance) Show(c->buttonAttachTrailer, true);
  CarRB = carRB;
  AttachPointCar = other.transform();
}

void Trailer::OnTriggerExit(Collider& other) {
  if (!attachPointTrailer || !AttachPointCar || other.transform() != AttachPointCar.get()) return;
  // Leaving one of the trailer's other colliders while still in the hitch trigger.
  if (hitchTrigger && hitchTrigger->ContainsPoint(other.bounds().center)) return;
  if (MobileController* c = MobileController::instance) {
    Show(c->buttonAttachTrailer, false);
    Show(c->buttonDittachTrailer, false);
  }
  Unhitch();
  AttachPointCar = nullptr;
}

void Trailer::AttachOnVeh() {
  if (!attachPointTrailer || !CarRB || !AttachPointCar || configurableJoint) return;
  ConnectToCar(CarRB, AttachPointCar);
  if (MobileController* c = MobileController::instance) {
    Show(c->buttonDittachTrailer, true);
    Show(c->buttonAttachTrailer, false);
  }
}

void Trailer::DittachOnVeh() {
  if (!attachPointTrailer) return;
  Unhitch();
  if (MobileController* c = MobileController::instance) Show(c->buttonDittachTrailer, false);
  AttachPointCar = nullptr;
}

void Trailer::Unhitch() {
  carConnected = nullptr;
  if (ConfigurableJoint* joint = configurableJoint.get()) {
    joint->SetEnabled(false);  // out of the world now; the component goes at the frame's end
    Destroy(joint);
  }
  configurableJoint = nullptr;
  CarRB = nullptr;
}

void Trailer::ConnectToCar(RigidBody* carRB, Transform* attachPointCar) {
  carConnected = attachPointCar->root()->gameObject()->GetComponent<VehicleController>();
  auto* joint = gameObject()->AddComponent<ConfigurableJoint>();
  joint->autoConfigureConnectedAnchor = false;
  joint->anchor = attachPointTrailer->localPosition();
  joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Locked;
  joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = JointMotion::Free;
  joint->connectedBody = carRB;
  joint->connectedAnchor = attachPointCar->localPosition();
  joint->Apply();
  configurableJoint = joint;
}

}  // namespace rs
