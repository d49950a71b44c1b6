// Ray-cast wheels: a spring and damper along the wheel's down axis, and a tyre solved as two
// friction rows (forward, sideways) limited by grip times the suspension force, with the wheel's
// own spin, motor and brake in the forward row.
//
// The suspension carries a preload of the body's weight shared among its wheels, so a car at
// rest sits at the spring's target position; the spring and damper act around it.

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include "core/log.h"

#include "platform/physics.h"
#include "platform/physics/fast_ray.h"
#include "platform/physics/world_state.h"

namespace rs {

namespace {

// Sequential-impulse passes over all grounded wheels of a step.
constexpr int kTyreIterations = 8;

const ObjectTag* TagOf(const btCollisionObject* o) {
  return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}

// Grip coefficient available at this slip: the curve's peak until the peak slip, then the
// curve (so a spinning or sliding tyre holds less).
float GripLimit(const WheelFrictionCurve& c, float slip) {
  slip = std::abs(slip);
  if (slip <= c.extremumSlip) return c.extremumValue * c.stiffness;
  return c.Evaluate(slip);
}

float EffectiveMass(const btRigidBody& b, const btVector3& arm, const btVector3& dir) {
  const btVector3 ad = arm.cross(dir);
  const float inv = b.getInvMass() + ad.dot(b.getInvInertiaTensorWorld() * ad);
  return inv > 0.0f ? 1.0f / inv : 0.0f;
}

struct Contact {
  WheelCollider* w;
  btRigidBody* body;
  btRigidBody* ground;  // a dynamic body under the wheel, if any
  btVector3 point, fwd, side;
  float massFwd, massSide;
  float maxFwd, maxSide;  // impulse limits this step
  float inertia;
  float fwdImpulse, sideImpulse, brakeImpulse;
  bool combined;  // the two rows share one grip (WheelCollider::combinedFriction)
};

}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
  slip = std::abs(slip);
  float v;
  if (slip <= extremumSlip) {
    v = extremumSlip > 0.0f ? extremumValue * slip / extremumSlip : extremumValue;
  } else if (slip < asymptoteSlip) {
    const float t = (slip - extremumSlip) / (asymptoteSlip - extremumSlip);
    const float s = t * t * (3.0f - 2.0f * t);
    v = extremumValue + (asymptoteValue - extremumValue) * s;
  } else {
    v = asymptoteValue;
  }
  return v * stiffness;
}

// Works on the wheels' private state for the world.
struct WheelSolver {
  static void Solve(PhysicsWorld::State& st, float dt);
  static void ShareGrip(Contact& c, bool held, const btVector3& arm);
};

// A tyre of one grip: the two rows' impulses are drawn back into the ellipse of their limits,
// keeping their direction. What the forward row gives back returns to the spin of a rolling
// wheel (a held wheel's brake takes it).
void WheelSolver::ShareGrip(Contact& c, bool held, const btVector3& arm) {
  if (c.maxFwd <= 0.0f || c.maxSide <= 0.0f) return;
  const float n = std::hypot(c.fwdImpulse / c.maxFwd, c.sideImpulse / c.maxSide);
  if (n <= 1.0f) return;
  const float dF = c.fwdImpulse / n - c.fwdImpulse;
  const float dS = c.sideImpulse / n - c.sideImpulse;
  c.fwdImpulse += dF;
  c.sideImpulse += dS;
  const btVector3 back = c.fwd * dF + c.side * dS;
  c.body->applyImpulse(back, arm);
  if (c.ground) c.ground->applyImpulse(-back, c.point - c.ground->getCenterOfMassPosition());
  if (held)
    c.brakeImpulse += dF * std::max(c.w->radius, 1e-3f);
  else
    c.w->run_->angularVelocity -= dF * std::max(c.w->radius, 1e-3f) / c.inertia;
}

void SolveWheels(PhysicsWorld::State& st, float dt) {
  WheelSolver::Solve(st, dt);
}

void WheelSolver::Solve(PhysicsWorld::State& st, float dt) {
  if (st.wheels.empty()) return;
  // wheelCount was counted by the step, before the forces.

  // Up to this many grounded wheels get their grip solved together: enough for a town of fifty
  // cars and a trailer. A wheel beyond them would get its suspension but no grip.
  constexpr int kMaxContacts = 256;
  Contact contacts[kMaxContacts];
  int count = 0;
  const float gravity = glm::length(Physics::gravity);

  for (WheelCollider* w : st.wheels) {
    PhysicsBody* pb = PhysicsWorld::State::BodyOf(w->attachedRigidbody());
    Transform* t = w->transform();
    const float radius = std::max(w->radius, 1e-3f);
    const float travel = std::max(w->suspensionDistance, 0.0f);
    const float inertia = std::max(0.5f * w->mass * radius * radius, 1e-4f);
    // Motor and rolling resistance act on the spin whether or not the tyre touches. A tyre of
    // one grip judges its slip by the spin it came into the step with: the motor's push of
    // this step is what the grip then answers, not a slide.
    const float spinBefore = w->run_->angularVelocity;
    w->run_->angularVelocity += w->motorTorque * dt / inertia;
    w->run_->angularVelocity -=
        w->run_->angularVelocity * std::min(1.0f, w->wheelDampingRate * dt / inertia);
    w->run_->grounded = false;
    const float previous = w->run_->compression;
    const bool measured = w->run_->measured;
    w->run_->compression = 0.0f;
    w->run_->measured = true;
    if (pb && !pb->kinematic && pb->inWorld) {
      const Vec3 top = t->TransformPoint(w->center);
      const Vec3 up = t->up();
      const btVector3 from = ToBt(top), to = ToBt(top - up * (travel + radius));
      const uint32_t layerBits = LayerBit(std::clamp(w->gameObject()->layer(), 0, 31));
      // Everything solid but the wheel's own body.
      auto filter = [&st, pb, layerBits](const btCollisionObject* o) {
        const ObjectTag* t = TagOf(o);
        if (!t || t->trigger || t->mover || (t->body && t->body == pb)) return false;
        return st.LayersTouch(layerBits, t->layerBits);
      };
      const btCollisionObject* hitObject = nullptr;
      int hitChild = -1;
      float hitFraction = 1.0f;
      btVector3 hitNormal(0, 1, 0);
      auto take = [&](const btCollisionObject* o, int child, float f, const btVector3& n) {
        hitObject = o;
        hitChild = child;
        hitFraction = f;
        hitNormal = n;
        return true;
      };
      CastRay(*st.world, from, to, filter, take);
      if (hitObject) {
        const float dist = hitFraction * (travel + radius);
        const float x = std::clamp(travel + radius - dist, 0.0f, travel);
        // A wheel's first step in the world has no travel to compare with: its damper starts
        // still (else a car or trailer set down on its springs hops off them).
        const float rate = measured ? (x - previous) / dt : 0.0f;
        const float share = pb->rb->mass() / float(std::max(pb->wheelCount, 1));
        const JointSpring& sp = w->suspensionSpring;
        const float target = std::clamp(sp.targetPosition, 0.0f, 1.0f) * travel;
        const float force =
            std::max(0.0f, share * gravity + sp.spring * (x - target) + sp.damper * rate);
        btRigidBody& body = *pb->body;
        const btVector3 normal = hitNormal.normalized();
        const btVector3 point = from.lerp(to, hitFraction);
        const btVector3 apply = point + ToBt(up) * w->forceAppPointDistance;
        body.applyImpulse(ToBt(up) * (force * dt), apply - body.getCenterOfMassPosition());
        w->run_->grounded = true;
        w->run_->compression = x;
        WheelHit& hit = w->run_->hit;
        hit.point = FromBt(point);
        hit.normal = FromBt(normal);
        hit.force = force;
        const ObjectTag* ht = TagOf(hitObject);
        hit.collider = st.ColliderOf(hitObject, ht && ht->slot < 0 ? hitChild : -1);
        // The tyre's axes on the ground.
        const Quat steer = t->rotation() * AngleAxis(w->steerAngle, kUp);
        btVector3 fwd = ToBt(steer * kForward);
        fwd -= normal * fwd.dot(normal);
        if (fwd.length2() < 1e-8f) fwd = ToBt(t->forward());
        fwd.normalize();
        const btVector3 side = normal.cross(fwd).normalized();
        hit.forwardDir = FromBt(fwd);
        hit.sidewaysDir = FromBt(side);
        btRigidBody* ground = const_cast<btRigidBody*>(btRigidBody::upcast(hitObject));
        if (ground && (ground->isStaticOrKinematicObject() || ground->getInvMass() == 0.0f))
          ground = nullptr;
        btVector3 v = body.getVelocityInLocalPoint(point - body.getCenterOfMassPosition());
        if (ground) v -= ground->getVelocityInLocalPoint(point - ground->getCenterOfMassPosition());
        const float vFwd = v.dot(fwd), vSide = v.dot(side);
        const float speed = std::sqrt(vFwd * vFwd + vSide * vSide);
        hit.forwardSlip = w->run_->angularVelocity * radius - vFwd;
        hit.sidewaysSlip = vSide;
        if (count < kMaxContacts) {
          Contact& c = contacts[count++];
          c.w = w;
          c.body = &body;
          c.ground = ground;
          c.point = point;
          c.fwd = fwd;
          c.side = side;
          const btVector3 arm = point - body.getCenterOfMassPosition();
          c.massFwd = EffectiveMass(body, arm, fwd);
          c.massSide = EffectiveMass(body, arm, side);
          const float sideSlip = vSide / std::max(speed, 1.0f);
          if (w->combinedFriction) {
            // Each slip as a share of its curve's peak; their length is where on both curves
            // the tyre is.
            const WheelFrictionCurve& fc = w->forwardFriction;
            const WheelFrictionCurve& sc = w->sidewaysFriction;
            const float slipBefore = spinBefore * radius - vFwd;
            const float s = std::hypot(slipBefore / std::max(fc.extremumSlip, 1e-3f),
                                       sideSlip / std::max(sc.extremumSlip, 1e-3f));
            c.maxFwd = GripLimit(fc, s * fc.extremumSlip) * force * dt;
            c.maxSide = GripLimit(sc, s * sc.extremumSlip) * force * dt;
          } else {
            c.maxFwd = GripLimit(w->forwardFriction, hit.forwardSlip) * force * dt;
            c.maxSide = GripLimit(w->sidewaysFriction, sideSlip) * force * dt;
          }
          c.combined = w->combinedFriction;
          c.inertia = inertia;
          c.fwdImpulse = c.sideImpulse = c.brakeImpulse = 0.0f;
        }
      }
    }
    if (!w->run_->grounded) {
      // A wheel in the air: the brake stops its spin.
      const float brake = std::max(w->brakeTorque, 0.0f) * dt / inertia;
      const float s = w->run_->angularVelocity;
      w->run_->angularVelocity = s > 0.0f ? std::max(0.0f, s - brake) : std::min(0.0f, s + brake);
      w->run_->hit = WheelHit{};
    }
  }

  for (int it = 0; it < kTyreIterations; ++it) {
    for (int i = 0; i < count; ++i) {
      Contact& c = contacts[i];
      WheelCollider& w = *c.w;
      const float radius = std::max(w.radius, 1e-3f);
      const btVector3 arm = c.point - c.body->getCenterOfMassPosition();
      btVector3 v = c.body->getVelocityInLocalPoint(arm);
      if (c.ground)
        v -= c.ground->getVelocityInLocalPoint(c.point - c.ground->getCenterOfMassPosition());
      const float brakeLimit = std::max(w.brakeTorque, 0.0f) * dt;
      const float vf = v.dot(c.fwd);
      bool held = false;
      if (brakeLimit > 0.0f) {
        // Locked: the brake holds the spin at zero against the tyre's torque, so the row only
        // has the body's mass in it. Taken when the brake is strong enough.
        float dp = -vf * c.massFwd;
        const float p = std::clamp(c.fwdImpulse + dp, -c.maxFwd, c.maxFwd);
        dp = p - c.fwdImpulse;
        const float brake = c.brakeImpulse - w.run_->angularVelocity * c.inertia + dp * radius;
        if (std::abs(brake) <= brakeLimit) {
          held = true;
          c.brakeImpulse = brake;
          c.fwdImpulse = p;
          w.run_->angularVelocity = 0.0f;
          c.body->applyImpulse(c.fwd * dp, arm);
          if (c.ground)
            c.ground->applyImpulse(-c.fwd * dp, c.point - c.ground->getCenterOfMassPosition());
        }
      }
      if (!held) {
        // Rolling: the tyre surface turns with the ground, the brake slows the spin.
        const float slip = w.run_->angularVelocity * radius - vf;
        const float k = radius * radius / c.inertia + (c.massFwd > 0.0f ? 1.0f / c.massFwd : 0.0f);
        float dp = slip / k;
        const float p = std::clamp(c.fwdImpulse + dp, -c.maxFwd, c.maxFwd);
        dp = p - c.fwdImpulse;
        c.fwdImpulse = p;
        w.run_->angularVelocity -= dp * radius / c.inertia;
        c.body->applyImpulse(c.fwd * dp, arm);
        if (c.ground)
          c.ground->applyImpulse(-c.fwd * dp, c.point - c.ground->getCenterOfMassPosition());
        if (brakeLimit > 0.0f) {
          float db = -w.run_->angularVelocity * c.inertia;
          const float bi = std::clamp(c.brakeImpulse + db, -brakeLimit, brakeLimit);
          db = bi - c.brakeImpulse;
          c.brakeImpulse = bi;
          w.run_->angularVelocity += db / c.inertia;
        }
      }
      // Sideways: no slide across the tyre, up to its grip.
      v = c.body->getVelocityInLocalPoint(arm);
      if (c.ground)
        v -= c.ground->getVelocityInLocalPoint(c.point - c.ground->getCenterOfMassPosition());
      float dq = -v.dot(c.side) * c.massSide;
      const float q = std::clamp(c.sideImpulse + dq, -c.maxSide, c.maxSide);
      dq = q - c.sideImpulse;
      c.sideImpulse = q;
      c.body->applyImpulse(c.side * dq, arm);
      if (c.ground)
        c.ground->applyImpulse(-c.side * dq, c.point - c.ground->getCenterOfMassPosition());
      if (c.combined) ShareGrip(c, held, arm);
    }
  }

  for (WheelCollider* w : st.wheels) {
    w->run_->spinAngle =
        Repeat(w->run_->spinAngle + w->run_->angularVelocity * dt * kRad2Deg, 360.0f);
    w->run_->rpm = w->run_->angularVelocity * 60.0f / (2.0f * kPi);
  }
}

// ---- WheelCollider ----

WheelCollider::WheelCollider() = default;

WheelCollider::~WheelCollider() {
  OnDisable();
}

void WheelCollider::OnEnable() {
  if (run_->world) return;
  run_->world = WorldOf(this);
  run_->measured = false;
  if (run_->world) run_->world->state().wheels.push_back(this);
}

void WheelCollider::OnDisable() {
  if (!run_->world) return;
  auto& list = run_->world->state().wheels;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  run_->world = nullptr;
  run_->grounded = false;
}

void WheelCollider::OnDestroy() {
  OnDisable();
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!run_->grounded) return false;
  hit = run_->hit;
  return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
  const Transform* t = transform();
  position = t->TransformPoint(center) -
             t->up() * (std::max(suspensionDistance, 0.0f) - run_->compression);
  rotation = glm::normalize(t->rotation() * AngleAxis(steerAngle, kUp) *
                            AngleAxis(run_->spinAngle, kRight));
}

RigidBody* WheelCollider::attachedRigidbody() const {
  return gameObject() ? gameObject()->GetComponentInParent<RigidBody>() : nullptr;
}

}  // namespace rs
