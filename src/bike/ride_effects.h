#pragma once
// What a ride leaves behind it: smoke off the rear tyre when the rider stops hard, a dark
// tyre mark on the road while the rear tyre slides (a burnout or a hard stop), a puff of
// dust when the bike lands hard, and the tail lamp lit while braking.
//
// It only reads the bike, once a frame: nothing here touches the bodies, the inputs or the
// game's random numbers, so a ride goes the same with the effects or without them.

#include "controls/bike_camera_feel.h"
#include "core/math.h"
#include "platform/rendering/material.h"
#include "platform/scene.h"

namespace rs {

class MeshRenderer;
class MotoController;
class ParticleSystem;
class RigidBody;
class SkidMarks;

inline constexpr float kBrakeSmokeSpeed = 7.0f;   // m/s: a stop from below this does not smoke
inline constexpr float kBrakeSmokeInput = -0.5f;  // smoothed pedal: harder braking than this
inline constexpr float kDustLanding = 3.5f;       // m/s of stopped fall that raises dust

// The rear tyre smokes under braking: the pedal (its unsmoothed axis) past half, forwards at 7 m/s
// or more, the rear tyre on the road and the bike not on a wheelie (its front brake then holds it).
bool BrakeSmokes(float accelerationAxis, float metresPerSecond, bool reversing, bool rearDown,
                 bool onWheelie);
// The lamp shows braking: the pedal pressed (any amount) while rolling forwards.
bool BrakeLampLit(float accelerationAxis, float metresPerSecond, bool reversing);
// Dust particles thrown by a landing that stopped `impact` m/s of fall: none below 3.5,
// more the harder it lands, at most `most`.
int DustFor(float impact, int most);

class RideEffects : public Component {
 public:
  // Found when the bike starts, by name under the rear tyre's pivot and on the body.
  Ref<MotoController> moto;
  Ref<ParticleSystem> brakeSmoke;   // "BrakeSmoke"
  Ref<ParticleSystem> landingDust;  // "LandingDust"
  Ref<SkidMarks> skidMarks;         // "SkidMarks"
  // The tail lamp and its lit look; the lamp's own material is kept to put back.
  Ref<MeshRenderer> tailLamp;
  MaterialRef brakeLitMaterial;

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Rest();  // nothing smoking, the mark ended, the lamp out
  void ShowBrakeLamp(bool lit);

  MaterialRef lampMaterial_;  // the tail lamp's own look, unlit
  LandingGauge landing_;
  bool lampLit_ = false;
};

}  // namespace rs
