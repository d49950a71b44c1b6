#pragma once
// What the physics world keeps behind the public components: the Bullet world, one record per
// collider and per rigid body, the joints, and the contact pairs of the last step.
//
// Layout of the Bullet objects:
//  - a RigidBody is one btRigidBody whose shape is a compound (no AABB tree, so queries and
//    contacts never allocate) of its solid colliders, in the frame of its centre of mass;
//  - a collider with no body is a static btCollisionObject of its own;
//  - a trigger is always an object of its own (no contact response); one that belongs to a body
//    follows the body on every substep;
//  - a character mover is a kinematic capsule object of its own.
// Every Bullet object's user pointer is the ObjectTag of its record.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics.h"

namespace rs {

struct PhysicsShape {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  Vec3 center{0.0f};
  Vec3 size{1.0f};  // box, full size
  float radius = 0.5f;
  float height = 2.0f;  // capsule, end to end
  int direction = 1;
  std::shared_ptr<const MeshData> mesh;
};

struct ObjectTag {
  PhysicsWorld::State* state = nullptr;
  PhysicsBody* body = nullptr;  // the rigid body this object is or follows
  int slot = -1;                // the collider of an object of its own; -1 for a body compound
  uint32_t layerBits = 0;       // the layers of its colliders
  bool trigger = false;
  bool mover = false;
};

// Bullet's shape for one collider, with its object's scale baked in.
struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> triangles;
  std::unique_ptr<btTriangleInfoMap> edges;  // a mesh's inner edges, for smooth contacts
  std::vector<btVector3> vertices;
  std::vector<int> indices;
  btTransform offset = btTransform::getIdentity();  // the shape's centre in its object's frame
  float volume = 0.0f;                              // m^3, for the automatic centre of mass
};

struct ColliderSlot {
  Collider* collider = nullptr;  // null while the slot is free
  uint32_t generation = 0;       // changes whenever the slot is taken or freed
  PhysicsBody* body = nullptr;   // the body it is part of (solid) or follows (trigger)
  int child = -1;                // index in the body's compound, -1 when it has its own object
  BuiltShape built;
  bool hasShape = false;
  std::unique_ptr<btCollisionObject> object;  // its own object (static, trigger, mover)
  ObjectTag tag;
  // Pose relative to the body's object (children of a body), or world pose (static).
  Vec3 relPos{0.0f};
  Quat relRot = kIdentity;
  int layer = 0;
  bool dirty = false;  // waiting to be (re)attached
  bool inWorld = false;
};

struct JointRecord;

struct PhysicsBody {
  RigidBody* rb = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  ObjectTag tag;
  std::vector<int> children;  // collider slot of each compound child
  std::vector<int> triggers;  // trigger slots that follow the body
  std::vector<JointRecord*> joints;
  Vec3 com{0.0f};  // the centre of mass the compound is built around (object space, scaled)
  Vec3 lastPos{0.0f};
  Quat lastRot = kIdentity;
  int depth = 0;
  bool kinematic = false;  // as Bullet has it
  int wheelCount = 0;      // wheel colliders acting on it this step
  bool inWorld = false;
  bool massDirty = true;
  // Queued since the last step.
  Vec3 force{0.0f}, accel{0.0f}, impulse{0.0f}, velChange{0.0f};
  Vec3 torque{0.0f}, angAccel{0.0f}, angImpulse{0.0f}, angVelChange{0.0f};
  // Continuous pushes of this step, given a substep at a time (bodies without wheels).
  Vec3 contAccel{0.0f}, contTorque{0.0f}, contAngAccel{0.0f};
  bool hasMovePos = false, hasMoveRot = false;
  Vec3 movePos{0.0f};
  Quat moveRot = kIdentity;
  // Kinematic motion over the substeps of a step.
  btTransform kinFrom, kinTo;
  bool kinMoving = false;
  // Velocities before the current substep, for the relative velocity of new contacts.
  btVector3 preLin{0, 0, 0}, preAng{0, 0, 0}, preCom{0, 0, 0};
};

struct JointRecord {
  ConfigurableJoint* joint = nullptr;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  PhysicsBody* a = nullptr;
  PhysicsBody* b = nullptr;
  Quat relRot = kIdentity;  // the joint frame in the connected body's space (world if none)
  bool warned = false;
};

struct ConfigurableJoint::Handle : JointRecord {};

struct PairRecord {
  uint64_t key = 0;  // lower slot in the high half
  bool trigger = false;
  Vec3 relVel{0.0f};  // of the lower slot's side minus the other's
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // towards the lower slot's side
};

struct PhysicsEvent {
  enum class Kind { CollisionEnter, TriggerEnter, TriggerStay, TriggerExit };
  Kind kind;
  int slotA, slotB;
  uint32_t genA, genB;
  Vec3 relVel, point, normal;  // A's side
};

struct PhysicsWorld::State {
  explicit State(Scene& scene);
  ~State();

  Scene& scene;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> filter;

  std::vector<std::unique_ptr<ColliderSlot>> slots;
  std::vector<int> freeSlots;
  std::vector<int> dirtySlots;
  std::vector<std::unique_ptr<PhysicsBody>> bodies;  // sorted by depth for the write-back
  std::vector<JointRecord*> joints;
  std::vector<WheelCollider*> wheels;
  std::vector<ParentConstraint*> parentConstraints;
  std::vector<CharacterMover*> movers;

  std::vector<PairRecord> pairs, previousPairs;
  std::vector<PhysicsEvent> events;
  std::vector<const btDbvtNode*> overlapStack;
  btAlignedObjectArray<const btDbvtNode*> dbvtStack;
  btSphereShape querySphere{0.5f};
  btCollisionObject queryObject;
  bool stepping = false;
  float substep = 0.005f;     // s, Bullet's step within the fixed step
  uint32_t layerVersion = 0;  // of the layer matrix the broadphase pairs were filtered with

  // Registration.
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void MarkDirty(int slot);
  void AddBody(RigidBody* rb);
  void RemoveBody(RigidBody* rb);
  void AddJoint(ConfigurableJoint* j);
  void RemoveJoint(ConfigurableJoint* j);

  // Brings Bullet up to date with the components: attachments, shapes, masses, joints.
  void Flush();
  void Detach(int slot);
  void Attach(int slot);
  bool BuildShape(ColliderSlot& s);
  void UpdateMass(PhysicsBody& b);
  void SetCom(PhysicsBody& b, Vec3 com);
  void RefreshCompoundBits(PhysicsBody& b);
  void ReaddObject(btCollisionObject* o, bool rigid);
  void SetBodyKinematic(PhysicsBody& b, bool kinematic);
  // After the layer matrix changed: every moving object gets its pairs filtered again.
  void RefilterPairs();
  void CreateJoint(JointRecord& j);
  void DestroyJoint(JointRecord& j);
  void ApplyJointFrames(JointRecord& j);
  void ApplyJointSettings(JointRecord& j, float substep);
  // Soft linear limits and the positional drives, as implicit springs, every substep.
  void JointSprings(JointRecord& j, float substep);

  // Stepping.
  void Step(float dt, int substeps);
  void SyncFromTransforms();
  void ApplyForces(float dt);
  void PreSubstep(int k, int n);
  void PostSubstep();
  void ClampAngular(PhysicsBody& b);
  void WriteBack();
  void CollectPairs();
  void BuildEvents();
  void DeliverEvents();

  // Lookups.
  static PhysicsBody* BodyOf(const RigidBody* rb) { return rb ? rb->motion_.body : nullptr; }
  Collider* ColliderOf(const btCollisionObject* o, int childIndex, int* slotOut = nullptr) const;
  btTransform ObjectFrame(const PhysicsBody& b) const;  // the body object's pose (unscaled)
  bool LayersTouch(uint32_t a, uint32_t b) const;
};

// Conversions.
inline btVector3 ToBt(Vec3 v) {
  return btVector3(v.x, v.y, v.z);
}
inline Vec3 FromBt(const btVector3& v) {
  return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat FromBt(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(Vec3 p, const Quat& q) {
  return btTransform(ToBt(q), ToBt(p));
}

// The mask of layers each layer touches (the layer matrix), and a count of its changes.
uint32_t LayerCollisionMask(int layer);
uint32_t LayerMatrixVersion();

PhysicsWorld* WorldOf(const Component* c);

// The world pose of a registered collider's Bullet shape, and whether a point is inside it.
bool ShapeWorldTransform(const ColliderSlot& s, btTransform& out);
bool ShapeContains(const ColliderSlot& s, const btVector3& p);

}  // namespace rs
