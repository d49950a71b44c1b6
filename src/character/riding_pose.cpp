// The riding pose: the lean, the pull-back and push-forward, the throttle hand and the tricks
// in each riding step; the tricks' left foot and left hand in the IK pass.

#include "bike/moto_controller.h"
#include "character/rider_rules.h"
#include "character/third_person_controller.h"
#include "controls/mobile_controller.h"
#include "platform/animation.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui/joystick.h"

namespace rs {

// Needs motoIn, mobileController and its analog stick set, as all three are dereferenced at the
// top. The smoothed values live in the animator: each step reads a parameter back, moves it
// towards its target and writes it.
void ThirdPersonController::RidingPose() {
  const float dt = Time::deltaTime;
  const MotoController& bike = *motoIn;
  const MobileController& controls = *mobileController;
  const Joystick& stick = *controls.analog;

  float leanTarget;
  if (bike.isOnWheelie) {
    // On a wheelie the lean follows the bike's own steering axis with its sign turned, and the
    // stick, arrows and keys are not read for it.
    leanTarget = -bike.steerAxis;
  } else {
    const float steering = controls.IsOnArrows
                               ? float(controls.left->buttonPressed + controls.right->buttonPressed)
                               : stick.Horizontal();
    // The keys' axis; a pad steers through the stick or the arrow buttons it holds.
    leanTarget = steering + Input::GetKeyAxis("Horizontal");
  }
  animator->SetFloat("Horizontal",
                     ApproachRate(animator->GetFloat("Horizontal"), leanTarget, 5.0f, dt));

  // The magnitude, since GrauForceTarget fades the lean back between 15 and 90 degrees and would
  // miss a negative angle.
  wheelieInclination = std::abs(bike.wheelieInclination);
  const float grau =
      GrauForceTarget(stick.Vertical(), bike.puxando, bike.inputs.rawCustomAccelerationAxis,
                      wheelieInclination, bike.speed);
  animator->SetFloat("GrauForce", ApproachRate(animator->GetFloat("GrauForce"), grau, 7.0f, dt));
  animator->SetBool("inWheelie", bike.isOnWheelie);
  HandleHandAcceletation();
  HandleManobra();
}

void ThirdPersonController::HandleHandAcceletation() {
  ParentConstraint* grip = rightHandParentConstraint.get();
  if (!grip) return;
  // The constraint's source 0 holds the state between steps, so the twist goes on from where the
  // last step left it.
  const HandOffsets now{grip->GetTranslationOffset(0), grip->GetRotationOffset(0)};
  const HandOffsets next = ThrottleHandStep(now, mobileController->forward->buttonPressed > 0,
                                            {startPosOffset, startRotOffset}, Time::deltaTime);
  grip->SetTranslationOffset(0, next.position);
  grip->SetRotationOffset(0, next.rotation);
}

void ThirdPersonController::HandleManobra() {
  const float dt = Time::deltaTime;
  float m = ApproachRate(animator->GetFloat("Manobra"), float(atualManobra), 3.5f, dt);
  // Each step closes only a share of the gap, so the value would creep towards the trick's number;
  // the last 0.05 is jumped to land on it exactly.
  if (std::abs(m - float(atualManobra)) <= 0.05f) m = float(atualManobra);
  animator->SetFloat("Manobra", m);
  const MotoController& bike = *motoIn;
  // 0 means no trick, so entry 0 of manobraList is not read here; at() throws for a number past
  // the list's end.
  if (atualManobra > 0 && bike.isOnWheelie) {
    const Manobra& trick = manobraList.at(size_t(atualManobra));
    leftFootWeight = trick.canLFoot ? 1.0f : 0.0f;
    rightFootWeight = trick.canRFoot ? 1.0f : 0.0f;
    rightHandWeight = trick.canRHand ? 1.0f : 0.0f;
    leftHandWeight = trick.canLHand ? 1.0f : 0.0f;
    return;
  }
  // Below 2 speed units the left foot's weight drops to 0, while the other three limbs keep
  // theirs.
  leftFootWeight = bike.speed < 2.0f ? 0.0f : 1.0f;
  rightFootWeight = rightHandWeight = leftHandWeight = 1.0f;
}

// Only stores the number; HandleManobra and OnAnimatorIK act on it when they next run.
void ThirdPersonController::SetManobra(int idManobra) {
  atualManobra = idManobra;
}

namespace {
// Looks along the rider's forward laid onto the surface, with the surface's normal as up.
Quat OnSurface(Vec3 forward, Vec3 normal) {
  if (glm::length(normal) <= 0.0f) return LookRotation(forward, kUp);
  // Takes away the part of forward along the unit normal: (0, 0, 1) on a normal of (0, 0.6, 0.8)
  // gives (0, -0.48, 0.36), at right angles to it.
  const Vec3 along = forward - normal * glm::dot(forward, normal);
  return LookRotation(along, normal);
}
}  // namespace

// Both outcomes of each test write the weights, so a limb that reached out in one pass is let go
// in the next when its ray misses or the trick ends.
void ThirdPersonController::OnAnimatorIK(int) {
  Animator* a = animator.get();
  if (!a || !a->enabled()) return;
  auto off = [a](AvatarIKGoal goal) {
    a->SetIKPositionWeight(goal, 0.0f);
    a->SetIKRotationWeight(goal, 0.0f);
  };
  const bool trick = atualManobra > 0 && motoIn && motoIn->isOnWheelie;
  if (!trick) {
    off(AvatarIKGoal::LeftHand);
    off(AvatarIKGoal::LeftFoot);
    return;
  }
  const Manobra& m = manobraList.at(size_t(atualManobra));
  const Vec3 forward = transform()->forward();
  RaycastHit hit;
  if (m.ikLeftFoot &&
      Physics::Raycast(footPoos->position(), Vec3(0.0f, -1.0f, 0.0f), hit, 0.3f, RayMask)) {
    a->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1.0f);
    a->SetIKRotationWeight(AvatarIKGoal::LeftFoot, 1.0f);
    a->SetIKPosition(AvatarIKGoal::LeftFoot, hit.point + Vec3(0.0f, 0.1f, 0.0f));
    a->SetIKRotation(AvatarIKGoal::LeftFoot, OnSurface(forward, hit.normal));
  } else {
    off(AvatarIKGoal::LeftFoot);
  }
  // The flag is tested first, so a trick without it casts no ray; hit is shared with the foot's
  // ray and is read only after this one succeeds.
  if (m.ikLeftHand && Physics::Raycast(leftHandPos->position(), kForward, hit, 1.0f, RayMask)) {
    a->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.0f);
    a->SetIKRotationWeight(AvatarIKGoal::LeftHand, 1.0f);
    a->SetIKPosition(AvatarIKGoal::LeftHand, hit.point);
    a->SetIKRotation(AvatarIKGoal::LeftHand, OnSurface(forward, hit.normal));
  } else {
    off(AvatarIKGoal::LeftHand);
  }
}

}  // namespace rs
