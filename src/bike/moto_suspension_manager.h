#pragma once
// The suspension set-up on the bike root. On its first frame it makes the front fork a short
// sliding joint along its own up axis held by a spring, and the rear swing arm a hinge about
// its own side axis held by an angular spring; switched off, both are locked rigid. After
// that the physics does the rest and this component does nothing more.

#include "platform/physics.h"
#include "platform/scene.h"

namespace rs {

class MotoSuspensionManager : public Component {
 public:
  bool enable = true;
  Ref<GameObject> fSuspension;  // carries the front fork's configurable joint; may be empty
  Ref<GameObject> rSuspension;  // carries the rear swing arm's configurable joint; may be empty
  float frontSpring = 0.0f;     // N/m of the fork's drive
  float frontDamper = 0.0f;     // N s/m
  float rearSpring = 0.0f;      // N m/rad of the swing arm's drive
  float rearDamper = 0.0f;      // N m s/rad

  // What the first frame handed to the joints.
  JointDrive fDrive, rDrive;
  SoftJointLimit fLimit;
  SoftJointLimitSpring fSpring;

  void Start() override;
};

}  // namespace rs
