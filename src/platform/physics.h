#pragma once
// Rigid-body physics as scene components, on Bullet.
//
// The world is a scene service (PhysicsWorld). Its PhysicsStep runs after FixedUpdate on every
// 0.02 s fixed step:
//   1. parent constraints place their objects; transforms set from code since the last step
//      teleport their bodies; kinematic bodies take their transform (or MovePosition) targets;
//   2. every dynamic body gains its queued impulses and velocity changes, then damping
//      v <- v / (1 + dt d), then the wheel colliders' suspension and tyre forces;
//   3. Bullet steps in substeps (joint springs and limits are stiff), continuous forces and
//      gravity given a substep's share at a time (bodies on wheel colliders get the whole step's
//      in 2, before the wheels), and the poses are written back to the transforms;
//   4. collision-begin and trigger enter/stay/exit go to the components of each collider's
//      object and of its body's object.
//
// Components join the world in OnEnable and leave it in OnDisable; a copy made by Instantiate
// carries the settings, never the Bullet handles. All angles in this header are degrees unless
// a name says otherwise; angular velocities are radians per second.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/not_copied.h"
#include "platform/scene.h"

namespace rs {

class PhysicsWorld;
class RigidBody;
struct PhysicsBody;
struct PhysicsShape;

inline constexpr int kDefaultLayer = 0;
inline constexpr int kIgnoreRaycastLayer = 2;  // the bikes' own colliders
inline constexpr int kCharacterLayer = 8;      // the rider's body parts
inline constexpr int kWalkerLayer = 9;         // the rider's walking capsule
inline constexpr int kCarLayer = 10;           // the cars' own colliders
inline constexpr uint32_t kAllLayers = 0xffffffffu;
inline constexpr uint32_t LayerBit(int layer) {
  return 1u << layer;
}

enum class ForceMode {
  Force,           // N (N m for torque), scaled by the step and divided by mass or inertia
  Acceleration,    // m/s^2 (rad/s^2), scaled by the step, independent of mass and inertia
  Impulse,         // N s (N m s), divided by mass or inertia
  VelocityChange,  // m/s (rad/s), as given
};

// Whether a query reports trigger colliders.
enum class QueryTriggers { Collide, Ignore };

// Freeze flags of a rigid body. Position flags are world axes, rotation flags the body's own.
enum RigidbodyConstraints : uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

// Surface friction and bounce; read on every step, so it may be changed at any time. Two
// touching colliders use the average of their values; the static pair while the contact slides
// slower than 0.1 m/s, the dynamic pair above.
struct PhysicMaterial {
  float staticFriction = 0.6f;   // [0, inf), used while the surfaces do not slide
  float dynamicFriction = 0.6f;  // [0, inf), used while they slide
  float bounciness = 0.0f;       // [0, 1]
};

// An axis-aligned box in world space.
struct Bounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};  // half the size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  bool Contains(Vec3 p) const;
};

struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;  // m from the query's origin (for a sphere cast, of the sphere's centre)
  Collider* collider = nullptr;
  RigidBody* rigidbody() const;
  Transform* transform() const;
};

struct Collision {
  Collider* collider = nullptr;      // the other collider
  RigidBody* rigidbody = nullptr;    // the other collider's body, if it has one
  GameObject* gameObject = nullptr;  // the other collider's object
  Vec3 relativeVelocity{0.0f};       // m/s, this side's velocity minus the other's at the contact
  Vec3 point{0.0f};                  // world contact point
  Vec3 normal{0.0f};                 // world contact normal, pointing towards this side
};

class RigidBody : public Component {
 public:
  RigidBody();
  RigidBody(const RigidBody& other) = default;
  ~RigidBody() override;

  float mass() const { return mass_; }  // kg
  void SetMass(float kg);

  // World velocity of the centre of mass (m/s) and angular velocity (rad/s).
  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 w);
  // World velocity of a world point carried by the body.
  Vec3 GetPointVelocity(Vec3 worldPoint) const;

  // Linear and angular damping (1/s), applied as v <- v / (1 + dt d); any value >= 0.
  float drag() const { return drag_; }
  void SetDrag(float d) { drag_ = d; }
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d) { angularDrag_ = d; }

  // Centre of mass in the body object's local space. Computed from the colliders until set;
  // setting it does not move the body.
  Vec3 centerOfMass() const { return centerOfMass_; }
  void SetCenterOfMass(Vec3 local);
  void ResetCenterOfMass();
  Vec3 worldCenterOfMass() const;

  // A kinematic body is not simulated: it follows its transform (or MovePosition/MoveRotation)
  // and pushes dynamic bodies out of its way.
  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);

  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on) { useGravity_ = on; }

  uint32_t constraints() const { return constraints_; }
  void SetConstraints(uint32_t flags);

  // rad/s; INFINITY for no limit.
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float radPerSecond) { maxAngularVelocity_ = radPerSecond; }

  // How many solver passes the joints this body is part of get (the larger of their two
  // bodies'); 0 leaves the world's. A light body between heavy ones (a swing arm between the
  // frame and its wheel) needs more to hold its joints firm. Read when the joints are made.
  int solverIterations() const { return solverIterations_; }
  void SetSolverIterations(int passes) { solverIterations_ = passes; }

  // The body's world pose as last simulated (the object's pose, not the centre of mass).
  Vec3 position() const;
  Quat rotation() const;
  // Targets for a kinematic body, reached during the next step; on a dynamic body a teleport.
  void MovePosition(Vec3 world);
  void MoveRotation(Quat world);

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsBody;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  Vec3 centerOfMass_{0.0f};
  bool centerOfMassSet_ = false;
  bool kinematic_ = false;
  bool useGravity_ = true;
  uint32_t constraints_ = kFreezeNone;
  float maxAngularVelocity_ = 7.0f;
  int solverIterations_ = 0;
  // The body in the world (owned by it) and the velocities held while there is none (or
  // before its first step). A copy moves as the original does now, with no body of its own.
  struct Motion {
    Motion() = default;
    Motion(const Motion& other);
    Motion& operator=(const Motion&) = delete;
    PhysicsBody* body = nullptr;
    Vec3 velocity{0.0f};
    Vec3 angularVelocity{0.0f};
  };
  Motion motion_;
};

class Collider : public Component {
 public:
  Collider();
  Collider(const Collider& other) = default;
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  // Read on every step.
  PhysicMaterial material;

  // The body this collider belongs to: on its object or the nearest ancestor, if any.
  RigidBody* attachedRigidbody() const;
  // World bounding box, as of the last step (or now, when outside a world).
  Bounds bounds() const;
  // True when the world point lies inside the collider's solid.
  bool ContainsPoint(Vec3 worldPoint) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  friend class PhysicsWorld;
  friend struct PhysicsBody;
  // Describes the shape the Bullet shape is built from, in the object's local space; false
  // for none.
  virtual bool MakeShape(PhysicsShape& out) const = 0;
  // Rebuilds the shape after a setting changed, if the collider is in a world.
  void Rebuild();

  bool isTrigger_ = false;
  NotCopied<PhysicsWorld*> world_;  // set while registered
  NotCopied<int, -1> slot_;         // the world's index of this collider
};

class BoxCollider : public Collider {
 public:
  Vec3 center() const { return center_; }
  Vec3 size() const { return size_; }
  void SetCenter(Vec3 c) {
    center_ = c;
    Rebuild();
  }
  void SetSize(Vec3 s) {
    size_ = s;
    Rebuild();
  }

 protected:
  bool MakeShape(PhysicsShape& out) const override;

 private:
  Vec3 center_{0.0f};
  Vec3 size_{1.0f};
};

class SphereCollider : public Collider {
 public:
  Vec3 center() const { return center_; }
  float radius() const { return radius_; }
  void SetCenter(Vec3 c) {
    center_ = c;
    Rebuild();
  }
  void SetRadius(float r) {
    radius_ = r;
    Rebuild();
  }

 protected:
  bool MakeShape(PhysicsShape& out) const override;

 private:
  Vec3 center_{0.0f};
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  Vec3 center() const { return center_; }
  float radius() const { return radius_; }
  float height() const { return height_; }      // end to end, caps included
  int direction() const { return direction_; }  // 0 = x, 1 = y, 2 = z
  void SetCenter(Vec3 c) {
    center_ = c;
    Rebuild();
  }
  void SetRadius(float r) {
    radius_ = r;
    Rebuild();
  }
  void SetHeight(float h) {
    height_ = h;
    Rebuild();
  }
  void SetDirection(int axis) {
    direction_ = axis;
    Rebuild();
  }

 protected:
  bool MakeShape(PhysicsShape& out) const override;

 private:
  Vec3 center_{0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

// Triangles for a MeshCollider, shared by every collider (and clone) that uses them.
struct MeshData {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
};

// A static triangle mesh; on an object with a dynamic body it is left out (with a log line).
class MeshCollider : public Collider {
 public:
  std::shared_ptr<const MeshData> mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const MeshData> mesh) {
    mesh_ = std::move(mesh);
    Rebuild();
  }

 protected:
  bool MakeShape(PhysicsShape& out) const override;

 private:
  std::shared_ptr<const MeshData> mesh_;
};

// ---- joints ----

enum class JointMotion { Locked, Limited, Free };

struct SoftJointLimit {
  float limit = 0.0f;            // m for linear, degrees for angular
  float bounciness = 0.0f;       // [0, 1]
  float contactDistance = 0.0f;  // m (degrees); kept for the scene's data
};

struct SoftJointLimitSpring {
  float spring = 0.0f;  // N/m; 0 makes the limit hard
  float damper = 0.0f;  // N s/m
};

struct JointDrive {
  float positionSpring = 0.0f;  // N/m (N m/rad)
  float positionDamper = 0.0f;  // N s/m (N m s/rad)
  float maximumForce = INFINITY;
};

// A six-axis joint from this object's body to a connected body (or the world). The joint's
// frame: x along `axis`, y along `secondaryAxis`, z = x cross y, at `anchor`. Settings take
// effect at the next step. Locks and hard limits are Bullet's; a soft linear limit and the two
// positional drives are implicit springs solved every substep, stable at any stiffness.
class ConfigurableJoint : public Component {
 public:
  ConfigurableJoint();
  ConfigurableJoint(const ConfigurableJoint& other) = default;
  ~ConfigurableJoint() override;

  Ref<RigidBody> connectedBody;          // none: the world
  Vec3 axis{1.0f, 0.0f, 0.0f};           // local to this object
  Vec3 secondaryAxis{0.0f, 1.0f, 0.0f};  // local to this object
  Vec3 anchor{0.0f};                     // local to this object
  // Local to the connected body (world when none); computed from the anchor at creation while
  // autoConfigureConnectedAnchor is on.
  Vec3 connectedAnchor{0.0f};
  bool autoConfigureConnectedAnchor = true;

  JointMotion xMotion = JointMotion::Free, yMotion = JointMotion::Free, zMotion = JointMotion::Free;
  JointMotion angularXMotion = JointMotion::Free, angularYMotion = JointMotion::Free,
              angularZMotion = JointMotion::Free;

  SoftJointLimit linearLimit;  // for every limited linear axis, +-limit
  SoftJointLimitSpring linearLimitSpring;
  SoftJointLimit lowAngularXLimit, highAngularXLimit, angularYLimit, angularZLimit;

  JointDrive yDrive;         // pulls the y offset towards targetPosition.y
  JointDrive angularXDrive;  // pulls the x angle towards targetRotation's
  Vec3 targetPosition{0.0f};
  Quat targetRotation = kIdentity;

  // Applies changed settings at once (otherwise at the next step).
  void Apply();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnCloned(const CloneMap& map) override;

 private:
  friend class PhysicsWorld;
  struct Handle;
  NotCopied<Handle*> handle_;  // owned by the world
};

// ---- wheels ----

// Tyre grip against slip (slip in m/s for forward, as a ratio for sideways).
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;  // multiplies the whole curve (the grip coefficient)
  float Evaluate(float slip) const;
};

struct JointSpring {
  float spring = 35000.0f;      // N/m
  float damper = 4500.0f;       // N s/m
  float targetPosition = 0.5f;  // [0, 1] of the suspension's travel, 0 fully extended
};

struct WheelHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  Vec3 forwardDir{0.0f};
  Vec3 sidewaysDir{0.0f};
  float force = 0.0f;         // N, suspension force along the normal
  float forwardSlip = 0.0f;   // m/s, wheel surface speed minus ground speed
  float sidewaysSlip = 0.0f;  // m/s, sideways ground speed
  Collider* collider = nullptr;
};

// A ray-cast wheel: a suspension along the object's down axis, a tyre with forward and
// sideways grip, motor and brake torque and steering, acting on the attached body. It keeps its
// own spin. The ray ignores the body's own colliders.
class WheelCollider : public Component {
 public:
  WheelCollider();
  WheelCollider(const WheelCollider& other) = default;
  ~WheelCollider() override;

  float mass = 20.0f;                  // kg, of the wheel (its spin inertia is m r^2 / 2)
  float radius = 0.35f;                // m
  float wheelDampingRate = 0.25f;      // N m s/rad, slows a free-spinning wheel
  float suspensionDistance = 0.3f;     // m of travel
  float forceAppPointDistance = 0.0f;  // m above the wheel's lowest point where forces act
  Vec3 center{0.0f};                   // local to this object
  JointSpring suspensionSpring;
  WheelFrictionCurve forwardFriction;
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  float motorTorque = 0.0f;  // N m, positive drives forward
  float brakeTorque = 0.0f;  // N m, >= 0
  float steerAngle = 0.0f;   // degrees about the object's up axis, positive turns right
  // One grip for both directions (a car's tyre): the forward and sideways forces together stay
  // within the ellipse of the two limits, and both limits fall off with the combined slip, so
  // a tyre that spins or slides also holds less across. Off, the two rows are limited apart.
  bool combinedFriction = false;

  bool isGrounded() const { return run_->grounded; }
  // False when the wheel does not touch the ground.
  bool GetGroundHit(WheelHit& hit) const;
  // The wheel's centre (with the suspension's travel) and rotation (steer and spin).
  void GetWorldPose(Vec3& position, Quat& rotation) const;
  float rpm() const { return run_->rpm; }
  RigidBody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend struct WheelSolver;
  // What the wheel is doing; a copy starts out of any world, off the ground and not spinning.
  struct Running {
    PhysicsWorld* world = nullptr;
    bool grounded = false;
    float compression = 0.0f;      // m of the travel used, 0 fully extended
    bool measured = false;         // compression is a step's own, not the starting value
    float spinAngle = 0.0f;        // degrees
    float angularVelocity = 0.0f;  // rad/s
    float rpm = 0.0f;
    WheelHit hit;
  };
  NotCopied<Running> run_;
};

// ---- character ----

enum CollisionFlags : uint32_t {
  kCollidedNone = 0,
  kCollidedSides = 1,
  kCollidedAbove = 2,
  kCollidedBelow = 4,
};

// A kinematic upright capsule moved by Move with collide-and-slide: it slides along walls,
// climbs steps up to stepOffset, walks slopes up to slopeLimit and sticks to the ground
// walking down. Disabling the component takes the capsule out of the world.
class CharacterMover : public Collider {
 public:
  float radius = 0.3f;
  float height = 1.8f;            // end to end
  Vec3 center{0.0f, 0.9f, 0.0f};  // local to this object
  float stepOffset = 0.3f;        // m
  float slopeLimit = 45.0f;       // degrees
  float skinWidth = 0.02f;        // m kept between the capsule and what it touches
  uint32_t collisionMask = kAllLayers & ~LayerBit(kIgnoreRaycastLayer);

  // Moves by delta (m, world) at once; returns CollisionFlags.
  uint32_t Move(Vec3 delta);
  bool isGrounded() const { return grounded_; }
  // m/s of the last Move over the fixed step (or the frame time it was called in).
  Vec3 velocity() const { return velocity_; }
  uint32_t collisionFlags() const { return flags_; }

 protected:
  bool MakeShape(PhysicsShape& out) const override;

 private:
  bool grounded_ = false;
  uint32_t flags_ = kCollidedNone;
  Vec3 velocity_{0.0f};
};

// ---- parent constraint ----

// Holds this object at a pose relative to one source object, blended by weight. Applied before
// every physics step (so the kinematic bodies it carries move with the step) and every frame
// before animation.
class ParentConstraint : public Component {
 public:
  ParentConstraint();
  ParentConstraint(const ParentConstraint& other) = default;
  ~ParentConstraint() override;

  struct Source {
    Ref<GameObject> object;
    float weight = 1.0f;
  };
  // Replaces the source (only one is supported); the offsets start at zero.
  void SetSource(GameObject* object, float weight = 1.0f);
  const Source& source() const { return source_; }
  int sourceCount() const { return source_.object ? 1 : 0; }

  // Offsets in the source's space; rotation offset in Euler degrees.
  Vec3 GetTranslationOffset(int index = 0) const;
  void SetTranslationOffset(int index, Vec3 offset);
  Vec3 GetRotationOffset(int index = 0) const;
  void SetRotationOffset(int index, Vec3 degrees);

  float weight = 1.0f;  // [0, 1] blend from the rest pose to the constrained one
  bool constraintActive = true;
  bool locked = true;  // offsets stay as set; an unlocked constraint does not move the object
  Vec3 translationAtRest{0.0f};  // local pose used at weight 0
  Vec3 rotationAtRest{0.0f};

  // Places the object now.
  void Apply();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  Source source_;
  Vec3 translationOffset_{0.0f};
  Vec3 rotationOffset_{0.0f};
  NotCopied<PhysicsWorld*> world_;
};

// ---- queries and world settings ----

namespace Physics {

// The physics engine this build runs on, as "bullet VERSION/BITS" (its version and the width
// of its scalars): what a kept ride must have been played on to replay the same.
std::string EngineBuild();

inline const Vec3 kEarthGravity{0.0f, -9.81f, 0.0f};  // m/s^2
// World gravity, read at every step; every scene load sets it back to kEarthGravity.
inline Vec3 gravity = kEarthGravity;

// The layer matrix: whether colliders on layers a and b collide and trigger each other.
// Every scene load starts it with every layer touching every other.
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);
void ResetLayerCollisions();

// Queries on the active scene's world. They hit triggers unless told not to, and never report a
// collider that contains the query's origin. dir need not be normalised.
bool Raycast(Vec3 origin, Vec3 dir, RaycastHit& hit, float maxDistance = INFINITY,
             uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
bool Raycast(Vec3 origin, Vec3 dir, float maxDistance = INFINITY, uint32_t layerMask = kAllLayers,
             QueryTriggers triggers = QueryTriggers::Collide);
bool SphereCast(Vec3 origin, float radius, Vec3 dir, RaycastHit& hit, float maxDistance = INFINITY,
                uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide);
// A sphere overlap does report a collider its centre lies in (the containment rule is for casts).
// Into a caller's buffer, without allocating; returns how many were written (at most capacity).
int OverlapSphereNonAlloc(Vec3 center, float radius, Collider** results, int capacity,
                          uint32_t layerMask = kAllLayers,
                          QueryTriggers triggers = QueryTriggers::Collide);

}  // namespace Physics

// The scene's Bullet world. Made on first use by scene.GetService<PhysicsWorld>().
class PhysicsWorld : public Scene::Service {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  // Internal substeps per fixed step (joints and contacts are solved at this finer rate).
  int substeps() const { return substeps_; }
  void SetSubsteps(int n);

  void PhysicsStep(float dt) override;
  void Animate() override;

  bool Raycast(Vec3 origin, Vec3 dir, RaycastHit& hit, float maxDistance, uint32_t layerMask,
               QueryTriggers triggers) const;
  bool SphereCast(Vec3 origin, float radius, Vec3 dir, RaycastHit& hit, float maxDistance,
                  uint32_t layerMask, QueryTriggers triggers) const;
  int OverlapSphere(Vec3 center, float radius, Collider** results, int capacity, uint32_t layerMask,
                    QueryTriggers triggers) const;

  // Implementation state (Bullet objects, registries); see platform/physics/world_state.h.
  struct State;
  State& state() { return *state_; }

 private:
  Scene& scene_;
  int substeps_ = 4;
  std::unique_ptr<State> state_;
};

}  // namespace rs
