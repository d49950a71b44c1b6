#pragma once
// The player's character: walks and sprints on foot, finds bikes and cars near enough to board,
// gets on and off them, keeps its riding pose and limb targets in step with the bike, falls as
// a ragdoll after a crash and gets up again. It also keeps the speedometer text and the enter,
// exit and get-up buttons of the touch controls up to date.
//
// Timing: FixedUpdate is the physics step (scaled, 0.02 s): the limb-weight blend, then exactly
// one of ragdoll (nothing more), car, riding or walking. The boarding, leaving and fall routines
// count scaled frame time. OnAnimatorIK runs in the frame's animation step.
//
// The body's parts (the ragdoll) are the rigid bodies below this object; they are kinematic while
// animated. Going limp hands each part the velocity it was moving at, so a rider thrown off a
// bike flies on at the bike's speed.

#include <cstdint>
#include <vector>

#include "character/manobra.h"
#include "core/math.h"
#include "core/routine.h"
#include "platform/scene.h"

namespace rs {

class Animator;
class BikeCamera;
class CapsuleCollider;
class CharacterMover;
class MobileController;
class MotoController;
class ParentConstraint;
class RigBuilder;
class Rig;
class RigidBody;
class TwoBoneIKConstraint;
class VehicleController;

class ThirdPersonController : public Component {
 public:
  static inline ThirdPersonController* instance = nullptr;

  // One per play scene, never cloned.
  ThirdPersonController() = default;
  ThirdPersonController(const ThirdPersonController&) = delete;

  // ---- tuning and references set by the scene ----
  float velocity = 5.0f;          // m/s on foot
  float sprintAdittion = 3.5f;    // m/s added while sprinting
  float rotationSpeed = 5.0f;     // 1/s, fraction of the turn towards the motion per second
  float gravity = 9.8f;           // m/s^2 on foot
  Ref<BikeCamera> camera;         // the play camera; its axes are the walking frame
  Ref<GameObject> bag;            // the delivery bag on the back
  Ref<Transform> FirstVisionPos;  // eye point of the first-person view
  std::vector<Ref<GameObject>> NoOnFirstVision;  // hidden in the first-person view
  Ref<TwoBoneIKConstraint> leftHandIK, rightHandIK, leftFootIK, rightFootIK;
  std::vector<Manobra> manobraList;  // trick table by id; entry 0 is "no trick"
  uint32_t RayMask = 0xffffffffu;    // layers the trick rays hit
  Ref<Transform> footPoos;           // origin of the left-foot trick ray
  Ref<Transform> leftHandPos;        // origin of the left-hand trick ray

  // ---- state ----
  bool inMoto = false;   // seated on a bike and riding it
  bool inCarro = false;  // in a car, from the start of boarding to the start of leaving
  bool isSprinting = false;
  bool ragdolled = false;
  float inputHorizontal = 0.0f, inputVertical = 0.0f;  // the stick, -1..1
  float verticalVelocity = 0.0f;                       // m/s on foot
  Ref<Animator> animator;
  Ref<RigBuilder> rigBuilder;
  Ref<Rig> rig;
  Ref<CharacterMover> cc;
  Ref<MobileController> mobileController;
  Ref<MotoController> nearestMoto, motoIn;
  Ref<VehicleController> nearestCar, carIn;
  // Target weights [0, 1] the limb constraints blend towards at 3 per second.
  float leftFootWeight = 0.0f, rightFootWeight = 0.0f, rightHandWeight = 0.0f,
        leftHandWeight = 0.0f;
  Ref<ParentConstraint> rightHandParentConstraint;  // on the right grip: the throttle twist
  Vec3 startPosOffset{0.0f};                        // m, its translation offset when found
  Vec3 startRotOffset{0.0f};                        // degrees, its rotation offset
  int atualManobra = 0;                             // current trick id, 0 none
  std::vector<CapsuleCollider*> colliders;          // the body's capsules
  std::vector<RigidBody*> rigidBodies;              // the ragdoll's parts
  int ragdolledTimes = 0;                           // falls since the last advertisement
  float wheelieInclination = 0.0f;                  // degrees, |the ridden bike's wheelie angle|

  // ---- life cycle ----
  void OnEnable() override;  // sets instance
  void Start() override;     // creation: finds its parts and stands in the animated state
  void FixedUpdate() override;
  void OnAnimatorIK(int layer) override;
  void OnDestroy() override;

  // ---- walking (third_person_controller.cpp) ----
  void UpdateIKWeights();
  void HandleInputs();
  void MoveCharacter();

  // ---- vehicles (vehicle_transitions.cpp) ----
  void VerifyNearestMoto();
  void VerifyNearestCar();
  void EnterBike();
  void ExitBike();
  void EnterCar();
  void ExitCar();
  void SetIKTargets(Transform* leftHandTarget, Transform* rightHandTarget,
                    Transform* leftFootTarget, Transform* rightFootTarget, Transform* leftHint,
                    Transform* rightHint);
  void SetIKLeftHand();
  void SetIKRightHand();
  // Seats the rider on a bike at once, as boarding ends: for a scene that starts with the
  // rider riding (tests, the demo).
  void SeatOnBike(MotoController& bike);
  // The active bike nearest to the rider, or none (a scan of the scene).
  MotoController* ClosestBike() const;
  Routine EnterBikeEnum();
  Routine ExitBikeEnum();
  Routine EnterCarEnum();
  Routine ExitCarEnum();

  // ---- falling (ragdoll.cpp) ----
  void ActiveRagdollOnColision();
  void EnableRagdoll();
  void DisableRagdoll();
  void DisableRagdollButton();
  Routine RagdollTimer();
  // s: how long the rider waits for the fourth fall's advertisement before getting up anyway.
  float adGiveUpSeconds = 20.0f;

  // ---- riding (riding_pose.cpp) ----
  void RidingPose();
  void HandleHandAcceletation();
  void HandleManobra();
  void SetManobra(int idManobra);

 private:
  void TakeBike(MotoController& bike);
  void HoldOnToBike();
  void CarDisplay();
  void BikeDisplay();
  void SetSpeedText(const std::string& text);
  void TrackPartVelocities();
  Routine WaitForRagdolledAd();
  bool created_ = false;
  bool waitingForAd_ = false;
  std::vector<Vec3> partLastPosition_;  // per rigid body, at the last physics step
  std::vector<Vec3> partVelocity_;      // m/s over the last physics step
};

}  // namespace rs
