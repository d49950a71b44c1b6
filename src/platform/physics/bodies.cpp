// RigidBody and the collider components.

#include <algorithm>
#include <cmath>

#include "platform/engine_state.h"
#include "platform/physics.h"
#include "platform/physics/world_state.h"

namespace rs {

namespace {
// Initialising this constant registers the callback before any scene runs; its value is never
// read. Gravity and the layer matrix are globals that outlive a scene, so without the reset one
// scene's changes would carry over into the next.
[[maybe_unused]] const bool kPhysicsReset = EngineState::OnSceneLoad([] {
  Physics::gravity = Physics::kEarthGravity;
  Physics::ResetLayerCollisions();
});
}  // namespace

namespace {

// Lets callers fold "is there a body" and "which world owns it" into one null test. The state
// comes from the body itself, so no scene lookup is needed during teardown.
PhysicsWorld::State* StateOf(PhysicsBody* b) {
  return b ? b->tag.state : nullptr;
}

float MaxAbs(Vec3 v) {
  v = glm::abs(v);
  return std::max(v.x, std::max(v.y, v.z));
}

// Distance from p to the segment ab.
float SegmentDistance(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // Position of the nearest point along ab, clamped to its ends. With a = (0,-1,0), b = (0,1,0)
  // and p = (0,3,0), 8 / 4 = 2 clamps to 1, so b is nearest and the distance is 2. A zero-length
  // segment takes t = 0 and measures to a, avoiding a division by zero.
  const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

}  // namespace

// Faces count as inside, so a box with zero extents still contains its own centre.
bool Bounds::Contains(Vec3 p) const {
  const Vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

RigidBody* RaycastHit::rigidbody() const {
  return collider ? collider->attachedRigidbody() : nullptr;
}

// Prefers the body's object to the collider's, so a hit on a child collider yields the transform
// that actually moves. Use collider->transform() for the part that was struck.
Transform* RaycastHit::transform() const {
  if (!collider) return nullptr;
  RigidBody* rb = collider->attachedRigidbody();
  return rb ? rb->transform() : collider->transform();
}

// ---- RigidBody ----

RigidBody::RigidBody() = default;

// While a dynamic body is live, SetVelocity writes only to Bullet and the held fields go stale, so
// the copy reads the live values. The body pointer keeps its null default: the world owns one body
// per original, and sharing it would make the copy remove it on destruction.
RigidBody::Motion::Motion(const Motion& o)
    : velocity(o.body ? FromBt(o.body->body->getLinearVelocity()) : o.velocity),
      angularVelocity(o.body ? FromBt(o.body->body->getAngularVelocity()) : o.angularVelocity) {}

RigidBody::~RigidBody() {
  if (PhysicsWorld::State* st = StateOf(motion_.body)) st->RemoveBody(this);
}

// When no world is found the component stays without a body, and the setters keep working on the
// held values.
void RigidBody::OnEnable() {
  if (motion_.body) return;
  if (PhysicsWorld* w = WorldOf(this)) w->state().AddBody(this);
}

void RigidBody::OnDisable() {
  if (PhysicsWorld::State* st = StateOf(motion_.body)) st->RemoveBody(this);
}

void RigidBody::OnDestroy() {
  OnDisable();
}

void RigidBody::SetMass(float kg) {
  // The floor keeps divisions by mass finite; Bullet also treats a mass of zero as a static body.
  mass_ = std::max(kg, 1e-6f);
  // Only flags the change, unlike SetConstraints, which updates the mass at once.
  if (motion_.body) motion_.body->massDirty = true;
}

Vec3 RigidBody::velocity() const {
  return motion_.body ? FromBt(motion_.body->body->getLinearVelocity()) : motion_.velocity;
}

void RigidBody::SetVelocity(Vec3 v) {
  // Only a live dynamic body takes the value straight into Bullet; otherwise it is held in
  // motion_.
  if (motion_.body && !motion_.body->kinematic)
    motion_.body->body->setLinearVelocity(ToBt(v));
  else
    motion_.velocity = v;
}

Vec3 RigidBody::angularVelocity() const {
  return motion_.body ? FromBt(motion_.body->body->getAngularVelocity()) : motion_.angularVelocity;
}

void RigidBody::SetAngularVelocity(Vec3 w) {
  if (motion_.body && !motion_.body->kinematic) {
    motion_.body->body->setAngularVelocity(ToBt(w));
    // Has to follow the write, because it works on the body's stored velocity rather than on w.
    motion_.body->tag.state->ClampAngular(*motion_.body);
  } else {
    motion_.angularVelocity = w;
  }
}

Vec3 RigidBody::GetPointVelocity(Vec3 p) const {
  if (motion_.body) {
    const btRigidBody& r = *motion_.body->body;
    // Despite its name, this Bullet call wants the offset from the centre of mass in world axes,
    // so the point is not rotated into the body's frame.
    return FromBt(r.getVelocityInLocalPoint(ToBt(p) - r.getCenterOfMassPosition()));
  }
  // The same rule by hand, v + w x r: spinning at (0,2,0) rad/s, a point at arm (1,0,0) gains
  // (0,0,-2) m/s.
  return motion_.velocity + glm::cross(motion_.angularVelocity, p - worldCenterOfMass());
}

void RigidBody::SetCenterOfMass(Vec3 local) {
  centerOfMass_ = local;
  centerOfMassSet_ = true;
  if (motion_.body) motion_.body->tag.state->SetCom(*motion_.body, local);
}

// Clearing the flag hands the centre back to the mass update. With no body, centerOfMass_ keeps
// its last value.
void RigidBody::ResetCenterOfMass() {
  centerOfMassSet_ = false;
  if (motion_.body) motion_.body->tag.state->UpdateMass(*motion_.body);
}

Vec3 RigidBody::worldCenterOfMass() const {
  if (motion_.body) return FromBt(motion_.body->body->getCenterOfMassPosition());
  return transform()->position() + transform()->rotation() * centerOfMass_;
}

void RigidBody::SetKinematic(bool kinematic) {
  kinematic_ = kinematic;
  if (motion_.body) motion_.body->tag.state->SetBodyKinematic(*motion_.body, kinematic);
}

void RigidBody::SetConstraints(uint32_t flags) {
  constraints_ = flags;
  if (motion_.body) motion_.body->tag.state->UpdateMass(*motion_.body);
}

Vec3 RigidBody::position() const {
  if (!motion_.body) return transform()->position();
  // Bullet places a body's transform at its centre of mass, so the object's origin has to be
  // derived from it. The rotation is the same for both and is read directly below.
  return FromBt(motion_.body->tag.state->ObjectFrame(*motion_.body).getOrigin());
}

Quat RigidBody::rotation() const {
  if (!motion_.body) return transform()->rotation();
  return FromBt(motion_.body->body->getWorldTransform().getRotation());
}

// With a body this only records a target, so position() does not change yet, and a second call
// before the step replaces the first. Without one the transform moves immediately.
void RigidBody::MovePosition(Vec3 world) {
  if (!motion_.body) {
    transform()->SetPosition(world);
    return;
  }
  motion_.body->hasMovePos = true;
  motion_.body->movePos = world;
}

void RigidBody::MoveRotation(Quat world) {
  if (!motion_.body) {
    transform()->SetRotation(world);
    return;
  }
  motion_.body->hasMoveRot = true;
  motion_.body->moveRot = glm::normalize(world);
}

// Each mode has its own sum because mass and step length enter differently. Nothing reaches Bullet
// here, and calls made without a body or on a kinematic one are dropped, not kept for later.
void RigidBody::AddForce(Vec3 f, ForceMode mode) {
  if (!motion_.body || motion_.body->kinematic) return;
  switch (mode) {
    case ForceMode::Force:
      motion_.body->force += f;
      break;
    case ForceMode::Acceleration:
      motion_.body->accel += f;
      break;
    case ForceMode::Impulse:
      motion_.body->impulse += f;
      break;
    case ForceMode::VelocityChange:
      motion_.body->velChange += f;
      break;
  }
}

void RigidBody::AddRelativeForce(Vec3 f, ForceMode mode) {
  // Uses the simulated rotation, which can differ from a transform that code has just changed.
  AddForce(rotation() * f, mode);
}

void RigidBody::AddForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
  // AddForce has the same guard, but its return would not stop this method from dereferencing a
  // null body below.
  if (!motion_.body || motion_.body->kinematic) return;
  AddForce(f, mode);
  const Vec3 arm = p - worldCenterOfMass();
  switch (mode) {
    case ForceMode::Force:
      motion_.body->torque += glm::cross(arm, f);
      break;
    case ForceMode::Acceleration:
      // Torque is later divided by inertia, not mass, so the acceleration is first turned back
      // into a force: 2 m/s^2 on 10 kg at a 0.5 m perpendicular arm queues 10 N m.
      motion_.body->torque += glm::cross(arm, f * mass_);
      break;
    case ForceMode::Impulse:
      motion_.body->angImpulse += glm::cross(arm, f);
      break;
    case ForceMode::VelocityChange:
      motion_.body->angImpulse += glm::cross(arm, f * mass_);
      break;
  }
}

void RigidBody::AddTorque(Vec3 t, ForceMode mode) {
  if (!motion_.body || motion_.body->kinematic) return;
  // Angular accelerations and velocity changes about frozen local axes are dropped.
  if ((mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) &&
      (constraints_ & kFreezeRotation)) {
    const Quat q = rotation();
    // Freeze flags name the body's own axes, so the vector is filtered in local space and turned
    // back. For a body yawed 90 degrees about y, a world (0,0,3) becomes (-3,0,0) locally, and
    // freezing rotation X removes it.
    Vec3 local = glm::inverse(q) * t;
    if (constraints_ & kFreezeRotationX) local.x = 0;
    if (constraints_ & kFreezeRotationY) local.y = 0;
    if (constraints_ & kFreezeRotationZ) local.z = 0;
    t = q * local;
  }
  switch (mode) {
    case ForceMode::Force:
      motion_.body->torque += t;
      break;
    case ForceMode::Acceleration:
      motion_.body->angAccel += t;
      break;
    case ForceMode::Impulse:
      motion_.body->angImpulse += t;
      break;
    case ForceMode::VelocityChange:
      motion_.body->angVelChange += t;
      break;
  }
}

void RigidBody::AddRelativeTorque(Vec3 t, ForceMode mode) {
  AddTorque(rotation() * t, mode);
}

// ---- Collider ----

Collider::Collider() = default;

Collider::~Collider() {
  if (world_) world_->state().RemoveCollider(this);
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  Rebuild();
}

// Only invalidates the slot. Until the shape is built again, ContainsPoint sees hasShape false and
// answers from the current settings through MakeShape.
void Collider::Rebuild() {
  if (!world_ || slot_ < 0) return;
  PhysicsWorld::State& st = world_->state();
  st.slots[size_t(slot_)]->hasShape = false;
  st.MarkDirty(slot_);
}

void Collider::OnEnable() {
  if (world_) return;
  world_ = WorldOf(this);
  if (world_) world_->state().AddCollider(this);
}

void Collider::OnDisable() {
  if (world_) world_->state().RemoveCollider(this);
}

void Collider::OnDestroy() {
  OnDisable();
}

RigidBody* Collider::attachedRigidbody() const {
  if (world_ && slot_ >= 0) {
    const ColliderSlot& s = *world_->state().slots[size_t(slot_)];
    if (s.body) return s.body->rb;
    // A clean slot without a body is a settled answer. A dirty one may not have been assigned its
    // body yet, so the hierarchy is searched instead.
    if (!s.dirty) return nullptr;
  }
  if (!gameObject()) return nullptr;
  return gameObject()->GetComponentInParent<RigidBody>();
}

Bounds Collider::bounds() const {
  Bounds out;
  btVector3 lo, hi;
  if (world_ && slot_ >= 0) {
    const ColliderSlot& s = *world_->state().slots[size_t(slot_)];
    if (s.object && s.inWorld) {
      s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo, hi);
      out.center = FromBt((lo + hi) * 0.5f);
      out.extents = FromBt((hi - lo) * 0.5f);
      return out;
    }
    // The collider is one child of its body's compound shape, so its pose is the body's transform
    // times the child's.
    if (s.body && s.child >= 0) {
      const btTransform t =
          s.body->body->getWorldTransform() * s.body->compound->getChildTransform(s.child);
      s.built.shape->getAabb(t, lo, hi);
      out.center = FromBt((lo + hi) * 0.5f);
      out.extents = FromBt((hi - lo) * 0.5f);
      return out;
    }
  }
  // Outside a world: from the shape description.
  PhysicsShape shape;
  if (!MakeShape(shape)) return out;
  const PhysicsShape* d = &shape;
  const Transform* t = transform();
  // Mirrored objects have negative scale, which would turn the extents negative.
  const Vec3 scale = glm::abs(t->lossyScale());
  Vec3 half(0.0f);
  switch (d->kind) {
    case PhysicsShape::Kind::Box:
      half = glm::abs(d->size) * scale * 0.5f;
      break;
    case PhysicsShape::Kind::Sphere:
      half = Vec3(d->radius * MaxAbs(scale));
      break;
    case PhysicsShape::Kind::Capsule: {
      half = Vec3(d->radius * MaxAbs(scale));
      // Every axis starts at the radius, then the long one is replaced: radius 0.5, height 2 and
      // unit scale along y give (0.5, 1, 0.5).
      half[std::clamp(d->direction, 0, 2)] = 0.5f * d->height * scale[d->direction];
      break;
    }
    case PhysicsShape::Kind::Mesh: {
      // Returning early keeps the infinite starting values below out of the result.
      if (!d->mesh || d->mesh->vertices.empty()) return out;
      Vec3 mn(INFINITY), mx(-INFINITY);
      for (Vec3 v : d->mesh->vertices) {
        const Vec3 w = t->TransformPoint(v);
        mn = glm::min(mn, w);
        mx = glm::max(mx, w);
      }
      out.center = (mn + mx) * 0.5f;
      out.extents = (mx - mn) * 0.5f;
      return out;
    }
  }
  const glm::mat3 r = glm::mat3_cast(t->rotation());
  // With absolute entries, the matrix turns local half sizes into the half sizes of the enclosing
  // world box: (2,1,1) turned 45 degrees about y has x extent 0.71 * 2 + 0.71 * 1 = 2.12. A turned
  // sphere or capsule gets a looser box than it needs.
  const glm::mat3 a(glm::abs(r[0]), glm::abs(r[1]), glm::abs(r[2]));
  out.center = t->TransformPoint(d->center);
  out.extents = a * half;
  return out;
}

// Leaves out untouched and returns false when the collider has neither its own object in the world
// nor a place in a compound.
bool ShapeWorldTransform(const ColliderSlot& s, btTransform& out) {
  if (s.object && s.inWorld) {
    out = s.object->getWorldTransform();
    return true;
  }
  if (s.body && s.child >= 0) {
    out = s.body->body->getWorldTransform() * s.body->compound->getChildTransform(s.child);
    return true;
  }
  return false;
}

bool ShapeContains(const ColliderSlot& s, const btVector3& p) {
  btTransform t;
  if (!s.hasShape || !ShapeWorldTransform(s, t)) return false;
  const btVector3 local = t.invXform(p);
  const btCollisionShape* shape = s.built.shape.get();
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      // Bullet stores box half extents shrunk by the collision margin; this getter adds it back to
      // give the full box.
      const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      return std::abs(local.x()) <= h.x() && std::abs(local.y()) <= h.y() &&
             std::abs(local.z()) <= h.z();
    }
    case SPHERE_SHAPE_PROXYTYPE:
      return local.length() <= static_cast<const btSphereShape*>(shape)->getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* c = static_cast<const btCapsuleShape*>(shape);
      const int axis = c->getUpAxis();
      btVector3 a(0, 0, 0);
      // Bullet's half height excludes the caps, so a and -a are the cap centres, and the capsule
      // is everything within a radius of that segment.
      a[axis] = c->getHalfHeight();
      return SegmentDistance(FromBt(local), FromBt(-a), FromBt(a)) <= c->getRadius();
    }
    default:
      return false;
  }
}

bool Collider::ContainsPoint(Vec3 p) const {
  if (world_ && slot_ >= 0) {
    const ColliderSlot& s = *world_->state().slots[size_t(slot_)];
    btTransform t;
    if (s.hasShape && ShapeWorldTransform(s, t)) return ShapeContains(s, ToBt(p));
  }
  PhysicsShape shape;
  if (!MakeShape(shape)) return false;
  const PhysicsShape* d = &shape;
  const Transform* t = transform();
  const Vec3 scale = glm::abs(t->lossyScale());
  switch (d->kind) {
    case PhysicsShape::Kind::Box: {
      // Undoes only position and rotation, and scales the box instead of the point, so a zero
      // scale never causes a division.
      const Vec3 local = glm::inverse(t->rotation()) * (p - t->position()) - d->center * scale;
      const Vec3 half = glm::abs(d->size) * scale * 0.5f;
      return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y &&
             std::abs(local.z) <= half.z;
    }
    case PhysicsShape::Kind::Sphere:
      return glm::length(p - t->TransformPoint(d->center)) <= d->radius * MaxAbs(scale);
    case PhysicsShape::Kind::Capsule: {
      const int axis = std::clamp(d->direction, 0, 2);
      const float r = d->radius * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      // Half the distance between cap centres: radius 0.5, height 2 and scale (1,2,1) along y give
      // 2 - 0.5 = 1.5. At zero the capsule becomes a sphere.
      const float half = std::max(0.5f * d->height * scale[axis] - r, 0.0f);
      Vec3 dir(0.0f);
      dir[axis] = 1.0f;
      const Vec3 c = t->position() + t->rotation() * (d->center * scale);
      const Vec3 axisW = t->rotation() * dir;
      return SegmentDistance(p, c - axisW * half, c + axisW * half) <= r;
    }
    case PhysicsShape::Kind::Mesh:
      return false;  // a surface, with no inside
  }
  return false;
}

bool BoxCollider::MakeShape(PhysicsShape& s) const {
  s.kind = PhysicsShape::Kind::Box;
  s.center = center_;
  s.size = size_;
  return true;
}

bool SphereCollider::MakeShape(PhysicsShape& s) const {
  s.kind = PhysicsShape::Kind::Sphere;
  s.center = center_;
  s.radius = radius_;
  return true;
}

bool CapsuleCollider::MakeShape(PhysicsShape& s) const {
  s.kind = PhysicsShape::Kind::Capsule;
  s.center = center_;
  s.radius = radius_;
  s.height = height_;
  s.direction = direction_;
  return true;
}

// Reports a shape even when no mesh is set, so users of the description must check for null, as
// bounds() does.
bool MeshCollider::MakeShape(PhysicsShape& s) const {
  s.kind = PhysicsShape::Kind::Mesh;
  s.mesh = mesh_;
  return true;
}

bool CharacterMover::MakeShape(PhysicsShape& s) const {
  s.kind = PhysicsShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  // A capsule cannot be shorter than its two caps: radius 0.3 with height 0.4 is described as 0.6
  // high, a sphere.
  s.height = std::max(height, 2.0f * radius);
  s.direction = 1;
  return true;
}

}  // namespace rs
