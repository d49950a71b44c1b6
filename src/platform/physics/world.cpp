// The physics world: registration of the components with Bullet, the fixed step and its events.

#include <algorithm>
#include <cmath>
#include <string>

#include "core/log.h"
#include "platform/physics.h"
#include "platform/physics/world_state.h"

namespace rs {

// Mirrors the scene's colliders, rigid bodies and joints into Bullet objects, advances them by one
// step cut into substeps, and turns the contacts found into calls on the components. Each collider
// holds a numbered slot; the tag behind a Bullet object's user pointer leads back to that slot or
// to its body. Changes are only marked as dirty and take effect in Flush, which has to run before
// poses are synced and forces applied. Contacts gather in a list of slot pairs over the substeps,
// and comparing it with the last step's list gives the events. Handlers run last, once poses are
// written back.
void SolveWheels(PhysicsWorld::State& st, float dt);  // wheel.cpp
bool BulletMemoryRecycled();                          // bullet_memory.cpp

namespace {

// Contacts closer than this count as touching for collision-begin (Bullet keeps points a little
// apart, up to its breaking threshold); triggers need a real overlap.
constexpr float kTouchDistance = 0.01f;
// A kinematic body set from code further than this in one step is put there, not moved
// there (100 m/s at the fixed step).
constexpr float kTeleportDistance = 2.0f;
// Relative sliding speed (m/s) above which the dynamic friction applies.
constexpr float kSlidingSpeed = 0.1f;

// The pointer leads to a tag stored inside a PhysicsBody or ColliderSlot. Both records are
// allocated one by one through unique_ptr, so the address holds when the bodies or slots vector
// grows.
ObjectTag* TagOf(const btCollisionObject* o) {
  return o ? static_cast<ObjectTag*>(o->getUserPointer()) : nullptr;
}

// Accepted pairs stay in Bullet's cache for as long as the boxes overlap, so changing a tag's
// layer bits is not enough by itself: ReaddObject has to make the broadphase ask again.
struct LayerFilter : btOverlapFilterCallback {
  const PhysicsWorld::State* st = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const ObjectTag* t0 = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ObjectTag* t1 = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!t0 || !t1) return false;
    if (t0->body && t0->body == t1->body) return false;  // a body's own colliders
    // A tag has a body both for the body's own compound and for a trigger hanging from it, so a
    // trigger on a rigid body counts as moving.
    const bool moving0 = t0->body || t0->mover, moving1 = t1->body || t1->mover;
    if (!moving0 && !moving1) return false;  // static against static
    if (!t0->trigger && !t1->trigger) {
      // Attach gives a slot number only to objects of their own; a negative slot means the tag
      // belongs to a body's compound.
      const bool dyn0 = t0->body && t0->slot < 0 && !t0->body->kinematic;
      const bool dyn1 = t1->body && t1->slot < 0 && !t1->body->kinematic;
      // Two kinematic bodies, or a mover and a static collider, get no pair; a mover and a dynamic
      // body do.
      if (!dyn0 && !dyn1) return false;  // solids need a dynamic side
    }
    // Bodies joined by a joint never touch: no pair for the broadphase to keep.
    if (t0->body && t1->body && t0->slot < 0 && t1->slot < 0)
      for (const JointRecord* j : t0->body->joints)
        if ((j->a == t0->body && j->b == t1->body) || (j->b == t0->body && j->a == t1->body))
          return false;
    // A compound carries the layers of all its children at once, so this test can pass for a body
    // of which only one child may touch the other side. CollectPairs tests again by collider.
    return st->LayersTouch(t0->layerBits, t1->layerBits);
  }
};

const PhysicMaterial* MaterialOf(const btCollisionObject* o, int index) {
  const ObjectTag* t = TagOf(o);
  if (!t || !t->state) return nullptr;
  Collider* c = t->state->ColliderOf(o, index);
  return c ? &c->material : nullptr;
}

// Friction and bounce per contact, from the two colliders' materials (read as they are now).
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                  const btCollisionObjectWrapper* w1, int p1, int i1) {
  // A contact on a triangle of a static mesh (always the second object here) takes the
  // mesh's own face normal near the triangle's inner edges: otherwise a ball rolling fast
  // across the edge between two flat triangles meets that edge and is thrown up.
  if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
    btAdjustInternalEdgeContacts(cp, w1, w0, p1, i1);
  // Bullet's index names the compound child that was hit, which is how one body can have a
  // different material on each of its colliders.
  const PhysicMaterial* m0 = MaterialOf(w0->getCollisionObject(), i0);
  const PhysicMaterial* m1 = MaterialOf(w1->getCollisionObject(), i1);
  // With no collider behind one side, the contact keeps the friction and bounce Bullet combined
  // itself.
  if (!m0 || !m1) return false;
  // Velocity of the first object relative to the second at the contact. Static colliders and
  // movers are plain collision objects, so upcast gives null for them and they count as standing
  // still.
  btVector3 v(0, 0, 0);
  if (const btRigidBody* b = btRigidBody::upcast(w0->getCollisionObject()))
    v += b->getVelocityInLocalPoint(cp.getPositionWorldOnA() - b->getCenterOfMassPosition());
  if (const btRigidBody* b = btRigidBody::upcast(w1->getCollisionObject()))
    v -= b->getVelocityInLocalPoint(cp.getPositionWorldOnB() - b->getCenterOfMassPosition());
  // Taking out the part along the normal leaves the sliding speed; lengths are compared squared,
  // 0.1 m/s becoming 0.01, to spare a square root.
  const btVector3 tangential = v - cp.m_normalWorldOnB * v.dot(cp.m_normalWorldOnB);
  const bool sliding = tangential.length2() > kSlidingSpeed * kSlidingSpeed;
  cp.m_combinedFriction = sliding ? 0.5f * (m0->dynamicFriction + m1->dynamicFriction)
                                  : 0.5f * (m0->staticFriction + m1->staticFriction);
  // A plain average, where Bullet's default is the product: bounces of 0 and 1 give 0.5 here
  // instead of 0.
  cp.m_combinedRestitution = 0.5f * (m0->bounciness + m1->bounciness);
  return true;
}

// Counts the ancestors, 0 for an object without a parent. AddBody sorts the bodies by it so that a
// parent's pose is written before its children's.
int Depth(const Transform* t) {
  int d = 0;
  for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
  return d;
}

// Pose of `child` in the unscaled frame of `root` (root must be an ancestor or the object).
void RelativePose(const Transform* root, const Transform* child, Vec3& pos, Quat& rot) {
  // The exact identity, free of the rounding an inverse times itself would bring.
  if (root == child) {
    pos = Vec3(0.0f);
    rot = kIdentity;
    return;
  }
  // World positions are subtracted, so the offset stays in world units whatever the root's scale:
  // a child 2 m away is at distance 2 even under a root scaled by 3. Shapes have their scale built
  // in, and compounds carry none.
  const Quat inv = glm::inverse(root->rotation());
  pos = inv * (child->position() - root->position());
  rot = glm::normalize(inv * child->rotation());
}

// The lower slot goes in the upper half, so (5, 2) and (2, 5) both give 2 << 32 | 5. BuildEvents
// relies on this when it reads slot A, the lower one, from the top bits.
uint64_t PairKey(int a, int b) {
  const uint32_t lo = uint32_t(std::min(a, b)), hi = uint32_t(std::max(a, b));
  return (uint64_t(lo) << 32) | hi;
}

// Bullet's world with fattened bounding boxes for moving objects: a wheel that hops a few
// centimetres off the ground keeps its broadphase pair, so no collision algorithm is torn down
// and rebuilt (which allocates) on every little bounce.
class FatAabbWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override {
    constexpr float kSlack = 0.06f;  // m, on top of Bullet's contact threshold
    // With Bullet's default threshold of 0.02 the box grows by 0.08 m on every side.
    const btVector3 pad(gContactBreakingThreshold + kSlack, gContactBreakingThreshold + kSlack,
                        gContactBreakingThreshold + kSlack);
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btCollisionObject* o = m_collisionObjects[i];
      // Static objects are put to sleep by Attach and are skipped here, so whoever moves one must
      // call updateSingleAabb for it.
      if (!o->isActive() || !o->getBroadphaseHandle()) continue;
      btVector3 lo, hi;
      o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
      m_broadphasePairCache->setAabb(o->getBroadphaseHandle(), lo - pad, hi + pad, m_dispatcher1);
    }
  }
};

}  // namespace

// Gives null for a component without an object or whose object is in no scene, so callers have to
// check.
PhysicsWorld* WorldOf(const Component* c) {
  GameObject* go = c->gameObject();
  if (!go || !go->scene()) return nullptr;
  return &go->scene()->GetService<PhysicsWorld>();
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), state_(std::make_unique<State>(scene)) {}

// Defaulted here, where State is a complete type, as its unique_ptr needs in order to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetSubsteps(int n) {
  // The lower bound keeps Step from dividing by zero: 0 or a negative count becomes 1.
  substeps_ = std::clamp(n, 1, 64);
}

void PhysicsWorld::PhysicsStep(float dt) {
  state_->Step(dt, substeps_);
}

void PhysicsWorld::Animate() {
  // Parent constraints place their objects every frame too, for what is drawn.
  for (size_t i = 0; i < state_->parentConstraints.size(); ++i) {
    // Indexing with a fresh size on each round keeps the loop valid if an Apply changes the list.
    ParentConstraint* pc = state_->parentConstraints[i];
    Scene::Guard(pc, "ParentConstraint", [pc] { pc->Apply(); });
  }
}

// ---- State: set-up ----

PhysicsWorld::State::State(Scene& s) : scene(s) {
  // Bullet's pools hold far more pairs and manifolds than a scene has; what its algorithms
  // allocate besides comes back through the recycled blocks.
  (void)BulletMemoryRecycled();
  // Built in order of need: the dispatcher takes the configuration, and the world takes all four.
  // Bullet keeps plain pointers to them, so they have to outlive the world.
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<FatAabbWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                         config.get());
  world->setGravity(btVector3(0, 0, 0));  // gravity is applied with the other forces
  world->setForceUpdateAllAabbs(false);   // static objects keep theirs until moved
  // Friction along two directions at every contact: with Bullet's default single direction a
  // body resting on two sprung ball contacts creeps round in yaw.
  world->getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
  // Penetration is always pushed out by position (split impulse), never by velocity: a ball
  // landing hard does not pop back up off the ground.
  world->getSolverInfo().m_splitImpulse = true;
  // Bullet compares the signed contact distance with this value. Its default of -0.04 would leave
  // overlaps of less than 4 cm to the velocity solver; 0 sends every overlap to the position push.
  world->getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
  auto f = std::make_unique<LayerFilter>();
  f->st = this;
  filter = std::move(f);
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
  // This hook is global to Bullet and shared by all worlds. ContactAdded therefore finds its state
  // through the tags, and Bullet calls it only for objects flagged CF_CUSTOM_MATERIAL_CALLBACK.
  gContactAddedCallback = &ContactAdded;
  queryObject.setCollisionShape(&querySphere);
  layerVersion = LayerMatrixVersion();
  slots.reserve(64);
  pairs.reserve(64);
  previousPairs.reserve(64);
  events.reserve(64);
  dirtySlots.reserve(64);
}

PhysicsWorld::State::~State() {
  // The scene has disabled every component before its services go; anything still here is
  // let go without touching components that may be gone.
  for (JointRecord* j : joints) {
    // Constraints refer to their bodies, so they leave the world before any body does.
    if (j->constraint) world->removeConstraint(j->constraint.get());
    if (j->joint) j->joint->handle_ = nullptr;
    // Cast to Handle so that delete runs on that type and not on the record type the list holds.
    delete static_cast<ConfigurableJoint::Handle*>(j);
  }
  joints.clear();
  for (auto& s : slots) {
    if (s->object && s->inWorld) world->removeCollisionObject(s->object.get());
    if (s->collider) {
      // Clearing the links on both sides means a component that outlives the world no longer
      // points into freed memory.
      s->collider->world_ = nullptr;
      s->collider->slot_ = -1;
    }
  }
  for (auto& b : bodies) {
    if (b->inWorld) world->removeRigidBody(b->body.get());
    b->rb->motion_.body = nullptr;
  }
  for (WheelCollider* w : wheels) w->run_->world = nullptr;
  for (ParentConstraint* p : parentConstraints) p->world_ = nullptr;
  // The slots go last because they own the shapes and tags that the bodies' compounds and the
  // world's objects point to.
  bodies.clear();
  world.reset();
  slots.clear();
}

bool PhysicsWorld::State::LayersTouch(uint32_t a, uint32_t b) const {
  // Visits the set bits of a from the lowest up: a = 0b1010 looks at layer 1, then layer 3. The
  // loop ends at zero, for which __builtin_ctz is undefined. Only the masks of a's layers are
  // read, so the layer matrix must be symmetric for the order of the arguments not to matter.
  for (uint32_t bits = a; bits; bits &= bits - 1) {
    const int layer = __builtin_ctz(bits);
    if (LayerCollisionMask(layer) & b) return true;
  }
  return false;
}

Collider* PhysicsWorld::State::ColliderOf(const btCollisionObject* o, int childIndex,
                                          int* slotOut) const {
  const ObjectTag* t = TagOf(o);
  if (!t) return nullptr;
  // An object of its own names its slot directly. For a body the answer comes from children, which
  // is kept in the same order as the compound's child shapes.
  int slot = t->slot;
  if (slot < 0) {
    if (!t->body || t->body->children.empty()) return nullptr;
    // An index that names no child, such as -1, falls back to the first one.
    if (childIndex < 0 || childIndex >= int(t->body->children.size())) childIndex = 0;
    slot = t->body->children[size_t(childIndex)];
  }
  if (slotOut) *slotOut = slot;
  return slots[size_t(slot)]->collider;
}

btTransform PhysicsWorld::State::ObjectFrame(const PhysicsBody& b) const {
  // Bullet holds a body by its centre of mass; stepping back by com gives the pose of the object
  // itself. With com at (0, -0.5, 0) and an unrotated body at height 1.5, the object is at height
  // 2.
  return b.body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-b.com));
}

// ---- State: colliders ----

void PhysicsWorld::State::AddCollider(Collider* c) {
  int slot;
  // Slot numbers are reused, and the generation raised below tells the new owner from the old one,
  // so an event meant for the old collider cannot reach the new one.
  if (!freeSlots.empty()) {
    slot = freeSlots.back();
    freeSlots.pop_back();
  } else {
    slot = int(slots.size());
    slots.push_back(std::make_unique<ColliderSlot>());
  }
  ColliderSlot& s = *slots[size_t(slot)];
  s.collider = c;
  ++s.generation;
  s.body = nullptr;
  s.child = -1;
  s.hasShape = false;
  s.dirty = false;
  s.inWorld = false;
  c->slot_ = slot;
  // Nothing reaches Bullet yet; the next Flush builds the shape and attaches it.
  MarkDirty(slot);
}

void PhysicsWorld::State::MarkDirty(int slot) {
  ColliderSlot& s = *slots[size_t(slot)];
  // The flag keeps a slot from being queued again while it still waits for Flush.
  if (s.dirty || !s.collider) return;
  s.dirty = true;
  dirtySlots.push_back(slot);
}

void PhysicsWorld::State::RemoveCollider(Collider* c) {
  const int slot = c->slot_;
  // Ignores a collider that holds no slot here, so removing one twice does nothing the second
  // time.
  if (slot < 0 || slot >= int(slots.size()) || slots[size_t(slot)]->collider != c) return;
  // Detach has to come before the shape is dropped, as the compound or collision object still
  // points to it.
  Detach(slot);
  ColliderSlot& s = *slots[size_t(slot)];
  s.built = BuiltShape{};
  s.hasShape = false;
  s.collider = nullptr;
  s.dirty = false;
  ++s.generation;
  freeSlots.push_back(slot);
  // Records of this slot must go from both lists, or the next collider given the number would
  // inherit its contacts and miss its enter event. It also means that removing a collider sends no
  // trigger exit for it.
  auto involves = [slot](const PairRecord& p) {
    return int(p.key >> 32) == slot || int(p.key & 0xffffffffu) == slot;
  };
  // The remaining records keep their order, which the searches and the merge in BuildEvents depend
  // on.
  previousPairs.erase(std::remove_if(previousPairs.begin(), previousPairs.end(), involves),
                      previousPairs.end());
  pairs.erase(std::remove_if(pairs.begin(), pairs.end(), involves), pairs.end());
  c->slot_ = -1;
  c->world_ = nullptr;
}

// Builds the shape with the object's scale worked in. Attach calls this only while hasShape is
// false, so a changed size or scale needs that flag cleared as well as MarkDirty. On failure the
// slot's old contents stay as they were.
bool PhysicsWorld::State::BuildShape(ColliderSlot& s) {
  PhysicsShape shape;
  if (!s.collider->MakeShape(shape)) return false;
  const PhysicsShape* d = &shape;
  const std::string& name = s.collider->gameObject()->name();
  const Vec3 scale = glm::abs(s.collider->transform()->lossyScale());
  const float maxScale = std::max(scale.x, std::max(scale.y, scale.z));
  BuiltShape b;
  // Bullet centres its primitives on their own origin, so the collider's centre is kept apart and
  // multiplied in wherever the shape is placed.
  b.offset = btTransform(btQuaternion::getIdentity(), ToBt(d->center * scale));
  switch (d->kind) {
    case PhysicsShape::Kind::Box: {
      // A size of 1 at scale 2 gives a half extent of 1 and a volume of 8. The floor keeps a flat
      // box from having zero thickness.
      const Vec3 half = glm::max(glm::abs(d->size) * scale * 0.5f, Vec3(1e-4f));
      b.shape = std::make_unique<btBoxShape>(ToBt(half));
      b.volume = 8.0f * half.x * half.y * half.z;
      break;
    }
    case PhysicsShape::Kind::Sphere: {
      // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 2, 1) gives
      // 1.
      const float r = std::max(std::abs(d->radius) * maxScale, 1e-4f);
      b.shape = std::make_unique<btSphereShape>(r);
      b.volume = 4.18879f * r * r * r;
      break;
    }
    case PhysicsShape::Kind::Capsule: {
      const int axis = std::clamp(d->direction, 0, 2);
      // The radius follows the larger scale of the two axes across the capsule; for direction 1
      // those are z and x.
      const float side = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const float r = std::max(std::abs(d->radius) * side, 1e-4f);
      // The height includes both round ends, while Bullet wants only the straight part: height 2
      // with radius 0.5 leaves 1. A height under twice the radius leaves 0, which is a sphere.
      const float cylinder = std::max(std::abs(d->height) * scale[axis] - 2.0f * r, 0.0f);
      if (axis == 0)
        b.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (axis == 1)
        b.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      else
        b.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      b.volume = 4.18879f * r * r * r + kPi * r * r * cylinder;
      break;
    }
    case PhysicsShape::Kind::Mesh: {
      const MeshData* m = d->mesh.get();
      if (!m || m->indices.size() < 3 || m->indices.size() % 3 != 0) {
        Log::Error("MeshCollider on '" + name +
                   "': the mesh is missing or its index count is not a multiple of 3; the "
                   "collider is left out");
        return false;
      }
      // Bullet does not check the indices, so one past the end would make it read outside the
      // vertex array.
      for (uint32_t i : m->indices)
        if (i >= m->vertices.size()) {
          Log::Error("MeshCollider on '" + name + "': index " + std::to_string(i) +
                     " is past the " + std::to_string(m->vertices.size()) +
                     " vertices; the collider is left out");
          return false;
        }
      // Bullet reads these arrays in place instead of copying them, so they live in the same
      // BuiltShape as the mesh shape and must keep their addresses when it is moved into the slot.
      b.vertices.reserve(m->vertices.size());
      for (Vec3 v : m->vertices) b.vertices.push_back(ToBt(v * scale));
      b.indices.assign(m->indices.begin(), m->indices.end());
      b.triangles = std::make_unique<btTriangleIndexVertexArray>(
          int(b.indices.size() / 3), b.indices.data(), int(3 * sizeof(int)), int(b.vertices.size()),
          reinterpret_cast<btScalar*>(b.vertices.data()), int(sizeof(btVector3)));
      auto mesh = std::make_unique<btBvhTriangleMeshShape>(b.triangles.get(), true);
      // Which triangles meet along which edges, for the contact callback's smoothing.
      b.edges = std::make_unique<btTriangleInfoMap>();
      // The mesh shape keeps a pointer to this map, so the map has to live as long as the shape.
      btGenerateInternalEdgeInfo(mesh.get(), b.edges.get());
      b.shape = std::move(mesh);
      // A mesh never becomes a child of a body, so its volume takes no part in any centre of mass.
      b.volume = 0.0f;
      break;
    }
  }
  s.built = std::move(b);
  s.hasShape = true;
  return true;
}

// Takes the collider out of Bullet but keeps its built shape, so that Attach can place it again
// cheaply. For a slot that was never attached it only resets the links.
void PhysicsWorld::State::Detach(int slot) {
  ColliderSlot& s = *slots[size_t(slot)];
  if (s.body && s.child >= 0) {
    PhysicsBody& b = *s.body;
    const int i = s.child;
    // Bullet fills the gap with the last child, and children has to do the same. Removing index 0
    // from slots [4, 7, 9] leaves [9, 7], and slot 9 is told that its child index is now 0.
    b.compound->removeChildShapeByIndex(i);
    b.children[size_t(i)] = b.children.back();
    b.children.pop_back();
    if (i < int(b.children.size())) slots[size_t(b.children[size_t(i)])]->child = i;
    b.massDirty = true;
    RefreshCompoundBits(b);
    // Contact points name compound children by index; the order just changed.
    if (b.inWorld && b.body->getBroadphaseHandle()) {
      broadphase->getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(),
                                                                 dispatcher.get());
      world->updateSingleAabb(b.body.get());
    }
  }
  // A slot with both a body and an object of its own is a trigger; solid colliders live in the
  // compound and have no object.
  if (s.body && s.object) {
    auto& t = s.body->triggers;
    t.erase(std::remove(t.begin(), t.end(), slot), t.end());
  }
  if (s.object) {
    if (s.inWorld) world->removeCollisionObject(s.object.get());
    s.object.reset();
  }
  s.body = nullptr;
  s.child = -1;
  s.inWorld = false;
}

void PhysicsWorld::State::RefreshCompoundBits(PhysicsBody& b) {
  uint32_t bits = 0;
  for (int slot : b.children) bits |= LayerBit(slots[size_t(slot)]->layer);
  // Most changes leave the set of layers as it was, and then the costly removal and re-adding is
  // spared.
  if (bits == b.tag.layerBits) return;
  b.tag.layerBits = bits;
  if (b.inWorld) ReaddObject(b.body.get(), true);
}

void PhysicsWorld::State::ReaddObject(btCollisionObject* o, bool rigid) {
  // A new broadphase proxy makes the filter look at every pair again.
  if (rigid) {
    auto* r = static_cast<btRigidBody*>(o);
    world->removeRigidBody(r);
    // The group and mask given here decide nothing, since the LayerFilter callback takes the place
    // of Bullet's own test.
    world->addRigidBody(r, 1, -1);
  } else {
    world->removeCollisionObject(o);
    world->addCollisionObject(o, 1, -1);
  }
}

// Gives a dirty slot one of four forms: a child shape in its body's compound, a trigger carried
// along by its body, a mover's kinematic capsule, or a static object. If no shape can be built it
// stays out of the world.
void PhysicsWorld::State::Attach(int slot) {
  ColliderSlot& s = *slots[size_t(slot)];
  Collider* c = s.collider;
  GameObject* go = c->gameObject();
  if (!s.hasShape && !BuildShape(s)) return;
  s.layer = std::clamp(go->layer(), 0, 31);
  const bool mover = dynamic_cast<CharacterMover*>(c) != nullptr;
  PhysicsBody* body = nullptr;
  if (!mover)
    for (Transform* t = go->transform(); t; t = t->parent())
      if (RigidBody* rb = t->gameObject()->GetComponent<RigidBody>()) {
        // The nearest rigid body above the collider wins, even if it is not registered and the
        // pointer is null. The collider is then static until AddBody marks it dirty again.
        body = rb->motion_.body;
        break;
      }
  const bool mesh = dynamic_cast<btBvhTriangleMeshShape*>(s.built.shape.get()) != nullptr;
  if (body && mesh) {
    Log::Warning("MeshCollider on '" + go->name() +
                 "' belongs to a rigid body; only static meshes collide, so it is left out");
    return;
  }
  s.tag = ObjectTag{};
  s.tag.state = this;
  s.tag.layerBits = LayerBit(s.layer);
  s.tag.trigger = c->isTrigger_ && !mover;
  s.tag.mover = mover;
  if (body) {
    // The stored pose is relative to the body here and in world space below; SyncFromTransforms
    // compares each kind with a pose of the same sort.
    RelativePose(body->rb->transform(), go->transform(), s.relPos, s.relRot);
  } else {
    s.relPos = go->transform()->position();
    s.relRot = go->transform()->rotation();
  }
  const btTransform rel = ToBt(s.relPos, s.relRot);
  if (body && !s.tag.trigger) {
    // The compound's origin is the centre of mass, so the child is shifted back by it: with com at
    // (0, 0.5, 0), a collider at the object's origin sits at height -0.5.
    const btTransform child =
        btTransform(btQuaternion::getIdentity(), ToBt(-body->com)) * rel * s.built.offset;
    body->compound->addChildShape(child, s.built.shape.get());
    s.body = body;
    s.child = int(body->children.size());
    body->children.push_back(slot);
    body->massDirty = true;
    RefreshCompoundBits(*body);
    if (body->inWorld) world->updateSingleAabb(body->body.get());
    return;
  }
  s.object = std::make_unique<btCollisionObject>();
  s.object->setCollisionShape(s.built.shape.get());
  s.object->setUserPointer(&s.tag);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  // Contacts with a trigger are still found, as CollectPairs needs them, but they push nothing.
  if (s.tag.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (body) {
    s.tag.body = body;
    s.body = body;
    body->triggers.push_back(slot);
    s.object->setWorldTransform(ObjectFrame(*body) * rel * s.built.offset);
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // Staying active makes updateAabbs refresh its box in each step while the body carries it
    // along.
    s.object->setActivationState(DISABLE_DEACTIVATION);
  } else if (mover) {
    // A mover's capsule stays upright whatever the object's rotation.
    s.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(s.relPos)) *
                                s.built.offset);
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    s.object->setActivationState(DISABLE_DEACTIVATION);
  } else {
    s.object->setWorldTransform(rel * s.built.offset);
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  }
  s.object->setCollisionFlags(flags);
  s.object->setFriction(c->material.dynamicFriction);
  // The tag has to be complete before the object is added, because the broadphase can question the
  // filter about it at once.
  s.tag.slot = slot;
  world->addCollisionObject(s.object.get(), 1, -1);
  // A static object keeps its bounding box until it is moved (see SyncFromTransforms).
  if (!body && !mover) s.object->setActivationState(ISLAND_SLEEPING);
  s.inWorld = true;
}

// ---- State: bodies ----

void PhysicsWorld::State::AddBody(RigidBody* rb) {
  // Allocated on its own because the tags, the joints and the component all keep its address while
  // the list is reordered.
  auto rec = std::make_unique<PhysicsBody>();
  PhysicsBody& b = *rec;
  b.rb = rb;
  b.compound = std::make_unique<btCompoundShape>(false, 0);
  b.tag.state = this;
  b.tag.body = &b;
  b.kinematic = rb->kinematic_;
  b.com = rb->centerOfMassSet_ ? rb->centerOfMass_ : Vec3(0.0f);
  btRigidBody::btRigidBodyConstructionInfo info(b.kinematic ? 0.0f : rb->mass_, nullptr,
                                                b.compound.get(), btVector3(0, 0, 0));
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b.tag);
  b.body->setSleepingThresholds(0, 0);
  // A body never sleeps, so new forces or a moved support take effect without anyone waking it.
  b.body->setActivationState(DISABLE_DEACTIVATION);
  // Drag is applied in ApplyForces; damping here would slow the body twice.
  b.body->setDamping(0, 0);
  // No gyroscopic term: Bullet's implicit one breaks down on a body whose inertia is zeroed
  // about a frozen axis (and the game's tuning never counted on it).
  b.body->setFlags(BT_DISABLE_WORLD_GRAVITY);
  int flags = b.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.body->setCollisionFlags(flags);
  Transform* t = rb->transform();
  // The pose last agreed between object and body. SyncFromTransforms takes any difference from it
  // as a move made by the game.
  b.lastPos = t->position();
  b.lastRot = t->rotation();
  b.body->setCenterOfMassTransform(ToBt(b.lastPos, b.lastRot) *
                                   btTransform(btQuaternion::getIdentity(), ToBt(b.com)));
  if (!b.kinematic) {
    // These are the speeds RemoveBody stored or that were set while there was no body, so
    // disabling and enabling the component keeps the motion.
    b.body->setLinearVelocity(ToBt(rb->motion_.velocity));
    b.body->setAngularVelocity(ToBt(rb->motion_.angularVelocity));
  }
  b.depth = Depth(t);
  world->addRigidBody(b.body.get(), 1, -1);
  b.body->setGravity(btVector3(0, 0, 0));
  b.inWorld = true;
  rb->motion_.body = &b;
  // Parents stay ahead of their children; bodies of equal depth stay in order of arrival.
  auto at =
      std::upper_bound(bodies.begin(), bodies.end(), b.depth,
                       [](int d, const std::unique_ptr<PhysicsBody>& o) { return d < o->depth; });
  bodies.insert(at, std::move(rec));
  // Colliders below this body now belong to it.
  for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(true))
    if (c->world_ && c->slot_ >= 0 && slots[size_t(c->slot_)]->collider == c) MarkDirty(c->slot_);
  // No collider is attached yet, so this is a stand-by result; attaching them in Flush marks the
  // mass dirty and it is worked out again.
  UpdateMass(b);
}

void PhysicsWorld::State::RemoveBody(RigidBody* rb) {
  PhysicsBody* b = rb->motion_.body;
  if (!b) return;
  rb->motion_.velocity = FromBt(b->body->getLinearVelocity());
  rb->motion_.angularVelocity = FromBt(b->body->getAngularVelocity());
  // The constraints have to go while the body they refer to still exists.
  for (JointRecord* j : joints)
    if (j->a == b || j->b == b) DestroyJoint(*j);
  // A copy, because Detach edits both lists while the loop runs.
  std::vector<int> owned = b->children;
  owned.insert(owned.end(), b->triggers.begin(), b->triggers.end());
  for (int slot : owned) {
    Detach(slot);
    // The next Flush attaches the collider afresh, as static if its nearest rigid body has no
    // Bullet body by then.
    MarkDirty(slot);
  }
  if (b->inWorld) world->removeRigidBody(b->body.get());
  rb->motion_.body = nullptr;
  bodies.erase(std::find_if(bodies.begin(), bodies.end(),
                            [b](const std::unique_ptr<PhysicsBody>& o) { return o.get() == b; }));
}

void PhysicsWorld::State::UpdateMass(PhysicsBody& b) {
  RigidBody& rb = *b.rb;
  if (!rb.centerOfMassSet_) {
    Vec3 sum(0.0f);
    float volume = 0.0f;
    for (int slot : b.children) {
      const ColliderSlot& s = *slots[size_t(slot)];
      const float v = std::max(s.built.volume, 1e-9f);
      // The centre of mass is the mean of the shape centres weighted by volume: volumes 1 and 3 at
      // x = 0 and x = 4 give x = 3. The floor on the volume keeps the division from being by zero.
      sum += (s.relPos + s.relRot * FromBt(s.built.offset.getOrigin())) * v;
      volume += v;
    }
    rb.centerOfMass_ = volume > 0.0f ? sum / volume : Vec3(0.0f);
  }
  // Comes before the inertia, which Bullet works out about the compound's origin, and that is the
  // centre of mass.
  SetCom(b, rb.centerOfMass_);
  // Bullet takes a mass of zero to mean a body that cannot move, so a dynamic one keeps a tiny
  // mass at least.
  const float mass = std::max(rb.mass_, 1e-6f);
  btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a 1 m ball when it has no shape
  if (!b.children.empty()) b.compound->calculateLocalInertia(mass, inertia);
  // Bullet turns zero inertia into zero inverse inertia, so no torque or contact can spin the body
  // about that axis of its own.
  if (rb.constraints_ & kFreezeRotationX) inertia.setX(0);
  if (rb.constraints_ & kFreezeRotationY) inertia.setY(0);
  if (rb.constraints_ & kFreezeRotationZ) inertia.setZ(0);
  if (b.kinematic)
    b.body->setMassProps(0, btVector3(0, 0, 0));
  else
    b.body->setMassProps(mass, inertia);
  b.body->updateInertiaTensor();
  b.body->setLinearFactor(btVector3(rb.constraints_ & kFreezePositionX ? 0.0f : 1.0f,
                                    rb.constraints_ & kFreezePositionY ? 0.0f : 1.0f,
                                    rb.constraints_ & kFreezePositionZ ? 0.0f : 1.0f));
  b.massDirty = false;
}

void PhysicsWorld::State::SetCom(PhysicsBody& b, Vec3 com) {
  const Vec3 delta = com - b.com;
  if (delta == Vec3(0.0f)) return;
  // Read before com changes, so that the object stays where it is while the centre moves inside
  // it.
  const btTransform object = ObjectFrame(b);
  for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
    btTransform t = b.compound->getChildTransform(i);
    // Children shift the opposite way: a centre moved up by 0.2 puts each child 0.2 lower in the
    // compound, which leaves it in place in the world.
    t.setOrigin(t.getOrigin() - ToBt(delta));
    b.compound->updateChildTransform(i, t, false);
  }
  b.compound->recalculateLocalAabb();
  const btVector3 oldCom = b.body->getCenterOfMassPosition();
  const btVector3 v = b.body->getLinearVelocity(), w = b.body->getAngularVelocity();
  b.com = com;
  b.body->setCenterOfMassTransform(object * btTransform(btQuaternion::getIdentity(), ToBt(com)));
  // Bullet reads a kinematic body's velocity off the move from its last pose: the centre's
  // jump is no move.
  if (b.kinematic) b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  // The body's motion stays the same: the new centre moves as that point of the body did.
  b.body->setLinearVelocity(v + w.cross(b.body->getCenterOfMassPosition() - oldCom));
  b.body->setAngularVelocity(w);
  // Joint frames are measured from the centre of mass, so the anchors would drift by delta without
  // this.
  for (JointRecord* j : b.joints) ApplyJointFrames(*j);
  if (b.inWorld) world->updateSingleAabb(b.body.get());
}

void PhysicsWorld::State::SetBodyKinematic(PhysicsBody& b, bool kinematic) {
  if (b.kinematic == kinematic) return;
  // Bullet wants the body out of the world while its kind changes. It is marked out too, so
  // the mass update below (which may move the centre of mass) does not touch the broadphase
  // proxy the removal just freed.
  const bool wasInWorld = b.inWorld;
  if (wasInWorld) world->removeRigidBody(b.body.get());
  b.inWorld = false;
  b.kinematic = kinematic;
  int flags = b.body->getCollisionFlags();
  flags = kinematic ? (flags | btCollisionObject::CF_KINEMATIC_OBJECT)
                    : (flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  b.body->setCollisionFlags(flags);
  // The change of kind stops the body: one turned dynamic starts from rest instead of keeping its
  // kinematic speed.
  b.body->setLinearVelocity(btVector3(0, 0, 0));
  b.body->setAngularVelocity(btVector3(0, 0, 0));
  // The body changes kind where its object stands now: placed from code since the last step,
  // it jumps there (a kinematic body would otherwise sweep from its old pose, pushing
  // whatever lies between).
  const Transform* t = b.rb->transform();
  b.lastPos = t->position();
  b.lastRot = t->rotation();
  b.body->setCenterOfMassTransform(ToBt(b.lastPos, b.lastRot) *
                                   btTransform(btQuaternion::getIdentity(), ToBt(b.com)));
  b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  b.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  b.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  UpdateMass(b);
  b.inWorld = wasInWorld;
  if (b.inWorld) {
    world->addRigidBody(b.body.get(), 1, -1);
    b.body->setGravity(btVector3(0, 0, 0));
    b.body->setActivationState(DISABLE_DEACTIVATION);
  }
}

// ---- State: flush ----

void PhysicsWorld::State::RefilterPairs() {
  layerVersion = LayerMatrixVersion();
  // Static colliders can be left out, as a pair always has a moving side and re-adding that side
  // brings the pair before the filter again.
  for (auto& b : bodies)
    if (b->inWorld) ReaddObject(b->body.get(), true);
  for (auto& s : slots)
    if (s->collider && s->inWorld && s->object && (s->body || s->tag.mover))
      ReaddObject(s->object.get(), false);
}

void PhysicsWorld::State::Flush() {
  // Comes first so that a change of the layer matrix also reaches objects that are not dirty
  // themselves.
  if (layerVersion != LayerMatrixVersion()) RefilterPairs();
  for (size_t i = 0; i < dirtySlots.size(); ++i) {
    const int slot = dirtySlots[i];
    ColliderSlot& s = *slots[size_t(slot)];
    // A slot freed and reused since it was queued can be listed twice; the first visit clears the
    // flag and the second is skipped here.
    if (!s.collider || !s.dirty) continue;
    s.dirty = false;
    Detach(slot);
    Attach(slot);
  }
  dirtySlots.clear();
  // Runs after all slots, so a body that gained ten colliders is computed once, and before the
  // joints, so they are made against the final centre of mass.
  for (auto& b : bodies)
    if (b->massDirty) UpdateMass(*b);
  for (JointRecord* j : joints)
    if (!j->constraint) CreateJoint(*j);
}

// ---- State: the step ----

void PhysicsWorld::State::SyncFromTransforms() {
  for (auto& bp : bodies) {
    PhysicsBody& b = *bp;
    Transform* t = b.rb->transform();
    const Vec3 p = t->position();
    const Quat q = t->rotation();
    const bool moved = p != b.lastPos || q != b.lastRot;
    if (b.kinematic) {
      // A kinematic body is not moved here; PreSubstep leads it from kinFrom to kinTo over the
      // substeps, which gives it a speed that contacts can feel.
      b.kinFrom = ObjectFrame(b);
      b.kinTo = ToBt(b.hasMovePos ? b.movePos : p, b.hasMoveRot ? b.moveRot : q);
      b.kinMoving = true;
      // A requested move position is swept however far it is; only a changed transform counts as a
      // teleport. A jump of 3 m in one step is put there, one of 1 m is swept.
      if (!b.hasMovePos &&
          (b.kinTo.getOrigin() - b.kinFrom.getOrigin()).length() > kTeleportDistance) {
        // Put somewhere else from code: a teleport. Swept there, the body would push and
        // drag at that speed whatever it passed and whatever is joined to it.
        const btTransform at = b.kinTo * btTransform(btQuaternion::getIdentity(), ToBt(b.com));
        b.body->setWorldTransform(at);
        // Bullet derives the speed from this pose and the current one, so both are set alike to
        // make it zero.
        b.body->setInterpolationWorldTransform(at);
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.kinMoving = false;
        b.lastPos = p;
        b.lastRot = q;
        world->updateSingleAabb(b.body.get());
      }
    } else if (moved || b.hasMovePos || b.hasMoveRot) {
      // Set from code: a teleport that keeps the velocities.
      const btTransform to = ToBt(b.hasMovePos ? b.movePos : p, b.hasMoveRot ? b.moveRot : q);
      const btVector3 v = b.body->getLinearVelocity(), w = b.body->getAngularVelocity();
      b.body->setCenterOfMassTransform(to * btTransform(btQuaternion::getIdentity(), ToBt(b.com)));
      b.body->setLinearVelocity(v);
      b.body->setAngularVelocity(w);
      if (b.hasMovePos || b.hasMoveRot) {
        // The object takes the requested pose at once, so colliders and bodies below it are read
        // in the right place further on.
        t->SetPositionAndRotation(FromBt(to.getOrigin()), FromBt(to.getRotation()));
      }
      b.lastPos = t->position();
      b.lastRot = t->rotation();
      world->updateSingleAabb(b.body.get());
    }
    // A request lasts for one step only.
    b.hasMovePos = b.hasMoveRot = false;
    // Children colliders moved by the game (not by this body).
    bool childMoved = false;
    for (int slot : b.children) {
      ColliderSlot& s = *slots[size_t(slot)];
      // A new layer needs a full attach; Step flushes again after this pass to carry it out before
      // the solver runs.
      if (s.collider->gameObject()->layer() != s.layer) MarkDirty(slot);
      // On the body's own object the relative pose is the identity at all times, so there is
      // nothing to compare.
      if (s.collider->gameObject() == b.rb->gameObject()) continue;
      Vec3 rp;
      Quat rq;
      RelativePose(t, s.collider->transform(), rp, rq);
      if (rp == s.relPos && rq == s.relRot) continue;
      s.relPos = rp;
      s.relRot = rq;
      b.compound->updateChildTransform(
          s.child,
          btTransform(btQuaternion::getIdentity(), ToBt(-b.com)) * ToBt(rp, rq) * s.built.offset,
          false);
      childMoved = true;
    }
    if (childMoved) {
      b.compound->recalculateLocalAabb();
      world->updateSingleAabb(b.body.get());
    }
    for (int slot : b.triggers) {
      ColliderSlot& s = *slots[size_t(slot)];
      if (s.collider->gameObject()->layer() != s.layer) MarkDirty(slot);
      // Only the pose is noted; PreSubstep moves the trigger's object itself.
      if (s.collider->gameObject() != b.rb->gameObject())
        RelativePose(t, s.collider->transform(), s.relPos, s.relRot);
    }
  }
  // Static colliders and movers moved from code since the last step.
  for (size_t i = 0; i < slots.size(); ++i) {
    ColliderSlot& s = *slots[i];
    if (!s.collider || !s.inWorld || s.body) continue;
    Transform* t = s.collider->transform();
    if (s.collider->gameObject()->layer() != s.layer) {
      MarkDirty(int(i));
      continue;
    }
    const Vec3 p = t->position();
    const Quat q = t->rotation();
    if (p == s.relPos && q == s.relRot) continue;
    s.relPos = p;
    s.relRot = q;
    s.object->setWorldTransform(ToBt(p, s.tag.mover ? kIdentity : q) * s.built.offset);
    // Needed because updateAabbs passes over sleeping static objects, which would otherwise be
    // searched for at their old place.
    world->updateSingleAabb(s.object.get());
  }
}

void PhysicsWorld::State::ClampAngular(PhysicsBody& b) {
  const RigidBody& rb = *b.rb;
  btVector3 w = b.body->getAngularVelocity();
  if (rb.constraints_ & kFreezeRotation) {
    // The frozen axes are the body's own, so the spin is turned into its frame, where the
    // transpose of a rotation is its inverse, cleared there and turned back.
    const btMatrix3x3& basis = b.body->getWorldTransform().getBasis();
    btVector3 local = basis.transpose() * w;
    if (rb.constraints_ & kFreezeRotationX) local.setX(0);
    if (rb.constraints_ & kFreezeRotationY) local.setY(0);
    if (rb.constraints_ & kFreezeRotationZ) local.setZ(0);
    w = basis * local;
  }
  const float max = rb.maxAngularVelocity_;
  // An infinite limit means none. A spin of 14 under a limit of 7 is halved, keeping its
  // direction.
  if (std::isfinite(max) && w.length2() > max * max) w *= std::max(max, 0.0f) / w.length();
  b.body->setAngularVelocity(w);
}

void PhysicsWorld::State::ApplyForces(float dt) {
  for (auto& bp : bodies) {
    PhysicsBody& b = *bp;
    b.contAccel = b.contTorque = b.contAngAccel = Vec3(0.0f);
    if (!b.kinematic) {
      const RigidBody& rb = *b.rb;
      btRigidBody& r = *b.body;
      const float invMass = rb.mass_ > 0.0f ? 1.0f / rb.mass_ : 0.0f;
      Vec3 v = FromBt(r.getLinearVelocity());
      btVector3 w = r.getAngularVelocity();
      // Impulses and velocity changes act once and do not depend on dt: 10 N s on 2 kg adds 5 m/s.
      v += b.impulse * invMass + b.velChange;
      w += r.getInvInertiaTensorWorld() * ToBt(b.angImpulse);
      w += ToBt(b.angVelChange);
      const Vec3 accel =
          b.force * invMass + b.accel + (rb.useGravity_ ? Physics::gravity : Vec3(0.0f));
      if (b.wheelCount > 0) {
        // A body on wheel colliders takes the whole step's pushes and gravity here, before the
        // wheels: their suspension and tyres hold it against all of it at once.
        v += accel * dt;
        w += r.getInvInertiaTensorWorld() * ToBt(b.torque * dt);
        w += ToBt(b.angAccel * dt);
      } else {
        // Others get them a substep at a time (PreSubstep): given once per step, a resting body
        // would bounce on its contacts within the step and read a velocity it does not have.
        b.contAccel = accel;
        b.contTorque = b.torque;
        b.contAngAccel = b.angAccel;
      }
      if (rb.constraints_ & kFreezePositionX) v.x = 0;
      if (rb.constraints_ & kFreezePositionY) v.y = 0;
      if (rb.constraints_ & kFreezePositionZ) v.z = 0;
      // Dividing instead of subtracting keeps even a huge drag from reversing the motion: drag 5
      // at dt 0.02 divides by 1.1.
      v /= 1.0f + dt * std::max(rb.drag_, 0.0f);
      w /= 1.0f + dt * std::max(rb.angularDrag_, 0.0f);
      r.setLinearVelocity(ToBt(v));
      r.setAngularVelocity(w);
      ClampAngular(b);
    }
    // Cleared for kinematic bodies too, so pushes they ignored do not pile up and strike when they
    // turn dynamic.
    b.force = b.accel = b.impulse = b.velChange = Vec3(0.0f);
    b.torque = b.angAccel = b.angImpulse = b.angVelChange = Vec3(0.0f);
  }
}

void PhysicsWorld::State::PreSubstep(int k, int n) {
  // The step's continuous forces and gravity, a substep's share; before the joint springs, so
  // that a spring holding a weight settles at exactly m g / k.
  for (auto& bp : bodies) {
    PhysicsBody& b = *bp;
    // Bodies on wheels already took the whole step's share in ApplyForces and would get it twice.
    if (b.kinematic || b.wheelCount > 0) continue;
    btRigidBody& r = *b.body;
    btVector3 v = r.getLinearVelocity() + ToBt(b.contAccel) * substep;
    const uint32_t c = b.rb->constraints_;
    if (c & kFreezePositionX) v.setX(0);
    if (c & kFreezePositionY) v.setY(0);
    if (c & kFreezePositionZ) v.setZ(0);
    r.setLinearVelocity(v);
    if (b.contTorque != Vec3(0.0f) || b.contAngAccel != Vec3(0.0f)) {
      r.setAngularVelocity(r.getAngularVelocity() +
                           r.getInvInertiaTensorWorld() * ToBt(b.contTorque * substep) +
                           ToBt(b.contAngAccel * substep));
      ClampAngular(b);
    }
  }
  for (JointRecord* j : joints) JointSprings(*j, substep);
  for (auto& bp : bodies) {
    PhysicsBody& b = *bp;
    btRigidBody& r = *b.body;
    if (b.kinematic) {
      if (b.kinMoving) {
        // Runs from 1/n to 1: with four substeps it is 0.25, 0.5, 0.75 and 1, so the last one ends
        // at the target.
        const float f = float(k + 1) / float(n);
        btTransform t;
        t.setOrigin(b.kinFrom.getOrigin().lerp(b.kinTo.getOrigin(), f));
        t.setRotation(b.kinFrom.getRotation().slerp(b.kinTo.getRotation(), f));
        // Bullet derives the kinematic velocity from the last pose to this one.
        r.setWorldTransform(t * btTransform(btQuaternion::getIdentity(), ToBt(b.com)));
      }
    } else {
      // Kept from before the solver runs, since by the time CollectPairs looks, the contact has
      // already changed the speed and an impact would read as almost nothing.
      b.preLin = r.getLinearVelocity();
      b.preAng = r.getAngularVelocity();
      b.preCom = r.getCenterOfMassPosition();
    }
    if (!b.triggers.empty()) {
      const btTransform frame =
          b.kinematic && b.kinMoving
              ? r.getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-b.com))
              : ObjectFrame(b);
      for (int slot : b.triggers) {
        ColliderSlot& s = *slots[size_t(slot)];
        // A trigger is a separate object that Bullet does not carry with the body, so it is placed
        // anew in every substep.
        s.object->setWorldTransform(frame * ToBt(s.relPos, s.relRot) * s.built.offset);
      }
    }
  }
}

void PhysicsWorld::State::PostSubstep() {
  // Collecting after every substep catches a touch that begins and ends within one step.
  CollectPairs();
  for (auto& bp : bodies)
    if (!bp->kinematic && (bp->rb->constraints_ & kFreezeRotation)) ClampAngular(*bp);
}

void PhysicsWorld::State::CollectPairs() {
  auto velocityAt = [this](const btCollisionObject* o, const btVector3& p) -> btVector3 {
    const ObjectTag* t = TagOf(o);
    if (!t) return btVector3(0, 0, 0);
    if (t->body) {
      const PhysicsBody& b = *t->body;
      if (b.kinematic) return b.body->getLinearVelocity();
      return b.preLin + b.preAng.cross(p - b.preCom);
    }
    // Bullet holds no velocity for a mover's capsule, so it is taken from the component.
    if (t->mover && t->slot >= 0)
      if (auto* m = dynamic_cast<CharacterMover*>(slots[size_t(t->slot)]->collider))
        return ToBt(m->velocity());
    return btVector3(0, 0, 0);
  };
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    const ObjectTag* t0 = TagOf(o0);
    const ObjectTag* t1 = TagOf(o1);
    if (!t0 || !t1) continue;
    const bool trigger = t0->trigger || t1->trigger;
    for (int p = 0; p < count; ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      if (pt.getDistance() > (trigger ? 0.0f : kTouchDistance)) continue;
      int s0 = -1, s1 = -1;
      if (!ColliderOf(o0, pt.m_index0, &s0) || !ColliderOf(o1, pt.m_index1, &s1)) continue;
      if (s0 == s1) continue;
      // The filter passed the body's layers as a whole; here the two colliders that actually met
      // have to match.
      if (!LayersTouch(LayerBit(slots[size_t(s0)]->layer), LayerBit(slots[size_t(s1)]->layer)))
        continue;
      const uint64_t key = PairKey(s0, s1);
      auto at = std::lower_bound(pairs.begin(), pairs.end(), key,
                                 [](const PairRecord& r, uint64_t k) { return r.key < k; });
      // The first contact of a pair in the step supplies its point, normal and speed; later ones
      // are skipped, and the list stays sorted without duplicates.
      if (at != pairs.end() && at->key == key) continue;
      PairRecord r;
      r.key = key;
      r.trigger = trigger;
      const btVector3 pa = pt.getPositionWorldOnA();
      const Vec3 rel = FromBt(velocityAt(o0, pa) - velocityAt(o1, pt.getPositionWorldOnB()));
      // Records are stored as seen from the lower slot, whichever order Bullet used: relVel is the
      // lower one's velocity minus the other's, and the normal points towards the lower one.
      const bool zeroIsLow = s0 < s1;
      r.relVel = zeroIsLow ? rel : -rel;
      r.point = FromBt(pa);
      r.normal = zeroIsLow ? FromBt(pt.m_normalWorldOnB) : -FromBt(pt.m_normalWorldOnB);
      pairs.insert(at, r);
    }
  }
}

void PhysicsWorld::State::BuildEvents() {
  events.clear();
  auto add = [this](PhysicsEvent::Kind kind, const PairRecord& r) {
    PhysicsEvent e;
    e.kind = kind;
    e.slotA = int(r.key >> 32);
    e.slotB = int(r.key & 0xffffffffu);
    e.genA = slots[size_t(e.slotA)]->generation;
    e.genB = slots[size_t(e.slotB)]->generation;
    e.relVel = r.relVel;
    e.point = r.point;
    e.normal = r.normal;
    events.push_back(e);
  };
  // Merges two lists sorted by key. With keys 2 and 5 before and 5 and 9 now, 2 has ended, 5 goes
  // on and 9 is new.
  size_t i = 0, j = 0;
  while (i < pairs.size() || j < previousPairs.size()) {
    if (j == previousPairs.size() || (i < pairs.size() && pairs[i].key < previousPairs[j].key)) {
      add(pairs[i].trigger ? PhysicsEvent::Kind::TriggerEnter : PhysicsEvent::Kind::CollisionEnter,
          pairs[i]);
      ++i;
    } else if (i == pairs.size() || previousPairs[j].key < pairs[i].key) {
      // Solid pairs end without an event, and below they also go on without one; only triggers
      // report exit and stay.
      if (previousPairs[j].trigger) add(PhysicsEvent::Kind::TriggerExit, previousPairs[j]);
      ++j;
    } else {
      if (pairs[i].trigger) add(PhysicsEvent::Kind::TriggerStay, pairs[i]);
      ++i;
      ++j;
    }
  }
  // This step's pairs become the next one's reference, and swapping lets both vectors keep their
  // memory.
  previousPairs.swap(pairs);
  pairs.clear();
}

void PhysicsWorld::State::DeliverEvents() {
  // Handlers may remove or replace any collider, so a slot is trusted only while it holds a
  // collider of the generation noted in the event.
  auto live = [this](int slot, uint32_t gen) {
    const ColliderSlot& s = *slots[size_t(slot)];
    return s.collider && s.generation == gen;
  };
  // Runs f on every enabled component of the collider's object and of its body's object.
  auto send = [&](int slot, uint32_t gen, const char* what, auto&& f) {
    Collider* c = slots[size_t(slot)]->collider;
    GameObject* own = c->gameObject();
    RigidBody* rb = c->attachedRigidbody();
    GameObject* targets[2] = {own, rb && rb->gameObject() != own ? rb->gameObject() : nullptr};
    for (GameObject* go : targets) {
      if (!go) continue;
      // The size is read again and the slot checked on every round, because a handler can add or
      // remove components or end the collider itself.
      for (size_t k = 0; k < go->components().size(); ++k) {
        if (!live(slot, gen)) return;
        Component* comp = go->components()[k].get();
        if (!comp->isActiveAndEnabled()) continue;
        Scene::Guard(comp, what, [comp, &f] { f(comp); });
      }
    }
  };
  for (size_t i = 0; i < events.size(); ++i) {
    const PhysicsEvent e = events[i];
    for (int side = 0; side < 2; ++side) {
      const int self = side == 0 ? e.slotA : e.slotB, other = side == 0 ? e.slotB : e.slotA;
      const uint32_t selfGen = side == 0 ? e.genA : e.genB, otherGen = side == 0 ? e.genB : e.genA;
      // Checked for each side, as the first side's handlers may have removed either collider; the
      // second side then hears nothing.
      if (!live(self, selfGen) || !live(other, otherGen)) break;
      Collider* otherCollider = slots[size_t(other)]->collider;
      switch (e.kind) {
        case PhysicsEvent::Kind::CollisionEnter: {
          Collision col;
          col.collider = otherCollider;
          col.rigidbody = otherCollider->attachedRigidbody();
          col.gameObject = otherCollider->gameObject();
          // For each receiver this is its own velocity minus the other's, and the normal below
          // points towards it, hence the change of sign for the second side.
          col.relativeVelocity = side == 0 ? e.relVel : -e.relVel;
          col.point = e.point;
          col.normal = side == 0 ? e.normal : -e.normal;
          send(self, selfGen, "OnCollisionEnter",
               [&col](Component* c) { c->OnCollisionEnter(col); });
          break;
        }
        case PhysicsEvent::Kind::TriggerEnter:
          send(self, selfGen, "OnTriggerEnter",
               [otherCollider](Component* c) { c->OnTriggerEnter(*otherCollider); });
          break;
        case PhysicsEvent::Kind::TriggerStay:
          send(self, selfGen, "OnTriggerStay",
               [otherCollider](Component* c) { c->OnTriggerStay(*otherCollider); });
          break;
        case PhysicsEvent::Kind::TriggerExit:
          send(self, selfGen, "OnTriggerExit",
               [otherCollider](Component* c) { c->OnTriggerExit(*otherCollider); });
          break;
      }
    }
  }
  events.clear();
}

void PhysicsWorld::State::WriteBack() {
  // Parents come first in the list, so setting a parent's pose cannot shift a child that was
  // already written.
  for (auto& bp : bodies) {
    PhysicsBody& b = *bp;
    Transform* t = b.rb->transform();
    if (!b.kinematic) {
      const btTransform f = ObjectFrame(b);
      t->SetPositionAndRotation(FromBt(f.getOrigin()), FromBt(f.getRotation()));
    } else if (b.kinMoving) {
      // The target itself is written, not the pose read back from Bullet, so no rounding creeps
      // in. A kinematic body that was teleported keeps the transform the game gave it.
      t->SetPositionAndRotation(FromBt(b.kinTo.getOrigin()), FromBt(b.kinTo.getRotation()));
      b.kinMoving = false;
    }
    // Read back from the transform because it may return slightly different numbers than it was
    // given, which the exact comparison in the next step would take for a move.
    b.lastPos = t->position();
    b.lastRot = t->rotation();
  }
}

void PhysicsWorld::State::Step(float dt, int substeps) {
  if (dt <= 0.0f) return;
  stepping = true;
  for (size_t i = 0; i < parentConstraints.size(); ++i) {
    ParentConstraint* pc = parentConstraints[i];
    Scene::Guard(pc, "ParentConstraint", [pc] { pc->Apply(); });
  }
  Flush();
  SyncFromTransforms();
  // The sync may have found colliders whose layer changed.
  if (!dirtySlots.empty()) Flush();
  // Counted anew in each step and before ApplyForces, which uses the count to choose between
  // whole-step and substep forces.
  for (auto& b : bodies) b->wheelCount = 0;
  for (WheelCollider* w : wheels)
    if (PhysicsBody* b = BodyOf(w->attachedRigidbody())) ++b->wheelCount;
  ApplyForces(dt);
  SolveWheels(*this, dt);
  const float h = dt / float(substeps);
  substep = h;
  for (JointRecord* j : joints)
    if (j->constraint) {
      ApplyJointFrames(*j);  // the axes and anchors may have been changed since the last step
      ApplyJointSettings(*j, h);
    }
  pairs.clear();
  for (int k = 0; k < substeps; ++k) {
    PreSubstep(k, substeps);
    // With a maximum of 0 substeps Bullet takes exactly one step of length h, without its own
    // clock or interpolation.
    world->stepSimulation(h, 0, h);
    PostSubstep();
  }
  for (auto& bp : bodies)
    if (!bp->kinematic) ClampAngular(*bp);
  WriteBack();
  BuildEvents();
  // The flag drops and the poses are written before any handler runs, so handlers see the finished
  // step.
  stepping = false;
  DeliverEvents();
}

std::string Physics::EngineBuild() {
  // The last number is the width of Bullet's scalar type in bits: 32 for a float build, 64 for a
  // double one.
  return "bullet " + std::to_string(BT_BULLET_VERSION) + "/" + std::to_string(sizeof(btScalar) * 8);
}

}  // namespace rs
