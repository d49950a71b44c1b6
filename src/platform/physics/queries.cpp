// Ray casts, sphere casts and sphere overlaps, and the layer matrix.

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics.h"
#include "platform/physics/fast_ray.h"
#include "platform/physics/world_state.h"

namespace rs {

namespace {

// Bullet wants finite ends; nothing in a town is this far.
constexpr float kFarthest = 1.0e5f;

// Bit b of entry a is set while layers a and b collide. Changes are made to both entries, which
// keeps the matrix symmetric.
uint32_t g_layerMasks[32] = {
    kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers,
    kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers,
    kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers,
    kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers,
};

// Goes up with each accepted change, even one that leaves the masks as they were, so a differing
// number means the masks may have changed.
uint32_t g_layerVersion = 0;

bool ValidLayer(int l) {
  return l >= 0 && l < 32;
}

const ObjectTag* TagOf(const btCollisionObject* o) {
  return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}

// Filters shared by the query callbacks.
struct QueryFilter {
  const PhysicsWorld::State* st;
  uint32_t mask;
  QueryTriggers triggers;
  btVector3 origin;
  bool skipContaining = true;  // colliders holding the origin are not reported

  // A coarse test on the whole object: one shared layer bit is enough. An object with bits for
  // layers 3 and 5 passes a mask of layer 5 alone, and Accept then turns down a hit on its layer 3
  // collider.
  bool Object(const btCollisionObject* o) const {
    const ObjectTag* t = TagOf(o);
    if (!t) return false;
    if (t->trigger && triggers == QueryTriggers::Ignore) return false;
    return (t->layerBits & mask) != 0;
  }
  // The collider behind a hit, or null when the query must not report it.
  Collider* Accept(const btCollisionObject* o, int child) const {
    int slot = -1;
    Collider* c = st->ColliderOf(o, child, &slot);
    if (!c) return nullptr;
    const ColliderSlot& s = *st->slots[size_t(slot)];
    if (!(LayerBit(s.layer) & mask)) return nullptr;
    if (skipContaining && ShapeContains(s, origin)) return nullptr;
    return c;
  }
};

int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
  return info ? info->m_triangleIndex : -1;
}

// Keeps the nearest accepted hit of a sweep. Bullet starts m_closestHitFraction at 1, so a hit
// exactly at the end of the sweep is not taken, and of two equal fractions the first stays.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  QueryFilter f;
  btVector3 point{0, 0, 0}, normal{0, 0, 0};
  Collider* collider = nullptr;
  explicit SweepCallback(const QueryFilter& filter) : f(filter) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return f.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    // A sweep that starts touching something reports it at 0: what the sphere starts in is
    // not a hit.
    if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;
    const ObjectTag* t = TagOf(r.m_hitCollisionObject);
    // The child index counts only when the tag has a negative slot; otherwise -1 is passed.
    Collider* c =
        f.Accept(r.m_hitCollisionObject, t && t->slot < 0 ? ChildIndex(r.m_localShapeInfo) : -1);
    // A refused hit must leave the closest fraction alone, or it would hide an acceptable collider
    // behind it.
    if (!c) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    collider = c;
    point = r.m_hitPointLocal;
    // Bullet may give the normal in the object's own space, and then the object's rotation takes
    // it to world space.
    normal = normalInWorld
                 ? r.m_hitNormalLocal
                 : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

// Gathers distinct colliders into the caller's array. The results stand in the order found, not by
// distance.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  QueryFilter f;
  const btCollisionObject* self;
  Collider** results;
  int capacity;
  int count = 0;
  OverlapCallback(const QueryFilter& filter, const btCollisionObject* query, Collider** out,
                  int cap)
      : f(filter), self(query), results(out), capacity(cap) {}
  // CandidatePolicy has already run the object filter before the pair test.
  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    // A positive distance is a gap between the surfaces, so only touching or overlapping points
    // count.
    if (cp.getDistance() > 0.0f) return 0;
    // The query sphere can be on either side of the pair, and the child index must come from the
    // same side as the other object.
    const bool firstIsQuery = w0->getCollisionObject() == self;
    const btCollisionObject* o = firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
    const int index = firstIsQuery ? i1 : i0;
    const ObjectTag* t = TagOf(o);
    int slot = -1;
    Collider* c = f.st->ColliderOf(o, t && t->slot < 0 ? index : -1, &slot);
    if (!c || !(LayerBit(f.st->slots[size_t(slot)]->layer) & f.mask)) return 0;
    // One collider can yield several contact points, but is listed once.
    for (int k = 0; k < count; ++k)
      if (results[k] == c) return 0;
    // Once the array is full, further colliders are dropped, so a count equal to capacity may mean
    // there were more.
    if (count < capacity) results[count++] = c;
    return 0;
  }
};

// Broadphase candidates of an overlap, without the allocation of Bullet's own aabbTest.
struct CandidatePolicy : btDbvt::ICollide {
  const QueryFilter* f;
  btCollisionWorld* world;
  btCollisionObject* query;
  OverlapCallback* cb;
  void Process(const btDbvtNode* leaf) override {
    auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!f->Object(o)) return;
    world->contactPairTest(query, o, *cb);
  }
};

}  // namespace

uint32_t LayerCollisionMask(int layer) {
  return ValidLayer(layer) ? g_layerMasks[layer] : 0u;
}

uint32_t LayerMatrixVersion() {
  return g_layerVersion;
}

namespace Physics {

// Ignoring 3 and 5 clears bit 5 in entry 3 and bit 3 in entry 5. An invalid layer changes nothing,
// the version included.
void IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a) || !ValidLayer(b)) return;
  ++g_layerVersion;
  if (ignore) {
    g_layerMasks[a] &= ~LayerBit(b);
    g_layerMasks[b] &= ~LayerBit(a);
  } else {
    g_layerMasks[a] |= LayerBit(b);
    g_layerMasks[b] |= LayerBit(a);
  }
}

bool GetIgnoreLayerCollision(int a, int b) {
  // An invalid layer answers false, although LayerCollisionMask gives it an empty mask.
  return ValidLayer(a) && ValidLayer(b) && !(g_layerMasks[a] & LayerBit(b));
}

void ResetLayerCollisions() {
  ++g_layerVersion;
  std::fill(std::begin(g_layerMasks), std::end(g_layerMasks), kAllLayers);
}

namespace {
PhysicsWorld* ActiveWorld() {
  Scene* s = Scene::Active();
  return s ? s->FindService<PhysicsWorld>() : nullptr;
}
}  // namespace

bool Raycast(Vec3 origin, Vec3 dir, RaycastHit& hit, float maxDistance, uint32_t layerMask,
             QueryTriggers triggers) {
  PhysicsWorld* w = ActiveWorld();
  return w && w->Raycast(origin, dir, hit, maxDistance, layerMask, triggers);
}

bool Raycast(Vec3 origin, Vec3 dir, float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
  RaycastHit hit;
  return Raycast(origin, dir, hit, maxDistance, layerMask, triggers);
}

bool SphereCast(Vec3 origin, float radius, Vec3 dir, RaycastHit& hit, float maxDistance,
                uint32_t layerMask, QueryTriggers triggers) {
  PhysicsWorld* w = ActiveWorld();
  return w && w->SphereCast(origin, radius, dir, hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                     QueryTriggers triggers) {
  std::vector<Collider*> out(64);
  PhysicsWorld* w = ActiveWorld();
  if (!w) return {};
  // A full buffer can't be told from a cut-off result, so the query is repeated with 256 slots,
  // then 1024, until one stays free. Exactly 64 colliders therefore cost a second pass.
  for (;;) {
    const int n =
        w->OverlapSphere(center, radius, out.data(), int(out.size()), layerMask, triggers);
    if (n < int(out.size())) {
      out.resize(size_t(n));
      return out;
    }
    out.resize(out.size() * 4);
  }
}

int OverlapSphereNonAlloc(Vec3 center, float radius, Collider** results, int capacity,
                          uint32_t layerMask, QueryTriggers triggers) {
  PhysicsWorld* w = ActiveWorld();
  return w ? w->OverlapSphere(center, radius, results, capacity, layerMask, triggers) : 0;
}

}  // namespace Physics

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 dir, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggers triggers) const {
  const float len = glm::length(dir);
  // The negated comparisons also refuse NaN, which "len <= 0" would let through. An infinite
  // maxDistance is fine, being cut to kFarthest below. On false, hit is left untouched.
  if (!(len > 0.0f) || !(maxDistance > 0.0f) || !std::isfinite(len)) return false;
  state_->Flush();
  const float dist = std::min(maxDistance, kFarthest);
  const Vec3 d = dir / len;
  const btVector3 from = ToBt(origin), to = ToBt(origin + d * dist);
  const QueryFilter qf{state_.get(), layerMask, triggers, from};
  Collider* best = nullptr;
  float fraction = 1.0f;
  btVector3 normal(0, 1, 0);
  auto filter = [&qf](const btCollisionObject* o) { return qf.Object(o); };
  // Overwrites the last hit without comparing fractions, so the nearest result depends on CastRay
  // offering nearer hits after an accepted one. Returning false tells it that the hit was refused.
  auto take = [&](const btCollisionObject* o, int child, float f, const btVector3& n) {
    const ObjectTag* t = TagOf(o);
    Collider* c = qf.Accept(o, t && t->slot < 0 ? child : -1);
    if (!c) return false;
    best = c;
    fraction = f;
    normal = n;
    return true;
  };
  CastRay(*state_->world, from, to, filter, take);
  if (!best) return false;
  hit.collider = best;
  // The fraction is of the shortened ray: 0.2 of a 50 unit ray is 10. As d has unit length, the
  // length of dir has no effect on distances.
  hit.distance = fraction * dist;
  hit.point = origin + d * hit.distance;
  hit.normal = glm::normalize(FromBt(normal));
  return true;
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 dir, RaycastHit& hit,
                              float maxDistance, uint32_t layerMask, QueryTriggers triggers) const {
  const float len = glm::length(dir);
  if (!(len > 0.0f) || !(maxDistance > 0.0f) || !(radius > 0.0f) || !std::isfinite(len))
    return false;
  state_->Flush();
  const float dist = std::min(maxDistance, kFarthest);
  const Vec3 d = dir / len;
  btSphereShape sphere(radius);
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + d * dist));
  // The containment rule is tested with the sphere's centre. Colliders that the sphere merely
  // touches at the start are dropped by the callback's zero fraction test.
  SweepCallback cb(QueryFilter{state_.get(), layerMask, triggers, ToBt(origin)});
  state_->world->convexSweepTest(&sphere, from, to, cb, 0.0f);
  if (!cb.collider) return false;
  hit.collider = cb.collider;
  // This is how far the centre travels, not the distance to the point. A sphere of radius 1 sent
  // straight at a wall 10 away reports about 9, with the point on the wall.
  hit.distance = cb.m_closestHitFraction * dist;
  hit.point = FromBt(cb.point);
  hit.normal = glm::normalize(FromBt(cb.normal));
  return true;
}

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, Collider** results, int capacity,
                                uint32_t layerMask, QueryTriggers triggers) const {
  if (!(radius > 0.0f) || capacity <= 0 || !results) return 0;
  state_->Flush();
  State& st = *state_;
  // The sphere, its object and the tree stack belong to the shared state and are rewritten by each
  // call, even though the method is const. Two overlaps on one world must not run at the same
  // time.
  st.querySphere.setUnscaledRadius(radius);
  st.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  // The query's origin here is the centre: a collider containing it is still overlapped, so
  // the containment rule does not apply to overlaps.
  QueryFilter f{&st, layerMask, triggers, ToBt(center), false};
  OverlapCallback cb(f, &st.queryObject, results, capacity);
  CandidatePolicy policy;
  policy.f = &f;
  policy.world = st.world.get();
  policy.query = &st.queryObject;
  policy.cb = &cb;
  const btVector3 r(radius, radius, radius);
  // The box around the sphere only picks candidates. One near a corner of the box can still miss
  // the sphere, which contactPairTest decides.
  const btDbvtVolume volume = btDbvtVolume::FromMM(ToBt(center) - r, ToBt(center) + r);
  // Bullet keeps moving and settled objects in separate trees, so both are searched. An empty tree
  // has a null root.
  for (btDbvt& set : st.broadphase->m_sets)
    if (set.m_root) set.collideTVNoStackAlloc(set.m_root, volume, st.dbvtStack, policy);
  return cb.count;
}

}  // namespace rs
