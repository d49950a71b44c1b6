/*
 * Runs the rider's physics step and the walking part of it. A step does nothing until Start has
 * gathered the body parts; after that it blends the limb weights, stops there during a fall, and
 * otherwise measures the parts' motion before choosing car, bike or foot. On foot, HandleInputs
 * turns the stick into state that MoveCharacter uses for turning and motion, and the vehicle
 * probes leave their results for the next step's buttons.
 */
#include "character/third_person_controller.h"

#include "bike/moto_controller.h"
#include "character/rider_rules.h"
#include "character/vehicle_controller.h"
#include "controls/bike_camera.h"
#include "controls/mobile_controller.h"
#include "platform/animation.h"
#include "platform/engine_state.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/ui/joystick.h"

namespace rs {

namespace {
// The static pointer outlives a scene, so a scene load clears it before it can name a controller
// that is gone.
[[maybe_unused]] const bool kInstanceReset =
    EngineState::OnSceneLoad([] { ThirdPersonController::instance = nullptr; });
}  // namespace

void ThirdPersonController::OnEnable() {
  instance = this;
}

void ThirdPersonController::Start() {
  if (created_) return;
  created_ = true;
  animator = GetComponent<Animator>();
  cc = GetComponent<CharacterMover>();
  colliders = gameObject()->GetComponentsInChildren<CapsuleCollider>(true);
  rigidBodies = gameObject()->GetComponentsInChildren<RigidBody>(true);
  partLastPosition_.assign(rigidBodies.size(), Vec3(0.0f));
  partVelocity_.assign(rigidBodies.size(), Vec3(0.0f));
  // Seeds the history with real positions: from a zero start, a part 10 m from the origin would
  // read 500 m/s on the first 0.02 s step.
  for (size_t i = 0; i < rigidBodies.size(); ++i)
    partLastPosition_[i] = rigidBodies[i]->transform()->position();
  DisableRagdoll();
  rigBuilder = GetComponent<RigBuilder>();
  rig = gameObject()->GetComponentInChildren<Rig>(true);
  mobileController = MobileController::instance;
  camera->cameraMode = 1;
  camera->firstVisionPos = FirstVisionPos.get();
  camera->noOnFirstVision = NoOnFirstVision;
  instance = this;
  // A bike's crash always throws the one character, ridden or not (a riderless bike hitting
  // something at speed counts as another fall).
  MotoController::riderFall = [] {
    if (instance) instance->ActiveRagdollOnColision();
  };
}

void ThirdPersonController::OnDestroy() {
  // If a newer controller has taken over instance, the pointer and the crash callback are its own
  // and must survive this one's destruction.
  if (instance != this) return;
  instance = nullptr;
  MotoController::riderFall = nullptr;
}

void ThirdPersonController::FixedUpdate() {
  if (!created_) return;
  UpdateIKWeights();
  if (ragdolled) return;
  TrackPartVelocities();
  if (inCarro) {
    CarDisplay();
    return;
  }
  MobileController& controls = *mobileController;
  controls.enterMotoButton->SetActive(nearestMoto && !inMoto);
  controls.enterCarButton->SetActive(nearestCar && !inCarro);
  // inMoto turns true only when the mount ends, so during the mount the walking branch below still
  // runs; the disabled mover makes MoveCharacter return early.
  if (inMoto && motoIn) {
    RidingPose();
    controls.exitMotoButton->SetActive(motoIn->speed < 2.0f);
    BikeDisplay();
    return;
  }
  if (animator) animator->SetFloat("Manobra", 0.0f);
  VerifyNearestCar();
  VerifyNearestMoto();
  HandleInputs();
  MoveCharacter();
  SetSpeedText(std::string());
}

void ThirdPersonController::UpdateIKWeights() {
  const float dt = Time::deltaTime;
  struct Pair {
    TwoBoneIKConstraint* constraint;
    float target;
  };
  const Pair pairs[] = {{leftFootIK.get(), leftFootWeight},
                        {rightFootIK.get(), rightFootWeight},
                        {rightHandIK.get(), rightHandWeight},
                        {leftHandIK.get(), leftHandWeight}};
  for (const Pair& p : pairs) {
    if (!p.constraint) throw MissingReference("the rider's limb IK constraints are not set");
    p.constraint->weight = ApproachRate(p.constraint->weight, p.target, 3.0f, dt);
  }
}

void ThirdPersonController::HandleInputs() {
  const Joystick& stick = *mobileController->analog;
  inputHorizontal = stick.Horizontal();
  inputVertical = stick.Vertical();
  isSprinting = IsSprinting(inputHorizontal, inputVertical);
  if (cc->isGrounded()) {
    if (animator) {
      animator->SetBool("run", inputVertical != 0.0f || inputHorizontal != 0.0f);
      animator->SetBool("sprint", isSprinting);
    }
    animator->SetBool("air", false);
    return;
  }
  // The ray starts 0.1 m up and reaches 1.9 m below the origin, so stepping off a low edge does
  // not start the air animation.
  const bool ground = Physics::Raycast(transform()->position() + Vec3(0.0f, 0.1f, 0.0f),
                                       Vec3(0.0f, -1.0f, 0.0f), 2.0f);
  animator->SetBool("air", !ground);
}

void ThirdPersonController::MoveCharacter() {
  if (!cc->enabled()) {
    if (animator) animator->SetFloat("Speed", 0.0f);
    return;
  }
  const float dt = Time::deltaTime;
  const float extra = isSprinting ? sprintAdittion : 0.0f;
  verticalVelocity -= gravity * dt;
  // On the ground the fall speed restarts at one step's worth, -0.196 m/s at 0.02 s, instead of
  // building up; the small downward push keeps the capsule in contact.
  if (cc->isGrounded()) verticalVelocity = -gravity * dt;

  // Dropping the height and normalising keeps camera pitch from slowing the walk; a vector
  // pointing straight up or down gives zero, not a division by zero.
  auto flat = [](Vec3 v) {
    v.y = 0.0f;
    const float len = glm::length(v);
    return len < 0.00001f ? Vec3(0.0f) : v / len;
  };
  const Transform* view = camera->transform();
  const Vec3 move = flat(view->forward()) * inputVertical + flat(view->right()) * inputHorizontal;
  Vec3 horizontal{0.0f};
  Transform* self = transform();
  if (glm::length(move) > 0.1f) {
    const Quat target = LookRotation(move, kUp);
    // At 0.02 s this covers a tenth of the remaining turn; the clamp stops a long step from
    // overshooting.
    self->SetRotation(Slerp(self->rotation(), target, std::clamp(rotationSpeed * dt, 0.0f, 1.0f)));
    const Vec3 f = self->forward();
    // Motion follows the body's new facing, not the stick, so the rider walks an arc while
    // turning. Past the 0.1 dead zone the speed is full, 5 or 8.5 m/s by default, however far the
    // stick is pushed.
    horizontal = Vec3(f.x, 0.0f, f.z) * (velocity + extra);
  }
  cc->Move(Vec3(horizontal.x * dt, verticalVelocity * dt, horizontal.z * dt));
  // The gait follows the speed the capsule really made, so walking into a wall stands still.
  if (animator) {
    const Vec3 made = cc->velocity();
    animator->SetFloat("Speed", glm::length(Vec2(made.x, made.z)));
  }
}

void ThirdPersonController::TrackPartVelocities() {
  const float dt = Time::deltaTime;
  if (dt <= 0.0f) return;
  for (size_t i = 0; i < rigidBodies.size(); ++i) {
    const Vec3 p = rigidBodies[i]->transform()->position();
    // World positions include the motion of a bike the rider is parented to: 0.3 m in 0.02 s gives
    // 15 m/s.
    partVelocity_[i] = (p - partLastPosition_[i]) / dt;
    partLastPosition_[i] = p;
  }
}

void ThirdPersonController::SetSpeedText(const std::string& text) {
  Text& label = *mobileController->speedoMeter;
  if (label.text != text) label.text = text;
}

void ThirdPersonController::CarDisplay() {
  // Needs no null check because EnterCar sets carIn before inCarro, and leaving clears inCarro
  // before the routine drops carIn.
  const VehicleController& car = *carIn;
  mobileController->exitCarButton->SetActive(car.speed < 1.0f);
  SetSpeedText(CarSpeedText(car.speed, car.isReversing, car.currentGear));
}

void ThirdPersonController::BikeDisplay() {
  const MotoController& bike = *motoIn;
  SetSpeedText(BikeSpeedText(bike.speed, bike.isReversing, bike.currGear));
}

}  // namespace rs
