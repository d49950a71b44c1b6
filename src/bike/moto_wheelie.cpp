// The wheelie ("grau"): the frame step's contact test, the ridden physics step's display and
// pay-out (after the gear) and its wheelie control (after the flight test).

#include <algorithm>
#include <cmath>

#include "bike/moto_controller.h"
#include "bike/moto_rig.h"
#include "bike/moto_sound.h"
#include "bike/wheelie_rules.h"
#include "platform/physics.h"
#include "platform/store.h"
#include "platform/time.h"

namespace rs {

namespace {
const Vec3 kDown(0.0f, -1.0f, 0.0f);
}  // namespace

void MotoController::WheelieContactTest() {
  const Vec3 bodyDown = transform()->rotation() * kDown;
  if (BikeRay(motoGeometry.fVisualWheel->transform()->position(), bodyDown, 0.6f)) {
    isOnWheelie = false;
    return;
  }
  isOnWheelie = BikeRay(motoGeometry.rPhysicsWheel->transform()->position(), kDown, 0.6f);
}

void MotoController::WheelieDisplay() {
  std::string& label = inputs.wheelieLabel;  // the HUD shows it
  if (isOnWheelie) {
    // Pitch relative to the parent, in (-180, 180]: negative is nose up.
    float pitch = transform()->localEulerAngles().x;
    if (pitch > 180.0f) pitch -= 360.0f;
    wheelieInclination = pitch;
    inputs.frontLift = -pitch;
    rewardGrau += Time::deltaTime * std::fabs(wheelieInclination) * kWheelieRewardPerDegreeSecond;
    WriteWheelieLabel(label, wheelieInclination, rewardGrau);
    return;
  }
  if (rewardGrau > 0.0f) {
    // Only whole reais are paid; the fraction is dropped with the wheelie.
    KeyValueStore& store = KeyValueStore::Get();
    store.SetInt("Money", PayWheelieReward(store.GetInt("Money", 0), rewardGrau));
    rewardGrau = 0.0f;
  }
  wheelieInclination = 0.0f;
  inputs.frontLift = 0.0f;
  if (!label.empty()) label.clear();
}

void MotoController::WheelieControl() {
  const float dt = Time::deltaTime;
  const float h = WheeliePullFactor(inputs.arrows, inputs.stickVertical);
  const Vec3 f = transform()->forward();
  const float s = speed, raw = inputs.rawCustomAccelerationAxis;

  switch (ChooseWheelieCase({inputs.wheelieInput, Dormiu, s, raw, wheelieInclination})) {
    case WheelieCase::A1:
      wheeliePower = 42.0f * h;
      targetAngularDamping = 5.0f;
      rb->AddTorque(1.5f * wheeliePower * LiftDirection(f, 4.0f), ForceMode::Acceleration);
      break;
    case WheelieCase::A2:
    case WheelieCase::C1:
      targetAngularDamping = 0.5f;
      wheeliePower = 15.0f;
      rb->AddTorque(wheeliePower * LiftDirection(f, -2.1f), ForceMode::Acceleration);
      break;
    case WheelieCase::A3:
      targetAngularDamping = 5.0f;
      wheeliePower = 42.0f;
      rb->AddTorque(1.12f * wheeliePower * LiftDirection(f, 4.0f), ForceMode::Acceleration);
      break;
    case WheelieCase::B1:
      // The clutch phase: held for 0.3 s with the clutch in, then the lift.
      cooldown -= dt;
      inputs.clutchPressed = true;
      if (motoSound) motoSound->cooldownWheelie = cooldown > 0.2f;
      if (cooldown > 0.15f) puxando = true;
      if (cooldown < 0.15f) {
        if (!inputs.clutchHeld) inputs.clutchPressed = false;  // unless the rider holds it
        wheeliePower = 42.0f * inputs.customAccelerationAxis * h;
        puxando = false;
        targetAngularDamping = 5.0f;
        rb->AddTorque(wheeliePower * LiftDirection(f, 4.0f), ForceMode::Acceleration);
      }
      break;
    case WheelieCase::B2:
      wheeliePower = 42.0f * h * std::clamp((s - 2.0f) / 13.0f, 0.0f, 1.0f);
      targetAngularDamping = 5.0f;
      rb->AddTorque(wheeliePower * LiftDirection(f, 4.0f), ForceMode::Acceleration);
      break;
    case WheelieCase::B3:
      wheeliePower = 15.0f * h;
      targetAngularDamping = 0.5f;
      rb->AddTorque(wheeliePower * LiftDirection(f, -2.1f), ForceMode::Acceleration);
      break;
    case WheelieCase::B4:
      break;
    case WheelieCase::C2:
      targetAngularDamping = 5.0f;
      break;
    case WheelieCase::C3:
      cooldown = 0.45f;
      if (motoSound) motoSound->cooldownWheelie = false;
      targetAngularDamping = 1.0f;
      break;
  }

  // Steering on the rear wheel yaws the bike about its own up axis.
  if (isOnWheelie) {
    addTorque += (1.5f - addTorque) * std::clamp(dt * 7.0f, 0.0f, 1.0f);
    rb->AddRelativeTorque(
        Vec3(0.0f, addTorque * inputs.customSteerAxis * configMR.wheelieAngularMultiplier, 0.0f),
        ForceMode::Acceleration);
  } else {
    addTorque = 1.0f;
  }

  // High wheelie: the front far up and the rear wheel down.
  const Vec3 bodyDown = transform()->rotation() * kDown;
  if (BikeRay(motoGeometry.fVisualWheel->transform()->position(), bodyDown, 2.1f))
    Dormiu = false;
  else
    Dormiu = BikeRay(motoGeometry.rPhysicsWheel->transform()->position(), kDown, 0.6f);
}

}  // namespace rs
