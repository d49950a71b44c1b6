// CharacterMover::Move: collide-and-slide of an upright capsule in three passes: up by the step
// height, across with sliding along what it meets, then down by the step height again (plus
// the move's own fall) to land on steps and stick to the ground on the way down a slope.

#include <algorithm>
#include <cmath>

#include "platform/physics.h"
#include "platform/physics/fast_ray.h"
#include "platform/physics/world_state.h"
#include "platform/time.h"

namespace rs {

namespace {

const ObjectTag* TagOf(const btCollisionObject* o) {
  return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}

struct MoverSweep : btCollisionWorld::ConvexResultCallback {
  const PhysicsWorld::State* st;
  const btCollisionObject* self;
  uint32_t mask;
  uint32_t ownLayer;
  btVector3 dir;
  btVector3 normal{0, 1, 0};
  btVector3 point{0, 0, 0};
  bool hit = false;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const ObjectTag* t = TagOf(o);
    if (o == self || !t || t->trigger) return false;
    return (t->layerBits & mask) && st->LayersTouch(ownLayer, t->layerBits);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces the capsule moves away from (or starts touching on its way out) do not stop it.
    if (n.dot(dir) >= 0.0f) return m_closestHitFraction;
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    normal = n;
    point = r.m_hitPointLocal;
    hit = true;
    return r.m_hitFraction;
  }
};

}  // namespace

uint32_t CharacterMover::Move(Vec3 delta) {
  flags_ = kCollidedNone;
  if (!world_ || slot_ < 0 || !isActiveAndEnabled()) return flags_;
  PhysicsWorld::State& st = world_->state();
  st.Flush();
  ColliderSlot& s = *st.slots[size_t(slot_)];
  if (!s.object || !s.hasShape) return flags_;
  auto* shape = static_cast<btConvexShape*>(s.built.shape.get());
  const btVector3 offset = s.built.offset.getOrigin();
  Transform* t = transform();
  const Vec3 start = t->position();
  Vec3 pos = start;
  const float skin = std::max(skinWidth, 1e-3f);
  const float cosLimit = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);

  Vec3 hitPoint(0.0f);
  // Whether the first thing straight below the capsule's axis, within depth of its bottom
  // sphere's centre, is walkable.
  auto WalkableBelow = [&](Vec3 at, float depth) {
    const btVector3 from = ToBt(at) + btVector3(0, std::max(radius, 0.01f), 0);
    const btVector3 to = from - btVector3(0, depth + std::max(radius, 0.01f), 0);
    const btCollisionObject* self = s.object.get();
    const uint32_t own = LayerBit(s.layer), mask = collisionMask;
    auto filter = [&](const btCollisionObject* o) {
      const ObjectTag* t = TagOf(o);
      return o != self && t && !t->trigger && (t->layerBits & mask) &&
             st.LayersTouch(own, t->layerBits);
    };
    bool found = false, walkable = false;
    auto take = [&](const btCollisionObject*, int, float, const btVector3& n) {
      found = true;
      walkable = n.normalized().y() >= cosLimit - 1e-4f;
      return true;
    };
    CastRay(*st.world, from, to, filter, take);
    return found && walkable;
  };
  // Moves pos along d until something stops it; returns the fraction of d that was travelled
  // and the normal of what stopped it (unchanged when nothing did).
  auto sweep = [&](Vec3 d, Vec3& normal) -> float {
    const float len = glm::length(d);
    if (len < 1e-6f) return 1.0f;
    MoverSweep cb;
    cb.st = &st;
    cb.self = s.object.get();
    cb.mask = collisionMask;
    cb.ownLayer = LayerBit(s.layer);
    cb.dir = ToBt(d / len);
    const btTransform from(btQuaternion::getIdentity(), ToBt(pos) + offset);
    const btTransform to(btQuaternion::getIdentity(), ToBt(pos + d) + offset);
    st.world->convexSweepTest(shape, from, to, cb, 0.0f);
    if (!cb.hit) {
      pos += d;
      return 1.0f;
    }
    const float travelled = std::max(0.0f, cb.m_closestHitFraction * len - skin);
    pos += d * (travelled / len);
    normal = glm::normalize(FromBt(cb.normal));
    hitPoint = FromBt(cb.point);
    return travelled / len;
  };

  const Vec3 horizontal(delta.x, 0.0f, delta.z);
  const bool moving = glm::length(horizontal) > 1e-6f;
  const bool wasGrounded = grounded_;

  // One try of the three passes; false when it ended on something too steep to stand on
  // after stepping up (the step was too tall: tried again without stepping).
  auto attempt = [&](float stepUp) -> bool {
    Vec3 n(0.0f);
    // 1. Up: the step height when walking, plus any upward part of the move.
    const float rise = stepUp + std::max(delta.y, 0.0f);
    float climbed = 0.0f;
    if (rise > 0.0f) {
      const float y0 = pos.y;
      if (sweep(Vec3(0.0f, rise, 0.0f), n) < 1.0f && delta.y > 0.0f) flags_ |= kCollidedAbove;
      climbed = std::min(pos.y - y0, stepUp);
    }
    // 2. Across, sliding along walls and up walkable slopes.
    Vec3 remaining = horizontal;
    for (int i = 0; i < 4 && glm::length(remaining) > 1e-6f; ++i) {
      const float f = sweep(remaining, n);
      if (f >= 1.0f) break;
      remaining *= 1.0f - f;
      Vec3 plane = n;
      if (n.y < cosLimit) {
        // Too steep to walk: a wall, slid along horizontally.
        flags_ |= kCollidedSides;
        plane.y = 0.0f;
        if (glm::length(plane) < 1e-6f) break;
        plane = glm::normalize(plane);
      }
      remaining -= plane * glm::dot(remaining, plane);
    }
    // 3. Down: back by the step climbed and the move's own fall; a grounded mover also looks a
    // step further down, so it follows the ground down slopes and steps.
    const float fall = climbed + std::max(-delta.y, 0.0f);
    const float snap = wasGrounded && delta.y <= 0.0f ? std::max(stepOffset, 0.0f) : 0.0f;
    grounded_ = false;
    if (fall + snap <= 0.0f) return true;
    const Vec3 before = pos;
    n = Vec3(0.0f);
    if (sweep(Vec3(0.0f, -(fall + snap), 0.0f), n) >= 1.0f) {
      // Nothing within the snap: only the move's own fall happens.
      pos = before - Vec3(0.0f, fall, 0.0f);
      return true;
    }
    // Ground to stand on: a walkable surface, or the edge of a step no taller than the step
    // height whose ground under the capsule's axis is walkable (not a steep slope).
    const bool edge = stepUp > 0.0f && hitPoint.y <= start.y + stepUp + skin &&
                      WalkableBelow(pos, stepUp + radius + skin);
    if (n.y >= cosLimit - 1e-4f || edge) {
      grounded_ = true;
      flags_ |= kCollidedBelow;
      return true;
    }
    flags_ |= kCollidedSides;
    return stepUp <= 0.0f;
  };

  const float stepUp = moving && delta.y <= 0.0f ? std::max(stepOffset, 0.0f) : 0.0f;
  if (!attempt(stepUp)) {
    pos = start;
    flags_ = kCollidedNone;
    attempt(0.0f);
  }

  t->SetPosition(pos);
  s.relPos = t->position();
  s.relRot = t->rotation();
  s.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(s.relPos)) *
                              s.built.offset);
  st.world->updateSingleAabb(s.object.get());
  const float dt = Time::inFixedTimeStep ? Time::fixedDeltaTime : Time::deltaTime;
  velocity_ = dt > 0.0f ? (pos - start) / dt : Vec3(0.0f);
  return flags_;
}

}  // namespace rs
