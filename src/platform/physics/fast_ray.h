#pragma once
// Ray casts that walk Bullet's broadphase but test boxes and spheres (alone or as compound
// children) in closed form; other shapes (capsules, meshes) go to Bullet's own ray test. Bullet's
// general convex ray is an iterative cast: slower, and its default one is off by up to a
// centimetre, which a suspension reads as noise.
//
// Filter(const btCollisionObject*) -> bool says whether an object is looked at;
// Hit(const btCollisionObject*, int child, float fraction, const btVector3& normal) -> bool
// takes a hit closer than any taken so far and says whether it counts.
// A ray that starts inside a box or sphere does not hit it.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <cmath>

namespace rs {

namespace fast_ray {

// Fraction along from->to where the ray enters the box, or a miss (false).
inline bool RayBox(const btTransform& t, const btVector3& half, const btVector3& from,
                   const btVector3& to, float& fraction, btVector3& normal) {
  const btVector3 p = t.invXform(from);
  const btVector3 d = t.getBasis().transpose() * (to - from);
  float enter = -INFINITY, leave = INFINITY;
  int axis = -1;
  float sign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (std::abs(p[i]) > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - p[i]) / d[i], t2 = (half[i] - p[i]) / d[i];
    float s = -1.0f;  // entering through the face on the negative side
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1.0f;
    }
    if (t1 > enter) {
      enter = t1;
      axis = i;
      sign = s;
    }
    leave = std::min(leave, t2);
    if (enter > leave) return false;
  }
  if (axis < 0 || enter < 0.0f || enter > 1.0f) return false;  // inside, behind or too far
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  fraction = enter;
  normal = t.getBasis() * n;
  return true;
}

inline bool RaySphere(const btVector3& centre, float r, const btVector3& from, const btVector3& to,
                      float& fraction, btVector3& normal) {
  const btVector3 d = to - from, m = from - centre;
  const float c = m.dot(m) - r * r;
  if (c <= 0.0f) return false;  // starts inside
  const float a = d.dot(d), b = m.dot(d);
  if (b >= 0.0f || a <= 0.0f) return false;  // moving away
  const float disc = b * b - a * c;
  if (disc < 0.0f) return false;
  const float t = (-b - std::sqrt(disc)) / a;
  if (t < 0.0f || t > 1.0f) return false;
  fraction = t;
  normal = (m + d * t) / r;
  return true;
}

template <class Hit>
struct Forward : btCollisionWorld::RayResultCallback {
  Hit* hit;
  int child;
  explicit Forward(Hit* h, int c) : hit(h), child(c) {
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    const btVector3 n =
        normalInWorld ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if ((*hit)(r.m_collisionObject, child, r.m_hitFraction, n))
      m_closestHitFraction = r.m_hitFraction;
    return m_closestHitFraction;
  }
};

template <class Filter, class Hit>
struct Walker : btBroadphaseRayCallback {
  btVector3 from, to;
  Filter* filter;
  Hit* hit;
  float closest = 1.0f;

  Walker(const btVector3& f, const btVector3& t, Filter* fl, Hit* h)
      : from(f), to(t), filter(fl), hit(h) {
    const btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    m_lambda_max = dir.dot(to - from);
  }

  void Shape(const btCollisionObject* o, const btCollisionShape* s, const btTransform& t,
             int child) {
    float f;
    btVector3 n;
    switch (s->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE:
        if (RayBox(t, static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin(), from, to, f,
                   n) &&
            f < closest && (*hit)(o, child, f, n))
          closest = f;
        return;
      case SPHERE_SHAPE_PROXYTYPE:
        if (RaySphere(t.getOrigin(), static_cast<const btSphereShape*>(s)->getRadius(), from, to, f,
                      n) &&
            f < closest && (*hit)(o, child, f, n))
          closest = f;
        return;
      default: {
        auto take = [this](const btCollisionObject* obj, int c, float fr, const btVector3& nn) {
          return fr < closest && (*hit)(obj, c, fr, nn) && (closest = fr, true);
        };
        Forward<decltype(take)> cb(&take, child);
        cb.m_closestHitFraction = closest;
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to),
                                        const_cast<btCollisionObject*>(o), s, t, cb);
        return;
      }
    }
  }

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!(*filter)(o)) return true;
    const btCollisionShape* s = o->getCollisionShape();
    if (s->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      const auto* c = static_cast<const btCompoundShape*>(s);
      for (int i = 0; i < c->getNumChildShapes(); ++i)
        Shape(o, c->getChildShape(i), o->getWorldTransform() * c->getChildTransform(i), i);
    } else {
      Shape(o, s, o->getWorldTransform(), -1);
    }
    return true;
  }
};

}  // namespace fast_ray

// Casts from -> to through the world's broadphase; returns the closest accepted fraction (1 when
// nothing was taken).
template <class Filter, class Hit>
float CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, Filter& filter,
              Hit& hit) {
  fast_ray::Walker<Filter, Hit> walker(from, to, &filter, &hit);
  world.getBroadphase()->rayTest(from, to, walker);
  return walker.closest;
}

}  // namespace rs
