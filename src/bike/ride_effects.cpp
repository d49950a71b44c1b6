#include "bike/ride_effects.h"

#include <algorithm>

#include "bike/moto_controller.h"
#include "bike/moto_rig.h"
#include "controls/bike_camera_feel.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/time.h"

namespace rs {

namespace {
constexpr float kTyreReach = 0.45f;    // m below the pivot that still counts as the tyre's road
constexpr float kBurnoutRing = 0.22f;  // m from the pivot to the burnout's ring of rubber
constexpr float kSmokeCarry = 0.5f;    // of the bike's speed its brake smoke leaves with

template <class T>
T* Under(const Transform* parent, const char* name) {
  const Transform* t = parent ? parent->Find(name) : nullptr;
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}
}  // namespace

bool BrakeSmokes(float accelerationAxis, float metresPerSecond, bool reversing, bool rearDown,
                 bool onWheelie) {
  return accelerationAxis < kBrakeSmokeInput && metresPerSecond >= kBrakeSmokeSpeed && !reversing &&
         rearDown && !onWheelie;
}

bool BrakeLampLit(float accelerationAxis, float metresPerSecond, bool reversing) {
  return accelerationAxis < 0.0f && metresPerSecond > 0.5f && !reversing;
}

int DustFor(float impact, int most) {
  if (impact < kDustLanding) return 0;
  return std::min(most, 16 + int((impact - kDustLanding) * 6.0f));
}

void RideEffects::Start() {
  moto = GetComponent<MotoController>();
  const Transform* pivot = moto && moto->BurnoutObject ? moto->BurnoutObject->transform() : nullptr;
  brakeSmoke = Under<ParticleSystem>(pivot, "BrakeSmoke");
  landingDust = Under<ParticleSystem>(pivot, "LandingDust");
  skidMarks = Under<SkidMarks>(pivot, "SkidMarks");
  if (tailLamp) lampMaterial_ = tailLamp->sharedMaterial();
}

void RideEffects::OnDisable() {
  Rest();
}

void RideEffects::Rest() {
  if (brakeSmoke && brakeSmoke->isPlaying()) brakeSmoke->Stop();
  if (skidMarks) skidMarks->Break();
  ShowBrakeLamp(false);
  landing_.Reset();
}

void RideEffects::Update() {
  if (!moto || !moto->BurnoutObject) return;
  const MotoController& m = *moto;
  // A bike nobody rides leaves nothing behind, and costs nothing to watch.
  if (!m.inMoto) {
    Rest();
    return;
  }
  const RigidBody* body = m.rb.get();
  const Vec3 velocity = body ? body->velocity() : Vec3(0.0f);
  const float pedal = m.inputs.rawCustomAccelerationAxis;

  // The rear tyre's patch of road, if it is on one.
  RaycastHit road;
  const Transform* pivot = m.BurnoutObject->transform();
  const bool rearDown =
      BikeRay(pivot->position() + pivot->up() * 0.3f, -pivot->up(), 0.3f + kTyreReach, road);

  const bool braking = BrakeSmokes(pedal, m.magnitude, m.isReversing, rearDown, m.isOnWheelie);
  const bool burning = m.inputs.inBurnout && m.speed > 0.1f && rearDown;
  if (brakeSmoke) brakeSmoke->carry = velocity * kSmokeCarry;
  if (brakeSmoke && braking != brakeSmoke->isPlaying()) {
    if (braking)
      brakeSmoke->Play();
    else
      brakeSmoke->Stop();
  }
  if (skidMarks) {
    // A burnout turns the bike about this very patch: the mark is laid a little ahead of
    // it, where the spinning tyre rubs round in a dark ring.
    if (burning && Time::deltaTime > 0.0f)
      skidMarks->AddPoint(road.point + m.transform()->forward() * kBurnoutRing, road.normal, 1.0f);
    else if (braking && Time::deltaTime > 0.0f)
      skidMarks->AddPoint(road.point, road.normal, 0.8f);
    else if (!braking && !burning)
      skidMarks->Break();
  }

  // A hard landing: a fall stopped short, with the rear tyre on the road.
  const float impact = landing_.Step(velocity.y, Time::deltaTime);
  if (landingDust && rearDown)
    landingDust->Emit(DustFor(impact, landingDust->settings.maxParticles));

  ShowBrakeLamp(BrakeLampLit(pedal, m.magnitude, m.isReversing));
}

void RideEffects::ShowBrakeLamp(bool lit) {
  if (lit == lampLit_ || !tailLamp || !brakeLitMaterial) return;
  lampLit_ = lit;
  tailLamp->SetSharedMaterial(lit ? brakeLitMaterial : lampMaterial_);
}

}  // namespace rs
