// The bike's look in motion, run by every physics step of every bike before the steering:
// the lean into turns and onto the stand, the handlebar (locked over on a wheelie), the front
// visual wheel kept on its physics wheel, and the front rim's spin.

#include <algorithm>

#include "bike/moto_controller.h"
#include "platform/physics.h"
#include "platform/time.h"

namespace rs {

namespace {
// x moves towards target by the fraction clamp(k, 0, 1) of the gap.
float Toward(float x, float target, float k) {
  return x + (target - x) * std::clamp(k, 0.0f, 1.0f);
}
}  // namespace

void MotoController::AnimateMoto() {
  const float dt = Time::deltaTime;
  Transform* body = transform();

  // Stand lean: a stopped bike rests 12 degrees over on its stand.
  inclinable = Toward(inclinable, speed < 0.06f ? 12.0f : 0.0f, dt * 3.0f);

  // Turn lean, growing with speed up to 5 m/s; weaker and mirrored in reverse.
  const float l =
      leanCurve.Evaluate(isReversing ? inputs.customLeanAxis * -0.6f : inputs.customLeanAxis);
  float target = -l * std::clamp(magnitude * 0.2f, 0.0f, 1.0f);
  if (inputs.inBurnout) target *= 0.6f;
  turnLeanAmount = Toward(turnLeanAmount, target, dt * 8.0f);

  // The body's roll is the computed lean, whatever the simulation gave it.
  const Vec3 e = body->eulerAngles();
  body->SetRotation(Euler(e.x, e.y, turnLeanAmount + inclinable));
  // The simulation's roll motion goes with its roll: left in, gravity's tipping would pile up
  // in the body's spin from step to step while the angle is overwritten, and throw the bike.
  if (rb && !rb->isKinematic()) {
    const Vec3 f = body->forward();
    const Vec3 w = rb->angularVelocity();
    rb->SetAngularVelocity(w - f * glm::dot(w, f));
  }

  // 4-6. Handlebar: on a wheelie both factors go to -1 and the bars lock over to one side.
  wheelieAngleGuidao = Toward(wheelieAngleGuidao, isOnWheelie ? -1.0f : 1.0f, dt * 6.0f);
  float barTarget;
  if (isOnWheelie)
    barTarget = inputs.customSteerAxis < 0.3f ? -1.0f : 1.0f;
  else
    barTarget = inputs.customSteerAxis * (inputs.inBurnout ? 0.4f : 1.0f);
  steerAxis = Toward(steerAxis, barTarget, dt * 5.0f);
  float v = 0.0f;
  if (isOnWheelie) {
    if (!steerAngle.keys().empty()) v = steerAngle.keys().front().value;
  } else {
    v = 1.5f * steerAngle.Evaluate(magnitude);
  }
  const float a = steerAxis * wheelieAngleGuidao * v;
  if (motoGeometry.handles)
    motoGeometry.handles->transform()->SetLocalRotation(AngleAxis(a, RotationAxis));

  // The front visual wheel sits on the front physics wheel.
  Transform* fVisual = motoGeometry.fVisualWheel->transform();
  fVisual->SetPosition(motoGeometry.fPhysicsWheel->transform()->position());

  // The front physics wheel is turned by the steering every step and never spins, so the
  // rim shows the rear wheel's spin relative to the body.
  if (fVisual->childCount() > 0) {
    const Quat rear = motoGeometry.rPhysicsWheel->transform()->rotation();
    fVisual->GetChild(0)->SetLocalRotation(glm::inverse(body->rotation()) * rear);
  }
}

}  // namespace rs
