// Getting on and off bikes and cars: the probes that find the nearest one, the button
// operations, their routines, and pointing the four limb constraints at a vehicle.

#include <array>

#include "bike/moto_controller.h"
#include "character/references_in_vehicle.h"
#include "character/rider_rules.h"
#include "character/third_person_controller.h"
#include "character/vehicle_controller.h"
#include "controls/bike_camera.h"
#include "controls/mobile_controller.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rs {

namespace {
// The first trigger in the sphere 1.4 m above the rider whose object or an ancestor carries T.
template <class T>
T* NearestVehicle(const Transform& rider) {
  constexpr int kCapacity = 32;
  std::array<Collider*, kCapacity> found{};
  const int n = Physics::OverlapSphereNonAlloc(rider.position() + Vec3(0.0f, 1.4f, 0.0f), 0.5f,
                                               found.data(), kCapacity);
  for (int i = 0; i < n; ++i) {
    if (!found[size_t(i)]->isTrigger()) continue;
    if (T* v = found[size_t(i)]->gameObject()->GetComponentInParent<T>()) return v;
  }
  return nullptr;
}

// Pitch and roll towards 0 along the shorter way by t, yaw kept.
Quat Upright(const Quat& q, float t) {
  const Vec3 e = EulerAngles(q);
  return Euler(e.x + DeltaAngle(e.x, 0.0f) * t, e.y, e.z + DeltaAngle(e.z, 0.0f) * t);
}
}  // namespace

void ThirdPersonController::VerifyNearestMoto() {
  nearestMoto = NearestVehicle<MotoController>(*transform());
}

void ThirdPersonController::VerifyNearestCar() {
  nearestCar = NearestVehicle<VehicleController>(*transform());
}

void ThirdPersonController::SetIKTargets(Transform* leftHandTarget, Transform* rightHandTarget,
                                         Transform* leftFootTarget, Transform* rightFootTarget,
                                         Transform* leftHint, Transform* rightHint) {
  leftHandIK->target = leftHandTarget;
  leftHandIK->hint = leftHint;
  rightHandIK->target = rightHandTarget;
  rightHandIK->hint = rightHint;
  leftFootIK->target = leftFootTarget;
  rightFootIK->target = rightFootTarget;
}

void ThirdPersonController::SetIKLeftHand() {
  const bool seated = animator->GetBool("inMoto") || animator->GetBool("inCar");
  leftHandWeight = ToggleIKWeight(leftHandWeight, seated);
  leftFootWeight = ToggleIKWeight(leftFootWeight, seated);
}

void ThirdPersonController::SetIKRightHand() {
  const bool seated = animator->GetBool("inMoto") || animator->GetBool("inCar");
  rightFootWeight = ToggleIKWeight(rightFootWeight, seated);
  rightHandWeight = ToggleIKWeight(rightHandWeight, seated);
}

// ---- bikes ----

// The camera, the bike's flag and the touch controls: what boarding does at once.
void ThirdPersonController::TakeBike(MotoController& bike) {
  Transform* bikeRoot = bike.transform()->Find("BikeRoot");
  if (!bikeRoot) throw MissingReference("the bike has no \"BikeRoot\" child");
  camera->target = bikeRoot;
  camera->height = 0.0f;
  motoIn = &bike;
}

void ThirdPersonController::EnterBike() {
  MotoController* bike = nearestMoto.get();
  if (!bike) {
    // The button outlived its bike (taken into the workshop, onto the trailer or out of the
    // scene since it showed): the press boards nothing and the button goes.
    mobileController->enterMotoButton->SetActive(false);
    return;
  }
  TakeBike(*bike);
  StartRoutine(EnterBikeEnum());
  bike->inMoto = true;
  mobileController->enterMotoButton->SetActive(false);
  mobileController->ToggleButtonsActive(true, false);
  // The touch controls get the bike's record once the rider sits on it (EnterBikeEnum): they
  // write a record whenever its bike is ridden, and the bike counts as ridden from now on,
  // but it must not obey the player during the mount.
}

void ThirdPersonController::SeatOnBike(MotoController& bike) {
  TakeBike(bike);
  bike.inMoto = true;
  mobileController->enterMotoButton->SetActive(false);
  mobileController->ToggleButtonsActive(true, false);
  mobileController->bikeInputs = {&bike.inputs, &bike};
  cc->SetEnabled(false);
  Transform* self = transform();
  self->SetParent(bike.GetComponent<ReferencesInVehicle>()->playerPosition.get(), false);
  self->SetLocalPosition(Vec3(0.0f));
  self->SetLocalRotation(kIdentity);
  animator->SetBool("inMoto", true);
  inMoto = true;
  HoldOnToBike();
}

MotoController* ThirdPersonController::ClosestBike() const {
  MotoController* nearest = nullptr;
  float best = INFINITY;
  for (MotoController* m : gameObject()->scene()->FindObjectsOfType<MotoController>()) {
    const float d = glm::length(m->transform()->position() - transform()->position());
    if (d < best) {
      best = d;
      nearest = m;
    }
  }
  return nearest;
}

// The limbs take the bike's grips and pegs: the rig is rebuilt on them, and the right grip's
// parent constraint (the throttle twist) is found with its resting offsets.
void ThirdPersonController::HoldOnToBike() {
  ReferencesInVehicle& refs = *motoIn->GetComponent<ReferencesInVehicle>();
  SetIKTargets(refs.leftHand, refs.rightHand, refs.leftFoot, refs.rightFoot, refs.leftHint,
               refs.rightHint);
  rigBuilder->Build();
  rig->SetEnabled(true);
  Transform* grip = rightHandIK->target.get();
  rightHandParentConstraint = grip ? grip->gameObject()->GetComponent<ParentConstraint>() : nullptr;
  if (rightHandParentConstraint) {
    startPosOffset = rightHandParentConstraint->GetTranslationOffset(0);
    startRotOffset = rightHandParentConstraint->GetRotationOffset(0);
  }
}

Routine ThirdPersonController::EnterBikeEnum() {
  cc->SetEnabled(false);
  ReferencesInVehicle& refs = *motoIn->GetComponent<ReferencesInVehicle>();
  Transform* self = transform();
  self->SetParent(refs.playerPosition.get(), true);
  const Vec3 startPos = self->localPosition();
  const Quat startRot = self->localRotation();
  float elapsed = 0.0f;
  while (elapsed < 0.2f) {
    elapsed += Time::deltaTime;
    const float t = std::clamp(elapsed / 0.2f, 0.0f, 1.0f);
    self->SetLocalPosition(startPos + (Vec3(0.0f) - startPos) * t);
    self->SetLocalRotation(Nlerp(startRot, kIdentity, t));
    co_await NextFrame();
  }
  animator->SetBool("inMoto", true);
  rig->SetEnabled(false);
  co_await WaitSeconds(1.12f);
  inMoto = true;
  mobileController->bikeInputs = {&motoIn->inputs, motoIn.get()};
  SetIKTargets(refs.leftHand, refs.rightHand, refs.leftFoot, refs.rightFoot, refs.leftHint,
               refs.rightHint);
  co_await NextFrame();
  HoldOnToBike();
}

void ThirdPersonController::ExitBike() {
  if (!motoIn) throw MissingReference("ExitBike without a bike");
  camera->target = transform();
  camera->cameraMode = 1;
  camera->height = 1.5f;
  StartRoutine(ExitBikeEnum());
  inMoto = false;
  motoIn->inMoto = false;
  mobileController->exitMotoButton->SetActive(false);
  mobileController->ToggleButtonsActive(false, false);
  mobileController->bikeInputs = nullptr;
}

Routine ThirdPersonController::ExitBikeEnum() {
  ReferencesInVehicle& refs = *motoIn->GetComponent<ReferencesInVehicle>();
  animator->SetBool("inMoto", false);
  SetIKLeftHand();
  SetIKRightHand();
  float elapsed = 0.0f;
  Transform* self = transform();
  const Vec3 start = self->position();
  while (elapsed < 0.15f) {
    elapsed += Time::deltaTime;
    const float t = std::clamp(elapsed / 0.15f, 0.0f, 1.0f);
    const Vec3 end = start - 0.45f * refs.playerPosition->right();
    self->SetPosition(start + (end - start) * t);
    self->SetRotation(Upright(self->rotation(), t));
    co_await NextFrame();
  }
  SetIKTargets(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cc->SetEnabled(true);
  self->SetParent(nullptr, true);
  motoIn = nullptr;
  mobileController->angleWheelie->text.clear();
}

// ---- cars ----

void ThirdPersonController::EnterCar() {
  VehicleController* car = nearestCar.get();
  if (!car) throw MissingReference("EnterCar without a car nearby");
  camera->target = car->transform();
  camera->adjustDistance = 2.0f;
  camera->height = 1.14f;
  carIn = car;
  StartRoutine(EnterCarEnum());
  inCarro = true;
  mobileController->enterMotoButton->SetActive(false);
  mobileController->enterCarButton->SetActive(false);
  mobileController->ToggleButtonsActive(false, true);
  mobileController->carController = carIn.get();
  mobileController->carInputs = {&carIn->inputs, carIn.get()};
}

Routine ThirdPersonController::EnterCarEnum() {
  cc->SetEnabled(false);
  ReferencesInVehicle& refs = *carIn->GetComponent<ReferencesInVehicle>();
  SimpleAnimation* door = carIn->gameObject()->GetComponentInChildren<SimpleAnimation>(true);
  if (!door) throw MissingReference("the car has no door animation");
  door->Play();
  animator->SetBool("inCar", true);
  rig->SetEnabled(false);
  SetIKTargets(refs.leftHand, refs.rightHand, refs.leftFoot, refs.rightFoot, refs.leftHint,
               refs.rightHint);
  co_await NextFrame();
  rigBuilder->Build();
  rig->SetEnabled(true);
  float elapsed = 0.0f;
  Transform* self = transform();
  const Vec3 startPos = self->position();
  const Quat startRot = self->rotation();
  while (elapsed < 0.2f) {
    elapsed += Time::deltaTime;
    const float t = std::clamp(elapsed / 0.2f, 0.0f, 1.0f);
    Transform& seat = *refs.playerPosition;
    self->SetPosition(startPos + (seat.position() - startPos) * t);
    self->SetRotation(Nlerp(startRot, seat.rotation(), t));
    co_await NextFrame();
  }
  self->SetParent(refs.playerPosition.get(), false);
  self->SetLocalPosition(Vec3(0.0f));
  self->SetLocalRotation(kIdentity);
  co_await WaitSeconds(1.5f);
  SetIKLeftHand();
  SetIKRightHand();
}

void ThirdPersonController::ExitCar() {
  // Out of the car the way out goes too; a press with no car to leave (a second one while
  // stepping down) gets out of nothing.
  if (MobileController* controls = mobileController.get())
    if (GameObject* button = controls->exitCarButton.get()) button->SetActive(false);
  if (!inCarro || !carIn) return;
  camera->target = transform();
  camera->cameraMode = 1;
  camera->height = 1.5f;
  camera->adjustDistance = 0.0f;
  StartRoutine(ExitCarEnum());
  inCarro = false;
  mobileController->ToggleButtonsActive(false, false);
  mobileController->carController = nullptr;
  mobileController->carInputs = nullptr;
}

Routine ThirdPersonController::ExitCarEnum() {
  animator->SetBool("inCar", false);
  SimpleAnimation* door = carIn->gameObject()->GetComponentInChildren<SimpleAnimation>(true);
  if (!door) throw MissingReference("the car has no door animation");
  door->Play();
  SetIKLeftHand();
  SetIKRightHand();
  float elapsed = 0.0f;
  Transform* self = transform();
  const Vec3 start = self->position();
  Transform* exitPoint = carIn->transform()->Find("TriggerEnter");
  if (!exitPoint) throw MissingReference("the car has no \"TriggerEnter\" child");
  while (elapsed < 0.15f) {
    elapsed += Time::deltaTime;
    const float t = std::clamp(elapsed / 0.15f, 0.0f, 1.0f);
    self->SetPosition(start + (exitPoint->position() - start) * t);
    self->SetRotation(Upright(self->rotation(), t));
    co_await NextFrame();
  }
  SetIKTargets(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cc->SetEnabled(true);
  self->SetParent(nullptr, true);
  carIn = nullptr;
}

}  // namespace rs
