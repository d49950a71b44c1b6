#include "bike/moto_controller.h"

#include <algorithm>

#include "bike/moto_rig.h"
#include "bike/moto_sound.h"
#include "bike/ride_rules.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/rendering/particles.h"
#include "platform/time.h"

namespace rs {

namespace {
const Vec3 kDown(0.0f, -1.0f, 0.0f);
constexpr float kGroundSlop = 0.02f;  // m
}  // namespace

void MotoController::Awake() {
  if (BurnoutObject) {
    skidSound = BurnoutObject->GetComponentInChildren<AudioSource>(true);
    skidParticle = BurnoutObject->GetComponentInChildren<ParticleSystem>(true);
  }
  // Stand the bike upright with its heading kept.
  const Vec3 e = transform()->eulerAngles();
  transform()->SetRotation(Euler(0.0f, e.y, 0.0f));
  if (!motoSound) motoSound = GetComponent<MotoSound>();
}

void MotoController::Start() {
  rb = GetComponent<RigidBody>();
  Report();
  fWheelRb = motoGeometry.fPhysicsWheel->GetComponent<RigidBody>();
  rWheelRb = motoGeometry.rPhysicsWheel->GetComponent<RigidBody>();
  // A parked bike rests on the tuned centre of mass too, not on its colliders' middle.
  rb->SetCenterOfMass(centerOfMassOffset);
  rb->SetMaxAngularVelocity(INFINITY);
  fWheelRb->SetMaxAngularVelocity(INFINITY);
  rWheelRb->SetMaxAngularVelocity(INFINITY);
  fPhysicsWheelConfigJoint = motoGeometry.fPhysicsWheel->GetComponent<ConfigurableJoint>();
  // Whatever the scene named, the rear visual wheel is the rear physics wheel's first child.
  Transform* rear = motoGeometry.rPhysicsWheel->transform();
  motoGeometry.rVisualWheel = rear->childCount() > 0 ? rear->GetChild(0) : nullptr;
}

void MotoController::FixedUpdate() {
  // Speeds.
  const Vec3 v = rb->velocity();
  magnitude = glm::length(v);
  speed = SpeedUnits(magnitude, multiplier);
  Report();
  const Vec3 local = transform()->InverseTransformDirection(v);
  targetAngularDamping = 1000.0f;
  isReversing = local.z < -0.1f;

  AnimateMoto();
  Steer();
  SetLinearDamping();

  // Unridden or engine off: the parked branch ends the step.
  if (!inMoto || !statusEngine) {
    Park(false);
    return;
  }
  // The impact test: a sudden change of the body's own-frame velocity (a hard landing, a
  // sharp turn at speed) throws the rider and ends the step.
  const Vec3 previous = PrevVelocity;
  PrevVelocity = local;
  if (HardImpact(previous, local, speed)) {
    if (riderFall) riderFall();
    return;
  }
  Gear();
  inputs.steerControls = Vec2(1.0f, 1.0f);
  WheelieDisplay();

  // The centre of mass slides back as the gear's band fills, unless steering.
  const float d = CenterOfMassShift(engineSettings.gearRatio, inputs.customSteerAxis);
  const Vec3 com = centerOfMassOffset + Vec3(0.0f, 0.0f, d);
  if (com != rb->centerOfMass()) rb->SetCenterOfMass(com);

  prevGear = currGear;  // for the next step's gear change
  Drive();
  WheelGrip();
  FlightTest();
  WheelieControl();
  Park(true);
  Stoppie();
  Burnout();
  rb->SetAngularDrag(targetAngularDamping);  // the damping the steps chose
}

void MotoController::Update() {
  WheelieContactTest();
}

// The driver reads these on its next step, as it would have read the bike's own fields.
void MotoController::Report() {
  inputs.seated = inMoto;
  inputs.speed = speed;
}

// Every bike, ridden or not. The contact has already slowed the body by the time the collision
// is reported, so the test reads the speed the body went into this step with (step 1).
void MotoController::OnCollisionEnter(const Collision&) {
  if (!CrashCollision(magnitude)) return;
  if (riderFall) riderFall();
  StartRoutine(RagdollTimer());
}

void MotoController::Steer() {
  const Vec3 e = transform()->eulerAngles();
  const float s =
      steerAngle.Evaluate(magnitude) * inputs.customSteerAxis * (inputs.inBurnout ? 0.4f : 1.0f);
  motoGeometry.fPhysicsWheel->transform()->SetRotation(Euler(e.x, e.y + s, 0.0f));
  fPhysicsWheelConfigJoint->axis = Vec3(1.0f, 0.0f, 0.0f);
}

void MotoController::SetLinearDamping() {
  if (isRagdolled) {
    rb->SetDrag(100.0f);
    rb->SetAngularDrag(100.0f);
    return;
  }
  const bool pedal = inputs.rawCustomAccelerationAxis != 0.0f || inputs.wheelieHeld;
  rb->SetDrag(LinearDamping(rb->drag(), magnitude, pedal));
}

// A pedal counts as held through its button, or through the keyboard fallback's throttle,
// brake or wheelie key: otherwise a bike ridden from the keyboard could never leave its
// parked freeze.
void MotoController::Park(bool ridden) {
  const bool forwardHeld = inputs.forwardHeld;
  const bool wheelieHeld = inputs.wheelieHeld;
  if (!ridden) {
    if (speed > -0.1f && speed < 0.1f && IsGrounded() && !forwardHeld && !wheelieHeld) {
      SetKinematic(true);
      rb->SetAngularDrag(targetAngularDamping);
    }
    return;
  }
  const bool keyboardPedal = inputs.rawCustomAccelerationAxis != 0.0f || inputs.wheelieInput;
  if (forwardHeld || wheelieHeld || inputs.backwardHeld || keyboardPedal) {
    SetKinematic(false);
  } else if (speed < 0.1f && IsGrounded()) {
    SetKinematic(true);
  }
}

void MotoController::Drive() {
  const Vec3 fwd = transform()->forward();
  const KeyedCurve& curve = engineSettings.accelerationCurve;
  // Drive.
  if (inputs.rawCustomAccelerationAxis > 0.0f && !isAirborne)
    rb->AddForce(fwd * curve.Evaluate(engineSettings.gearRatio), ForceMode::Force);
  // Reverse below reversingSpeed, then the brake while not yet rolling backwards.
  if (inputs.rawCustomAccelerationAxis < 0.0f && !isAirborne) {
    const float f = curve.Evaluate(inputs.customAccelerationAxis);
    if (magnitude < engineSettings.reversingSpeed)
      rb->AddForce(-fwd * (0.5f * f), ForceMode::Force);
    if (!isReversing) rb->AddForce(-fwd * (2.0f * f), ForceMode::Force);
  }
}

namespace {
// Keeps 1 / (static + dynamic) of the wheel's sideways velocity, in the wheel's own frame.
void SidewaysGrip(RigidBody& wheel, const Transform& frame, Vec2 friction) {
  const float g = std::clamp(1.0f / (friction.x + friction.y), 0.0f, 1.0f);
  const Quat q = frame.rotation();
  Vec3 local = glm::inverse(q) * wheel.velocity();
  local.x *= g;
  wheel.SetVelocity(q * local);
}
}  // namespace

void MotoController::WheelGrip() {
  WheelFrictionSettings& w = wheelFrictionSettings;
  // The friction materials, every ridden step.
  w.fPhysicMaterial->material.staticFriction = w.fFriction.x;
  w.fPhysicMaterial->material.dynamicFriction = w.fFriction.y;
  w.rPhysicMaterial->material.staticFriction = w.rFriction.x;
  w.rPhysicMaterial->material.dynamicFriction = w.rFriction.y;

  // The steered front wheel loses its sideways slide: this is what turns the bike.
  RaycastHit hit;
  Transform* front = motoGeometry.fPhysicsWheel->transform();
  if (BikeRay(front->position(), kDown, INFINITY, hit) && hit.distance < 0.8f)
    SidewaysGrip(*fWheelRb, *front, w.fFriction);

  // The rear wheel: held still under the burnout, else the same grip.
  Transform* rear = motoGeometry.rPhysicsWheel->transform();
  if (!BikeRay(rear->position(), kDown, INFINITY, hit) || hit.distance >= 0.5f || RL) return;
  Transform* visual = motoGeometry.rVisualWheel.get();
  if (inputs.inBurnout) {
    // The visual wheel stays on the body so it does not follow the braked physics wheel.
    if (visual && visual->parent() == rear) visual->SetParent(transform(), true);
    rWheelRb->SetVelocity(rWheelRb->velocity() * (1.0f - std::min(1.0f, Time::deltaTime * 10.1f)));
  } else {
    if (visual && visual->parent() != rear) {
      visual->SetParent(rear, true);
      visual->SetLocalRotation(kIdentity);
      visual->SetLocalPosition(Vec3(0.0f));
    }
    SidewaysGrip(*rWheelRb, *rear, w.rFriction);
  }
}

void MotoController::FlightTest() {
  RaycastHit hit;
  if (BikeRay(transform()->position() + Vec3(0.0f, 1.0f, 0.0f), kDown, INFINITY, hit))
    isAirborne = hit.distance > 1.5f;
}

void MotoController::Stoppie() {
  Transform* rear = motoGeometry.rPhysicsWheel->transform();
  RaycastRL = !BikeRay(rear->position(), transform()->rotation() * kDown, 1.0f);
  if (!RL) return;
  if (inputs.backwardHeld && !isOnWheelie && speed > 2.0f && speed < 60.0f && !isReversing) {
    targetAngularDamping = 8.0f;
    rb->SetConstraints(kFreezeRotationY | kFreezeRotationZ);
    wheeliePower = 45.0f;
    rb->AddTorque(wheeliePower * LiftDirection(transform()->forward(), -4.1f),
                  ForceMode::Acceleration);
  }
  if (!RaycastRL && rb->constraints() != kFreezeNone) rb->SetConstraints(kFreezeNone);
}

void MotoController::Burnout() {
  if (inputs.inBurnout && speed > 0.1f) {
    Transform* t = transform();
    const Vec3 pivot = t->position() + t->rotation() * BurnoutObject->transform()->localPosition();
    const float degrees = Time::deltaTime * BurnoutTurnRate(speed, inputs.customSteerAxis);
    const Quat turn = AngleAxis(degrees, kUp);
    t->SetPositionAndRotation(pivot + turn * (t->position() - pivot), turn * t->rotation());
    if (skidSound && !skidSound->isPlaying()) skidSound->Play();
    if (skidParticle && !skidParticle->isPlaying()) skidParticle->Play();
  } else {
    if (skidSound && skidSound->isPlaying()) skidSound->Stop();
    if (skidParticle && skidParticle->isPlaying()) skidParticle->Stop();
  }
}

bool MotoController::IsGrounded() {
  const auto* sphere = motoGeometry.fPhysicsWheel->GetComponent<SphereCollider>();
  // The radius, plus the contact's slop: a wheel resting on the ground sits within a few
  // millimetres of it either way, and the test must not flicker with that.
  const float len = sphere ? sphere->radius() + kGroundSlop : 0.0f;
  // Both rays are always cast.
  const bool front = BikeRay(motoGeometry.fPhysicsWheel->transform()->position(), kDown, len);
  const bool rear = BikeRay(motoGeometry.rPhysicsWheel->transform()->position(), kDown, len);
  return front && rear;
}

void MotoController::SetKinematic(bool kinematic) {
  // A bike held by a parent constraint (parked on the trailer) stays frozen until let go.
  if (!kinematic && GetComponent<ParentConstraint>()) return;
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
