#include "character/vehicle_controller.h"

#include <cmath>

#include "core/numbers.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "vehicles/car_rules.h"
#include "vehicles/car_sound.h"

namespace rs {

namespace {
constexpr float kKmh = 3.6f;               // m/s -> km/h
constexpr float kBrakeRate = 6.0f;         // per second: how fast a brake takes hold
constexpr float kReduceShare = 0.4f;       // brake factor per unit of negative input
constexpr float kSteerWheelTurn = -80.0f;  // degrees of the steering wheel at full lock
}  // namespace

void VehicleController::Start() {
  rb = GetComponent<RigidBody>();
  if (!carSound) carSound = GetComponent<CarSound>();
}

void VehicleController::ProvideInputs(float _accelerationInput, float _steeringInput,
                                      float _handbrakeInput) {
  inputs.accelerationInput = _accelerationInput;
  inputs.steeringInput = _steeringInput;
  inputs.handbrakeInput = _handbrakeInput;
}

void VehicleController::ToggleEngine() {
  CarSound* sound = carSound ? carSound.get() : GetComponent<CarSound>();
  if (!sound) throw MissingReference("the car has no engine sound (CarSound)");
  if (!sound->carController) sound->carController = this;
  StartRoutine(engineIsOn ? sound->StopEngine() : sound->StartEngine());
}

float VehicleController::ForwardSpeed() const {
  return glm::dot(rb->velocity(), transform()->forward()) * kKmh;
}

void VehicleController::Update() {
  if (!rb) rb = GetComponent<RigidBody>();
  speed = glm::length(rb->velocity()) * kKmh;
  parked_ = !isAI && !engineIsOn;
  ApplySteering();
  ApplyAcceleration();
  ApplyHandbrake();
  UpdateWheelVisuals();
}

void VehicleController::ApplyBrake(float brakeForce) {
  float b = 0.0f;
  // The front-left wheel's torque is the ramp's memory for all four.
  if (brakeForce > 0.0f)
    b = Approach(frontLeftWheel->brakeTorque, brakeTorque * brakeForce, kBrakeRate,
                 Time::deltaTime);
  frontLeftWheel->brakeTorque = b;
  frontRightWheel->brakeTorque = b;
  rearLeftWheel->brakeTorque = b;
  rearRightWheel->brakeTorque = b;
}

void VehicleController::ApplyMotorTorque(float torque) {
  frontLeftWheel->motorTorque = torque * Traction(*frontLeftWheel, torque);
  frontRightWheel->motorTorque = torque * Traction(*frontRightWheel, torque);
}

float VehicleController::Traction(const WheelCollider& wheel, float torque) const {
  if (!tractionControl || torque == 0.0f || !wheel.isGrounded()) return 1.0f;
  // How far the tyre's surface outruns the road along the car, the way the motor drives.
  const float surface = wheel.rpm() * (2.0f * kPi / 60.0f) * wheel.radius;
  const float slip = surface - ForwardSpeed() / kKmh;
  return TractionShare(torque > 0.0f ? slip : -slip);
}

void VehicleController::ApplySteering() {
  const float s = inputs.steeringInput;
  if (Transform* wheel = steerWheel.get())
    wheel->SetLocalRotation(AngleAxis(kSteerWheelTurn * s, kUp));
  frontLeftWheel->steerAngle = s * maxSteeringAngle;
  frontRightWheel->steerAngle = s * maxSteeringAngle;
}

void VehicleController::ApplyAcceleration() {
  const float input = inputs.accelerationInput;
  const float forward = ForwardSpeed();
  if (input < 0.0f) {
    isReversing = forward < 0.4f;
    if (forward > 1.0f) {
      // Braking from forward motion: the brake builds up from last frame's torque.
      ApplyBrake(std::abs(input * kReduceShare));
      ApplyMotorTorque(0.0f);
      reducing = true;
      return;
    }
  } else {
    isReversing = false;
  }
  reducing = false;
  // Released brakes, or a parked car's hold.
  ApplyBrake(parked_ ? parkingBrake : 0.0f);
  const float motor = engineIsOn || isAI ? maxMotorTorque : 0.0f;
  // The motor gives out towards the top speed in the direction it drives.
  const float share =
      input >= 0.0f ? MotorShare(forward, topSpeed) : MotorShare(-forward, reverseTopSpeed);
  ApplyMotorTorque(input * motor * share);
}

void VehicleController::ApplyHandbrake() {
  if (inputs.handbrakeInput > 0.0f) {
    rearLeftWheel->brakeTorque = 2.0f * brakeTorque;
    rearRightWheel->brakeTorque = 2.0f * brakeTorque;
  } else if (!reducing && !parked_) {
    rearLeftWheel->brakeTorque = 0.0f;
    rearRightWheel->brakeTorque = 0.0f;
  }
  // Reducing (or parked): the rear brakes stay as the acceleration step set them.
}

void VehicleController::UpdateWheelPose(WheelCollider* wheelCollider, Transform* wheelTransform) {
  if (!wheelCollider || !wheelTransform) return;
  Vec3 position;
  Quat rotation;
  wheelCollider->GetWorldPose(position, rotation);
  wheelTransform->SetPositionAndRotation(position, rotation);
}

void VehicleController::UpdateWheelVisuals() {
  UpdateWheelPose(frontLeftWheel.get(), frontLeftTransform.get());
  UpdateWheelPose(frontRightWheel.get(), frontRightTransform.get());
  UpdateWheelPose(rearLeftWheel.get(), rearLeftTransform.get());
  UpdateWheelPose(rearRightWheel.get(), rearRightTransform.get());
  const auto& colliders = extraWheels.wheelCollider;
  const auto& visuals = extraWheels.wheelTransform;
  for (size_t i = 0; i < colliders.size() && i < visuals.size(); ++i)
    UpdateWheelPose(colliders[i].get(), visuals[i].get());
}

}  // namespace rs
