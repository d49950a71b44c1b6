#pragma once
// The play scene's trailer: a car tows it and it carries bikes.
//
// The trailer body is a rigid body on its own wheel colliders. A car's hitch point (a direct
// child "AttachPoint" of the car body, with a trigger collider) entering the trailer's hitch
// trigger offers the hitch button; hitching joins the two bodies with a ball joint at the
// hitch points. A bike stopped near the trailer with its rider on it offers the load button,
// which parks it on the first free slot, held there by a parent constraint with its bodies
// frozen; riding a parked bike offers the unload button, which lets it go again. The support
// foot goes down when the trailer stands alone and up while it is hitched.
//
// Timing: Update is the frame step (scaled frame time): the visible wheels, the foot and the
// buttons. Hitch candidates come from the physics step's trigger events. The four buttons
// call the operations below at once (interface events, before the frame's physics steps).

#include <vector>

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class Collider;
class ConfigurableJoint;
class MotoController;
class RigidBody;
class VehicleController;
class WheelCollider;

// The motor torque (N m) on each trailer wheel while hitched: a small push that frees the
// wheels when the car pulls away from standstill (below 2 km/h with a pedal held), else none.
float TrailerPullAwayTorque(float carSpeed, float carAccelerationInput);

class Trailer : public Component {
 public:
  static inline Trailer* instance = nullptr;

  // One per play scene, never cloned.
  Trailer() = default;
  Trailer(const Trailer&) = delete;

  // ---- set by the scene ----
  Ref<Transform> attachPointTrailer;  ///< the hitch point, a direct child of the body
  Ref<Collider> hitchTrigger;         ///< the trigger the car's hitch point enters
  std::vector<Ref<WheelCollider>> wheelColliders;
  std::vector<Ref<Transform>> wheelTransforms;  ///< visible wheels, paired by index
  std::vector<Ref<Transform>> slots;  ///< on the deck, in order of use; +z the bike's heading
  Ref<Transform> foot;                ///< the support foot, or none
  float footDrop = 0.4f;              ///< m the foot goes down from its raised place
  float footRate = 10.0f;             ///< 1/s, share of the way the foot moves per second
  float loadDistance = 6.0f;          ///< m from the trailer within which a bike may load
  float loadSpeed = 1.0f;             ///< bike speed units below which a bike may load

  // ---- state ----
  std::vector<Ref<GameObject>> motosInSlot;  ///< the bike on each slot, or none
  Vec3 footOriginalPosition{0.0f};           ///< the foot's raised local position
  Ref<ConfigurableJoint> configurableJoint;  ///< the joint to the towing car while hitched
  Ref<VehicleController> carConnected;       ///< the towing car (none for a body that is not one)
  Ref<RigidBody> CarRB;                      ///< the candidate car's body
  Ref<Transform> AttachPointCar;             ///< the candidate car's hitch point

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnDestroy() override;

  // The four buttons.
  void PutMotoOnTrailer();
  void UnPutMotoOnTrailer();
  void AttachOnVeh();
  void DittachOnVeh();

  void ConnectToCar(RigidBody* carRB, Transform* attachPointCar);
  void FindNearestMoto();
  void UpdateWheelPose(WheelCollider* collider, Transform* wheel);

  bool hitched() const { return bool(configurableJoint); }
  // The slot this bike is parked on, or -1.
  int SlotOf(const GameObject* bike) const;

 private:
  // Whether a collider reaches into the hitch trigger (the trailer's other colliders report
  // their triggers too: a hitch point brushing the deck is no hitch candidate).
  bool InHitchTrigger(const Collider& other) const;
  void Unhitch();
};

}  // namespace rs
