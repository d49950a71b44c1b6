#pragma once
// The component on the root of every drivable car: it turns the car's input record into
// steer angles, motor torque and brake torque on its four wheel colliders, turns the
// steering wheel model and puts the visible wheels where the wheel colliders are.
//
// The class is declared here, beside the rider that boards cars, because the rider finds it
// on a car and reads its speed and gear; its behaviour is the cars' own (vehicles/). The car
// is front-wheel driven, brakes on all four wheels and has a rear-wheel handbrake.
//
// Timing: Update is the frame step (scaled frame time): the torques and angles it sets are
// what the next physics steps use. The engine's start and stop are routines of this car that
// the engine sound (CarSound) supplies; their ends switch engineIsOn.
//
// Brakes: a player's car whose engine is off stands on its brakes (the hold ramps up like any
// brake and locks the wheels, so only a push harder than the tyres' grip slides it). A brake
// from forward motion builds up from the torque of the frame before, so it takes hold over a
// few frames instead of snatching at once.

#include <vector>

#include "controls/vehicle_inputs.h"
#include "core/routine.h"
#include "platform/scene.h"

namespace rs {

class CarSound;
class RigidBody;
class WheelCollider;

// Further wheel colliders and their visible wheels, paired by index: pose-copied only.
struct extraWheel {
  std::vector<Ref<WheelCollider>> wheelCollider;
  std::vector<Ref<Transform>> wheelTransform;  ///< at least as long as wheelCollider
};

class VehicleController : public Component {
 public:
  VehicleController() = default;
  VehicleController(const VehicleController&) = default;

  // ---- set by the scene ----
  Ref<WheelCollider> frontLeftWheel, frontRightWheel, rearLeftWheel, rearRightWheel;
  Ref<Transform> frontLeftTransform, frontRightTransform, rearLeftTransform, rearRightTransform;
  extraWheel extraWheels;
  Ref<Transform> steerWheel;  ///< the steering wheel model, or none
  int catalogueIndex = -1;    ///< the car's entry in the catalogue

  bool isAI = false;             ///< driven by a program: no parking brake, motor always on
  float maxMotorTorque = 1500;   ///< N m per front wheel at an input of 1
  float maxSteeringAngle = 30;   ///< degrees of front steer at a steering input of 1
  float brakeTorque = 3000;      ///< N m per wheel at a brake factor of 1
  float topSpeed = 0.0f;         ///< km/h forward where the motor gives out; 0 for none
  float reverseTopSpeed = 0.0f;  ///< km/h backwards where the motor gives out; 0 for none
  // Brake factor a parked player's car (engine off) holds on all four wheels.
  float parkingBrake = 1.0f;
  // A driven wheel whose tyre outruns the road gets less of the motor (car_rules.h).
  bool tractionControl = true;

  // ---- what drives the car: the touch controls while the player drives it, the traffic
  // for an AI car, a script or a test. The car reads nothing else of its driver ----
  CarInputs inputs;

  // ---- state ----
  bool engineIsOn = false;   ///< switched at the end of the engine routines
  bool isReversing = false;  ///< going backwards or about to (the last negative input)
  bool reducing = false;     ///< braking from forward motion on a negative input
  float speed = 0.0f;        ///< km/h, |body velocity| x 3.6, every frame
  int currentGear = 1;       ///< the engine sound's virtual gear, for the speed readout
  Ref<RigidBody> rb;
  Ref<CarSound> carSound;

  void Start() override;
  void Update() override;

  void ProvideInputs(float _accelerationInput, float _steeringInput, float _handbrakeInput);
  void SetAccelerationInput(float value) { inputs.accelerationInput = value; }
  void SetSteeringInput(float value) { inputs.steeringInput = value; }
  void SetHandbrakeInput(float value) { inputs.handbrakeInput = value; }

  // The engine button: the engine sound's stop routine when the engine runs, else its start
  // routine, as a routine of this car. A press during a routine starts another.
  void ToggleEngine();

  // The steps of the frame, in the order Update runs them.
  void ApplySteering();
  void ApplyAcceleration();
  void ApplyBrake(float brakeForce);
  void ApplyMotorTorque(float torque);
  void ApplyHandbrake();
  void UpdateWheelVisuals();
  static void UpdateWheelPose(WheelCollider* wheelCollider, Transform* wheelTransform);

  // km/h along the car's forward (negative backwards).
  float ForwardSpeed() const;

 private:
  float Traction(const WheelCollider& wheel, float torque) const;
  bool parked_ = false;  // this frame: a player's car with its engine off
};

}  // namespace rs
