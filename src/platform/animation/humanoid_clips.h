#pragma once
// The rider's clips, authored here as keyed joint rotations: on foot, in the air, mounting and
// riding a bike (with its lean, pull-back and push-forward poses), sitting in a car, and one pose
// per trick. The rider's controller (below) blends them by the parameters the character writes.

#include <memory>
#include <vector>

#include "platform/animation/controller.h"

namespace rs {

struct HumanoidClips {
  ClipRef idle, walk, run, sprint, air;
  ClipRef mount;  // 1.1 s, one shot: standing at the seat to the riding pose
  ClipRef ride, leanLeft, leanRight, pullBack, pushForward;
  ClipRef sitCar;
};

// Built once, shared by every rider.
const HumanoidClips& StandardHumanoidClips();

// The trick poses, each a riding pose with the limbs the trick frees moved away from the bike.
enum class TrickPose { FootDown, HandReach, NoHands, NoFeet };
ClipRef TrickPoseClip(TrickPose pose);

// On foot the walking speed picks idle, walk, run or sprint; the air bool the falling pose;
// "inMoto" mounts and rides, leaning with "Horizontal", back and forward with "GrauForce", and
// showing trick k around "Manobra" = k; "inCar" sits. trickPoses[k - 1] is trick k's pose.
//
// Parameters: "run", "sprint", "air", "inMoto", "inCar", "inWheelie" (bools), "Horizontal"
// [-1, 1], "GrauForce" [-0.8, 0.8], "Manobra" (trick id), "Speed" (m/s on foot).
std::shared_ptr<const AnimatorController> MakeRiderController(
    const std::vector<ClipRef>& trickPoses);

}  // namespace rs
