// ConfigurableJoint on Bullet's six-axis spring constraint.
//
// Axis order in Bullet: 0-2 linear x, y, z, 3-5 angular x, y, z of the joint frame. A lower
// limit above the upper frees an axis, equal limits lock it. Bullet measures the linear axes
// in the frame of its first body, so the connected body (or the world) goes first: a slide
// then runs along the body it is mounted on, however the joint's own body turns on its free
// rotations (a wheel spinning on its fork), and the locks hold the same directions our
// springs push along. Bullet keeps the hard limits and
// locks; a soft linear limit (limit spring > 0) and the positional drives are our own implicit
// springs applied before every substep, which stay stable however stiff the scene makes them.

#include <algorithm>
#include <cmath>
#include <string>

#include "core/log.h"
#include "platform/physics.h"
#include "platform/physics/world_state.h"
#include "platform/time.h"

namespace rs {

namespace {

// The joint frame in its object's space: x along axis, y along the secondary axis made
// orthogonal, z = x cross y.
Quat JointBasis(Vec3 axis, Vec3 secondary) {
  Vec3 x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : kRight;
  Vec3 y = secondary - x * glm::dot(x, secondary);
  if (glm::length(y) < 1e-6f) {
    y = std::abs(x.y) < 0.9f ? kUp : kForward;
    y -= x * glm::dot(x, y);
  }
  y = glm::normalize(y);
  const Vec3 z = glm::cross(x, y);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

// Angle of q about x, in radians, in (-pi, pi].
float AngleAboutX(const Quat& q) {
  return q.w < 0.0f ? 2.0f * std::atan2(-q.x, -q.w) : 2.0f * std::atan2(q.x, q.w);
}

}  // namespace

void PhysicsWorld::State::AddJoint(ConfigurableJoint* j) {
  auto* h = new ConfigurableJoint::Handle();
  h->joint = j;
  j->handle_ = h;
  joints.push_back(h);
}

void PhysicsWorld::State::RemoveJoint(ConfigurableJoint* j) {
  ConfigurableJoint::Handle* h = j->handle_;
  if (!h) return;
  DestroyJoint(*h);
  joints.erase(std::remove(joints.begin(), joints.end(), static_cast<JointRecord*>(h)),
               joints.end());
  delete h;
  j->handle_ = nullptr;
}

void PhysicsWorld::State::DestroyJoint(JointRecord& j) {
  if (!j.constraint) return;
  world->removeConstraint(j.constraint.get());
  for (PhysicsBody* b : {j.a, j.b})
    if (b) b->joints.erase(std::remove(b->joints.begin(), b->joints.end(), &j), b->joints.end());
  j.constraint.reset();
  // The broadphase kept no pair for the joined bodies; a fresh proxy lets them meet again.
  if (j.a && j.a->inWorld) ReaddObject(j.a->body.get(), true);
  j.a = j.b = nullptr;
}

void PhysicsWorld::State::CreateJoint(JointRecord& j) {
  ConfigurableJoint& cj = *j.joint;
  RigidBody* rbA = cj.GetComponent<RigidBody>();
  PhysicsBody* a = BodyOf(rbA);
  RigidBody* rbB = cj.connectedBody.get();
  PhysicsBody* b = BodyOf(rbB);
  const std::string& name = cj.gameObject()->name();
  if (!a || (rbB && !b) || a == b) {
    if (!j.warned)
      Log::Warning("ConfigurableJoint on '" + name +
                   (!rbA          ? "' needs a RigidBody on its object"
                    : a == b && a ? "' is connected to its own body"
                                  : "' waits for its bodies to be enabled"));
    j.warned = true;
    return;
  }
  const Transform* ta = rbA->transform();
  const Vec3 worldAnchor = ta->position() + ta->rotation() * (cj.anchor * ta->lossyScale());
  if (cj.autoConfigureConnectedAnchor) {
    if (b) {
      const Transform* tb = rbB->transform();
      cj.connectedAnchor =
          (glm::inverse(tb->rotation()) * (worldAnchor - tb->position())) / tb->lossyScale();
    } else {
      cj.connectedAnchor = worldAnchor;
    }
  }
  const Quat rotB = b ? rbB->transform()->rotation() : kIdentity;
  j.relRot =
      glm::normalize(glm::inverse(rotB) * ta->rotation() * JointBasis(cj.axis, cj.secondaryAxis));
  j.a = a;
  j.b = b;
  btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
  j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
      bodyB, *a->body, btTransform::getIdentity(), btTransform::getIdentity(), RO_XYZ);
  ApplyJointFrames(j);
  ApplyJointSettings(j, substep);
  const int passes = std::max(rbA->solverIterations(), rbB ? rbB->solverIterations() : 0);
  if (passes > 0) j.constraint->setOverrideNumSolverIterations(passes);
  world->addConstraint(j.constraint.get(), true);  // joined bodies do not collide
  a->joints.push_back(&j);
  if (b) b->joints.push_back(&j);
  j.warned = false;
}

void PhysicsWorld::State::ApplyJointFrames(JointRecord& j) {
  if (!j.constraint || !j.a) return;
  ConfigurableJoint& cj = *j.joint;
  const Vec3 scaleA = j.a->rb->transform()->lossyScale();
  const btTransform frameA(ToBt(JointBasis(cj.axis, cj.secondaryAxis)),
                           ToBt(cj.anchor * scaleA - j.a->com));
  btTransform frameB;
  if (j.b) {
    const Vec3 scaleB = j.b->rb->transform()->lossyScale();
    frameB = btTransform(ToBt(j.relRot), ToBt(cj.connectedAnchor * scaleB - j.b->com));
  } else {
    frameB = btTransform(ToBt(j.relRot), ToBt(cj.connectedAnchor));
  }
  j.constraint->setFrames(frameB, frameA);  // connected body first (see the top)
}

void PhysicsWorld::State::ApplyJointSettings(JointRecord& j, float /*substep*/) {
  if (!j.constraint) return;
  ConfigurableJoint& cj = *j.joint;
  btGeneric6DofSpring2Constraint& c = *j.constraint;
  const JointMotion linear[3] = {cj.xMotion, cj.yMotion, cj.zMotion};
  const float L = std::max(cj.linearLimit.limit, 0.0f);
  const float k = std::max(cj.linearLimitSpring.spring, 0.0f);
  for (int i = 0; i < 3; ++i) {
    switch (linear[i]) {
      case JointMotion::Locked:
        c.setLimit(i, 0, 0);
        break;
      case JointMotion::Limited:
        c.setLimit(i, -L, L);
        break;
      case JointMotion::Free:
        c.setLimit(i, 1, -1);
        break;
    }
    // A soft limit is our own spring (SoftLimits), so Bullet leaves the axis free.
    if (linear[i] == JointMotion::Limited && k > 0.0f) c.setLimit(i, 1, -1);
    c.setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, i);
    c.setBounce(i, std::clamp(cj.linearLimit.bounciness, 0.0f, 1.0f));
  }
  auto angular = [&c](int axis, JointMotion m, float lowDeg, float highDeg, float bounce) {
    switch (m) {
      case JointMotion::Locked:
        c.setLimit(axis, 0, 0);
        break;
      case JointMotion::Limited:
        // Bullet counts the angle the other way round from ours (the turn of this body
        // relative to the connected one, as the drive measures it).
        c.setLimit(axis, -std::max(lowDeg, highDeg) * kDeg2Rad,
                   -std::min(lowDeg, highDeg) * kDeg2Rad);
        break;
      case JointMotion::Free:
        c.setLimit(axis, 1, -1);
        break;
    }
    c.setBounce(axis, std::clamp(bounce, 0.0f, 1.0f));
  };
  angular(3, cj.angularXMotion, cj.lowAngularXLimit.limit, cj.highAngularXLimit.limit,
          cj.highAngularXLimit.bounciness);
  // Bullet's middle angular axis cannot pass a quarter turn.
  const float yLimit = std::min(std::abs(cj.angularYLimit.limit), 89.0f);
  angular(4, cj.angularYMotion, -yLimit, yLimit, cj.angularYLimit.bounciness);
  angular(5, cj.angularZMotion, -std::abs(cj.angularZLimit.limit), std::abs(cj.angularZLimit.limit),
          cj.angularZLimit.bounciness);

  // The drives are our own implicit springs (JointSprings); Bullet's explicit ones blow up
  // on light bodies with stiff springs.
  c.enableSpring(1, false);
  c.enableSpring(3, false);
}

namespace {

// Impulse of an implicit spring and damper on a relative coordinate: with x' = x + h v' and
// v' = v + impulse * inv, impulse = -h (k x + (h k + c) v) / (1 + h (h k + c) inv). Stable for
// any stiffness and damping.
float SpringImpulse(float x, float v, float k, float c, float inv, float h) {
  return -h * (k * x + (h * k + c) * v) / (1.0f + h * (h * k + c) * inv);
}

// Inverse inertia about `axis` through `pivot` of a body turned by an angular drive, counting
// the bodies it carries on its other joints at a point (every linear axis locked) as their
// masses at their centres. A light swing arm with a heavy wheel at its end turns as the pair
// does; taken alone, its small inertia would make the implicit spring expect far more turn
// from each push than it gets, and hold the arm at a fraction of its stiffness.
float CarriedInverseInertia(const PhysicsBody& body, const JointRecord& self, const btVector3& axis,
                            const btVector3& pivot) {
  const btRigidBody& r = *body.body;
  const float own = axis.dot(r.getInvInertiaTensorWorld() * axis);
  if (!(own > 0.0f)) return own;
  float inertia = 1.0f / own;
  for (const JointRecord* j : body.joints) {
    if (j == &self || !j->joint) continue;
    const ConfigurableJoint& cj = *j->joint;
    if (cj.xMotion != JointMotion::Locked || cj.yMotion != JointMotion::Locked ||
        cj.zMotion != JointMotion::Locked)
      continue;
    const PhysicsBody* other = j->a == &body ? j->b : j->a;
    if (!other || other == self.a || other == self.b) continue;
    const float invMass = other->body->getInvMass();
    if (!(invMass > 0.0f)) continue;
    const btVector3 arm = axis.cross(other->body->getCenterOfMassPosition() - pivot);
    inertia += arm.length2() / invMass;
  }
  return 1.0f / inertia;
}

}  // namespace

void PhysicsWorld::State::JointSprings(JointRecord& j, float h) {
  if (!j.constraint || !j.a) return;
  ConfigurableJoint& cj = *j.joint;
  const float limitK = cj.linearLimitSpring.spring;
  const bool softLimits = limitK > 0.0f;
  const JointDrive& yd = cj.yDrive;
  const JointDrive& xd = cj.angularXDrive;
  const bool yDrive = yd.positionSpring > 0.0f || yd.positionDamper > 0.0f;
  const bool xDrive = xd.positionSpring > 0.0f || xd.positionDamper > 0.0f;
  if (!softLimits && !yDrive && !xDrive) return;
  btGeneric6DofSpring2Constraint& con = *j.constraint;
  con.calculateTransforms();
  // Bullet's first body is the connected one.
  const btTransform& fa = con.getCalculatedTransformB();
  const btTransform& fb = con.getCalculatedTransformA();
  btRigidBody& a = *j.a->body;
  btRigidBody* b = j.b ? j.b->body.get() : nullptr;
  const btVector3 ra = fa.getOrigin() - a.getCenterOfMassPosition();
  const btVector3 rb = b ? fb.getOrigin() - b->getCenterOfMassPosition() : btVector3(0, 0, 0);

  // Along frame axis i: offset of A's anchor from B's, relative speed, inverse effective mass.
  auto linearRow = [&](int i, float& x, float& v, float& inv, btVector3& n) {
    n = fb.getBasis().getColumn(i);
    x = (fa.getOrigin() - fb.getOrigin()).dot(n);
    btVector3 vel = a.getVelocityInLocalPoint(ra);
    if (b) vel -= b->getVelocityInLocalPoint(rb);
    v = vel.dot(n);
    inv = a.getInvMass() + ra.cross(n).dot(a.getInvInertiaTensorWorld() * ra.cross(n));
    if (b) inv += b->getInvMass() + rb.cross(n).dot(b->getInvInertiaTensorWorld() * rb.cross(n));
  };
  auto pushLinear = [&](const btVector3& n, float impulse) {
    a.applyImpulse(n * impulse, ra);
    if (b) b->applyImpulse(-n * impulse, rb);
  };

  if (softLimits) {
    const float c = std::max(cj.linearLimitSpring.damper, 0.0f);
    const float limit = std::max(cj.linearLimit.limit, 0.0f);
    const JointMotion linear[3] = {cj.xMotion, cj.yMotion, cj.zMotion};
    for (int i = 0; i < 3; ++i) {
      if (linear[i] != JointMotion::Limited) continue;
      float x, v, inv;
      btVector3 n;
      linearRow(i, x, v, inv, n);
      const float excess = x > limit ? x - limit : x < -limit ? x + limit : 0.0f;
      if (excess == 0.0f || !(inv > 0.0f)) continue;
      float impulse = SpringImpulse(excess, v, limitK, c, inv, h);
      // A limit pushes back in, never pulls out.
      impulse = excess > 0.0f ? std::min(impulse, 0.0f) : std::max(impulse, 0.0f);
      pushLinear(n, impulse);
    }
  }
  if (yDrive && cj.yMotion != JointMotion::Locked) {
    float x, v, inv;
    btVector3 n;
    linearRow(1, x, v, inv, n);
    if (inv > 0.0f) {
      float impulse = SpringImpulse(x - cj.targetPosition.y, v, std::max(yd.positionSpring, 0.0f),
                                    std::max(yd.positionDamper, 0.0f), inv, h);
      const float most = std::max(yd.maximumForce, 0.0f) * h;
      pushLinear(n, std::clamp(impulse, -most, most));
    }
  }
  if (xDrive && cj.angularXMotion != JointMotion::Locked) {
    const btVector3 axis = fb.getBasis().getColumn(0);
    btQuaternion rel = fb.getRotation().inverse() * fa.getRotation();
    // q and -q are one turn; the short way round keeps the angle in (-pi, pi].
    if (rel.w() < 0.0f) rel = -rel;
    const float angle = 2.0f * std::atan2(rel.x(), rel.w());
    btVector3 w = a.getAngularVelocity();
    if (b) w -= b->getAngularVelocity();
    float inv = CarriedInverseInertia(*j.a, j, axis, fa.getOrigin());
    if (b) inv += CarriedInverseInertia(*j.b, j, axis, fb.getOrigin());
    if (inv > 0.0f) {
      float impulse = SpringImpulse(angle - AngleAboutX(cj.targetRotation), w.dot(axis),
                                    std::max(xd.positionSpring, 0.0f),
                                    std::max(xd.positionDamper, 0.0f), inv, h);
      const float most = std::max(xd.maximumForce, 0.0f) * h;
      impulse = std::clamp(impulse, -most, most);
      a.applyTorqueImpulse(axis * impulse);
      if (b) b->applyTorqueImpulse(-axis * impulse);
    }
  }
}

// ---- ConfigurableJoint ----

ConfigurableJoint::ConfigurableJoint() = default;

ConfigurableJoint::~ConfigurableJoint() {
  OnDisable();
}

void ConfigurableJoint::Apply() {
  if (!handle_ || !handle_->a) return;
  PhysicsWorld::State& st = *handle_->a->tag.state;
  st.ApplyJointFrames(*handle_);
  st.ApplyJointSettings(*handle_, st.substep);
}

void ConfigurableJoint::OnEnable() {
  if (handle_) return;
  if (PhysicsWorld* w = WorldOf(this)) w->state().AddJoint(this);
}

void ConfigurableJoint::OnDisable() {
  if (!handle_) return;
  if (gameObject() && gameObject()->scene())
    if (PhysicsWorld* w = gameObject()->scene()->FindService<PhysicsWorld>())
      w->state().RemoveJoint(this);
}

void ConfigurableJoint::OnDestroy() {
  OnDisable();
}

void ConfigurableJoint::OnCloned(const CloneMap&) {
  // connectedBody is a Ref and follows the clone by itself; the Bullet joint is made when the
  // clone is enabled.
}

}  // namespace rs
