#include "bike/moto_controller.h"

#include "bike/moto_sound.h"
#include "controls/mobile_controller.h"
#include "platform/physics.h"
#include "platform/rendering/particles.h"
#include "platform/time.h"

namespace rs {

// The audio source type is only used through bike/skid_effects.cpp.
AudioSource* FindSkidSound(GameObject* burnoutObject);

void MotoController::Awake() {
  if (BurnoutObject) {
    skidSound = FindSkidSound(BurnoutObject.get());
    skidParticle = BurnoutObject->GetComponentInChildren<ParticleSystem>(true);
  }
  // Stand the bike upright with its heading kept.
  const Vec3 e = transform()->eulerAngles();
  transform()->SetRotation(Euler(0.0f, e.y, 0.0f));
  if (!motoSound) motoSound = GetComponent<MotoSound>();
}

void MotoController::Start() {
  rb = GetComponent<RigidBody>();
  Controles = MobileController::instance;
  fWheelRb = motoGeometry.fPhysicsWheel->GetComponent<RigidBody>();
  rWheelRb = motoGeometry.rPhysicsWheel->GetComponent<RigidBody>();
  rb->SetMaxAngularVelocity(INFINITY);
  fWheelRb->SetMaxAngularVelocity(INFINITY);
  rWheelRb->SetMaxAngularVelocity(INFINITY);
  fPhysicsWheelConfigJoint = motoGeometry.fPhysicsWheel->GetComponent<ConfigurableJoint>();
  Transform* rear = motoGeometry.rPhysicsWheel->transform();
  motoGeometry.rVisualWheel = rear->childCount() > 0 ? rear->GetChild(0) : nullptr;
}

void MotoController::FixedUpdate() {
  // 1. Speeds.
  const Vec3 v = rb->velocity();
  magnitude = glm::length(v);
  speed = static_cast<float>(static_cast<int>(magnitude * multiplier));
  const Vec3 local = transform()->InverseTransformDirection(v);
  targetAngularDamping = 1000.0f;
  isReversing = local.z < -0.1f;

  AnimateMoto();     // 2
  Steer();           // 3
  SetLinearDamping();  // 4

  // 5. Unridden or engine off: the parked branch ends the step.
  if (!inMoto || !statusEngine) {
    Park(false);
    return;
  }
  // 6. The impact test comes with the rider's fall; until then a collision changes nothing.
  Gear();                               // 7
  steerControls = Vec2(1.0f, 1.0f);     // 8
  WheelieDisplay();                     // 9

  // 10. The centre of mass slides back as the gear's band fills, unless steering.
  const float d = customSteerAxis == 0.0f ? 0.5f - (engineSettings.gearRatio - 1.0f) * 0.5f : 0.0f;
  const Vec3 com = centerOfMassOffset + Vec3(0.0f, 0.0f, d);
  if (com != rb->centerOfMass()) rb->SetCenterOfMass(com);

  prevGear = currGear;  // 11
  Drive();              // 12, 13
  WheelGrip();          // 14, 15, 16
  FlightTest();         // 17
  WheelieControl();     // 18
  Park(true);           // 19
  Stoppie();            // 20
  Burnout();            // 21
  rb->SetAngularDrag(targetAngularDamping);  // 22
  PrevVelocity = local;
}

void MotoController::Update() {
  WheelieContactTest();
  ApplyCustomInput();
}

void MotoController::OnCollisionEnter(const Collision&) {}

bool MotoController::IsGrounded() {
  const auto* sphere = motoGeometry.fPhysicsWheel->GetComponent<SphereCollider>();
  const float len = sphere ? sphere->radius() : 0.0f;
  const uint32_t mask = kAllLayers & ~LayerBit(kIgnoreRaycastLayer);
  const Vec3 down(0.0f, -1.0f, 0.0f);
  const bool front = Physics::Raycast(motoGeometry.fPhysicsWheel->transform()->position(), down,
                                      len, mask, QueryTriggers::Ignore);
  const bool rear = Physics::Raycast(motoGeometry.rPhysicsWheel->transform()->position(), down,
                                     len, mask, QueryTriggers::Ignore);
  return front && rear;
}

void MotoController::SetKinematic(bool kinematic) {
  if (rb->isKinematic() != kinematic) rb->SetKinematic(kinematic);
  if (fWheelRb->isKinematic() != kinematic) fWheelRb->SetKinematic(kinematic);
}

void MotoController::ToggleEngine() {
  if (statusEngine)
    motoSound->StartRoutine(motoSound->StopEngine());
  else
    motoSound->StartRoutine(motoSound->StartEngine());
}

Routine MotoController::RagdollTimer() {
  isRagdolled = true;
  co_await WaitSeconds(3.0f);
  isRagdolled = false;
}

}  // namespace rs
