#pragma once
// The component on the root of every rideable bike.
//
// It holds the bike's tuning records, the references into its rig, its input record (which
// whatever drives it writes), and the run-time state the rest of the game reads. Every bike
// runs the same frame step and physics step; only the bike whose inMoto is set and whose
// engine runs is driven, the others go to the parked branch.
//
// Timing: FixedUpdate is the physics step (scaled time, 0.02 s); Update is the frame step
// (the wheelie contact test). A gear change is a routine of this component counting scaled
// frame time; the engine start and stop are routines on the engine sound that wait scaled
// seconds.

#include <string>

#include "bike/moto_records.h"
#include "controls/vehicle_inputs.h"
#include "core/curve.h"
#include "core/math.h"
#include "core/routine.h"
#include "platform/scene.h"

namespace rs {

class RigidBody;
class ConfigurableJoint;
class AudioSource;
class ParticleSystem;
class MotoSound;

class MotoController : public Component {
 public:
  MotoController() = default;
  MotoController(const MotoController&) = default;

  // ---- tuning and references set by the scene ----
  EngineSettings engineSettings;
  MotoGeometry motoGeometry;
  WheelFrictionSettings wheelFrictionSettings;
  Config configMR;
  Ref<GameObject> BurnoutObject;  // burnout pivot; it or its children hold skid sound and smoke
  KeyedCurve steerAngle;          // body speed (m/s) -> front wheel steer angle (deg) at full input
  KeyedCurve leanCurve;           // lean input (about -1..1) -> roll angle (deg)
  Vec3 centerOfMassOffset{0.0f};  // body-local centre of mass before the gear-position shift
  Vec3 RotationAxis{0.0f, 1.0f, 0.0f};  // handlebar turn axis in the handlebar's parent frame
  bool RL = false;                      // this bike can do the front-brake stoppie

  // ---- what drives the bike: written by the touch controls, the keyboard, a script or
  // a rider of the game's own; the bike reads nothing else of its driver ----
  BikeInputs inputs;

  // ---- rider and engine state written by other components ----
  bool inMoto = false;        // a rider sits on this bike
  bool statusEngine = false;  // the engine runs (switched at the end of the engine routines)

  // ---- run-time state ----
  Ref<RigidBody> rb, fWheelRb, rWheelRb;
  Ref<ConfigurableJoint> fPhysicsWheelConfigJoint;
  Ref<AudioSource> skidSound;
  Ref<ParticleSystem> skidParticle;
  Ref<MotoSound> motoSound;  // the engine sound beside this component

  float multiplier = 2.5f;   // m/s -> displayed speed units
  float speed = 0.0f;        // |v| x multiplier, truncated to a whole number
  float magnitude = 0.0f;    // |v| in m/s
  bool isReversing = false;  // moving backwards faster than 0.1 m/s
  bool isAirborne = false;   // ground more than 1.5 below a point 1 above the body
  bool RaycastRL = false;    // nothing within 1 of the rear wheel along the body's down axis
  float targetAngularDamping = 0.0f;  // angular damping given to the body at the end of a step
  int currGear = 0, prevGear = 0;     // 0-based gear of this step and of the last step
  bool changeGear = false;  // a gear change finished; engineSettings.currentGear may follow

  bool isOnWheelie = false;         // front wheel up, rear wheel down
  float wheelieInclination = 0.0f;  // deg, body pitch in (-180, 180] on a wheelie, else 0
  bool Dormiu = false;              // high wheelie: front far up, rear down
  bool puxando = false;             // the wheelie clutch phase is running
  float cooldown = 0.45f;           // s, wheelie clutch timer
  float wheeliePower = 0.0f;        // strength of the last pitch torque
  float addTorque = 0.0f;           // wheelie yaw torque factor
  float rewardGrau = 0.0f;          // reais earned in the current wheelie, not yet paid

  Vec3 PrevVelocity{0.0f};   // body-local velocity of the last ridden step
  int catalogueIndex = 0;    // the bike's place in the catalogue (and in the store's keys)
  bool isRagdolled = false;  // set for a while after a crash

  float turnLeanAmount = 0.0f;      // deg, roll from steering lean
  float inclinable = 0.0f;          // deg, roll from the stand lean
  float steerAxis = 0.0f;           // smoothed handlebar input
  float wheelieAngleGuidao = 0.0f;  // handlebar sign, -1 on a wheelie, 1 otherwise

  // The rider's fall, called on a crash (the collision handler, the impact test). The rider
  // installs it; with no rider in the scene it stays empty and a crash throws nobody.
  static inline void (*riderFall)() = nullptr;

  // ---- life cycle ----
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;

  // ---- operations ----
  void AnimateMoto();  // lean, handlebar, front wheel and rim (every physics step)
  bool IsGrounded();   // both physics wheels within the front sphere's radius of the ground
  void Gear();         // gear band and ratio (ridden physics step)
  // One gear change: started by Gear() on the step the gear changes. Scaled time: a paused
  // game holds a change at its stage; a second change started before this one ends runs
  // beside it, their writes interleaving in time order.
  Routine GearChange(float time);
  void ToggleEngine();  // starts the engine's start or stop routine
  Routine RagdollTimer();

  // The three wheelie points of the frame and the physics step.
  void WheelieContactTest();  // frame step: sets isOnWheelie
  void WheelieDisplay();      // physics step: reward, label and pay-out
  void WheelieControl();      // physics step: clutch phase, pitch and yaw torques, Dormiu

 private:
  void Report();  // what the bike tells its driver through its record: seat and speed

  void Steer();
  void SetLinearDamping();
  void Park(bool ridden);
  void Drive();
  void WheelGrip();
  void FlightTest();
  void Stoppie();
  void Burnout();
  void SetKinematic(bool kinematic);
};

}  // namespace rs
