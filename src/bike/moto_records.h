#pragma once
// The plain tuning records a bike owns. The catalogue fills them per bike; the defaults
// below are what a bike has when nothing set them.

#include "core/curve.h"
#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class Collider;

struct EngineSettings {
  int numOfGears = 1;            // at least 1
  KeyedCurve accelerationCurve;  // drive force (N) by gearRatio on [0, 1]; brake force by
                                 // customAccelerationAxis on [-1, 0]
  float topSpeed = 100.0f;       // speed units (m/s x 2.5); split into numOfGears bands
  float reversingSpeed = 3.0f;   // m/s; reverse force only while slower than this
  int currentGear = 0;           // gear the engine sound uses; follows currGear after a change
  float gearRatio = 0.0f;        // [0, 1] through the current gear's band
};

struct MotoGeometry {
  Ref<GameObject> handles;        // handlebar and fork visual, turned by the steering
  Ref<GameObject> fVisualWheel;   // front visual wheel; its first child is the rim
  Ref<GameObject> fPhysicsWheel;  // front physics wheel (rigid body, sphere, joint)
  Ref<GameObject> rPhysicsWheel;  // rear physics wheel; its first child is the rear visual wheel
  Ref<Transform> rVisualWheel;    // replaced on the first frame by rPhysicsWheel's first child
};

struct WheelFrictionSettings {
  // The wheels' colliders; their friction material is written every ridden step.
  Ref<Collider> fPhysicMaterial;
  Ref<Collider> rPhysicMaterial;
  Vec2 fFriction{1.0f, 1.0f};  // x static, y dynamic friction of the front wheel
  Vec2 rFriction{1.0f, 1.0f};  // x static, y dynamic friction of the rear wheel
};

struct Config {
  float wheelieAngularMultiplier = 90.0f;  // scale of the yaw torque steering gives on a wheelie
};

}  // namespace rs
