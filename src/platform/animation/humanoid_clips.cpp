#include "platform/animation/humanoid_clips.h"

namespace rs {

namespace {
using B = HumanBone;

// Angles: a negative pitch swings a limb forward (a thigh up, a forearm up), a positive pitch
// leans the spine forward or bends a knee; a negative roll moves a left limb out to the left,
// a positive roll a right limb out to the right, and tips the spine to the left.

// A stride cycle: thighs swing +-hip, the knee of the swinging leg folds to knee, the arms
// swing against the legs by arm with the elbows bent by elbow; the body leans by lean and
// bobs by bob (m) twice a cycle.
std::shared_ptr<AnimationClip> Stride(const char* name, float length, float hip, float knee,
                                      float arm, float elbow, float lean, float bob) {
  auto c = std::make_shared<AnimationClip>(name, length);
  const float L = length, h = L / 2;
  // A leading leg is fully forward at the cycle's start; the other half a cycle later.
  auto leg = [&](B upper, B lower, B foot, bool leading) {
    const float sign = leading ? 1.0f : -1.0f;
    const float a = leading ? 0.1f : 0.2f, b = leading ? 0.25f : 1.0f;
    const float c2 = leading ? 0.2f : 0.1f, d = leading ? 1.0f : 0.25f;
    c->Key(upper, {{0, {-hip * sign, 0, 0}}, {h, {hip * sign, 0, 0}}, {L, {-hip * sign, 0, 0}}});
    c->Key(lower, {{0, {knee * a, 0, 0}},
                   {L * 0.25f, {knee * b, 0, 0}},
                   {h, {knee * c2, 0, 0}},
                   {L * 0.75f, {knee * d, 0, 0}},
                   {L, {knee * a, 0, 0}}});
    c->Key(foot,
           {{0, {-10 * sign + 5, 0, 0}}, {h, {10 * sign + 5, 0, 0}}, {L, {-10 * sign + 5, 0, 0}}});
  };
  leg(B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot, true);
  leg(B::RightUpperLeg, B::RightLowerLeg, B::RightFoot, false);
  // The left arm swings forward with the right leg.
  c->Key(B::LeftUpperArm, {{0, {arm, 0, -6}}, {h, {-arm, 0, -6}}, {L, {arm, 0, -6}}});
  c->Key(B::RightUpperArm, {{0, {-arm, 0, 6}}, {h, {arm, 0, 6}}, {L, {-arm, 0, 6}}});
  c->Hold(B::LeftLowerArm, {-elbow, 0, 0});
  c->Hold(B::RightLowerArm, {-elbow, 0, 0});
  c->Key(B::Spine, {{0, {lean, 4, 0}}, {h, {lean, -4, 0}}, {L, {lean, 4, 0}}});
  c->Key(B::Chest,
         {{0, {lean * 0.4f, -6, 0}}, {h, {lean * 0.4f, 6, 0}}, {L, {lean * 0.4f, -6, 0}}});
  c->Hold(B::Head, {-lean * 0.8f, 0, 0});
  c->HipsKeys({{0, {0, -bob, 0}},
               {L * 0.25f, {0, bob, 0}},
               {h, {0, -bob, 0}},
               {L * 0.75f, {0, bob, 0}},
               {L, {0, -bob, 0}}});
  return c;
}

std::shared_ptr<AnimationClip> Idle() {
  auto c = std::make_shared<AnimationClip>("idle", 3.0f);
  c->Key(B::Chest, {{0, {0, 0, 0}}, {1.5f, {-2.5f, 0, 0}}, {3, {0, 0, 0}}});
  c->Key(B::Head, {{0, {0, 0, 0}}, {1.5f, {2, 3, 0}}, {3, {0, 0, 0}}});
  c->Key(B::LeftUpperArm, {{0, {2, 0, -5}}, {1.5f, {3, 0, -7}}, {3, {2, 0, -5}}});
  c->Key(B::RightUpperArm, {{0, {2, 0, 5}}, {1.5f, {3, 0, 7}}, {3, {2, 0, 5}}});
  c->Hold(B::LeftLowerArm, {-10, 0, 0});
  c->Hold(B::RightLowerArm, {-10, 0, 0});
  c->Hold(B::LeftUpperLeg, {0, 0, -2});
  c->Hold(B::RightUpperLeg, {0, 0, 2});
  c->HipsKeys({{0, {0, 0, 0}}, {1.5f, {0, -0.01f, 0}}, {3, {0, 0, 0}}});
  return c;
}

std::shared_ptr<AnimationClip> Air() {
  auto c = std::make_shared<AnimationClip>("air", 1.0f);
  c->Hold(B::LeftUpperLeg, {-40, 0, -5});
  c->Hold(B::RightUpperLeg, {-15, 0, 5});
  c->Hold(B::LeftLowerLeg, {60, 0, 0});
  c->Hold(B::RightLowerLeg, {45, 0, 0});
  c->Key(B::LeftUpperArm, {{0, {-20, 0, -45}}, {0.5f, {-25, 0, -55}}, {1, {-20, 0, -45}}});
  c->Key(B::RightUpperArm, {{0, {-20, 0, 45}}, {0.5f, {-25, 0, 55}}, {1, {-20, 0, 45}}});
  c->Hold(B::LeftLowerArm, {-30, 0, 0});
  c->Hold(B::RightLowerArm, {-30, 0, 0});
  c->Hold(B::Spine, {8, 0, 0});
  return c;
}

// The seated riding pose, leaning by lean (positive: the top towards the right) and bending the
// back by bend (positive forward), with the arms reaching as far as reach (degrees forward).
struct RideShape {
  float lean = 0.0f, bend = 0.0f, reach = 55.0f, elbow = 30.0f, head = -12.0f;
};
void SetRide(AnimationClip& c, const RideShape& s) {
  c.Hold(B::Spine, {15 + s.bend, 0, -s.lean});
  c.Hold(B::Chest, {8 + s.bend * 0.4f, 0, -s.lean * 0.5f});
  c.Hold(B::Neck, {-8, 0, s.lean * 0.4f});
  c.Hold(B::Head, {s.head - s.bend * 0.6f, 0, s.lean * 0.5f});
  c.Hold(B::LeftUpperLeg, {-72, 0, -10});
  c.Hold(B::RightUpperLeg, {-72, 0, 10});
  c.Hold(B::LeftLowerLeg, {100, 0, 0});
  c.Hold(B::RightLowerLeg, {100, 0, 0});
  c.Hold(B::LeftFoot, {-20, 0, 0});
  c.Hold(B::RightFoot, {-20, 0, 0});
  c.Hold(B::LeftUpperArm, {-s.reach, 0, -12});
  c.Hold(B::RightUpperArm, {-s.reach, 0, 12});
  c.Hold(B::LeftLowerArm, {-s.elbow, 0, 0});
  c.Hold(B::RightLowerArm, {-s.elbow, 0, 0});
}
std::shared_ptr<AnimationClip> Ride(const char* name, const RideShape& s) {
  auto c = std::make_shared<AnimationClip>(name, 1.0f);
  SetRide(*c, s);
  return c;
}

// Standing at the seat, the right leg swings up and over the saddle and the rider sits down.
std::shared_ptr<AnimationClip> Mount() {
  auto c = std::make_shared<AnimationClip>("mount", 1.1f, false);
  c->Key(B::RightUpperLeg,
         {{0, {0, 0, 0}}, {0.35f, {10, 0, 60}}, {0.65f, {-40, 0, 55}}, {1.1f, {-72, 0, 10}}});
  c->Key(B::RightLowerLeg,
         {{0, {0, 0, 0}}, {0.35f, {40, 0, 0}}, {0.65f, {70, 0, 0}}, {1.1f, {100, 0, 0}}});
  c->Key(B::LeftUpperLeg, {{0, {0, 0, 0}}, {0.5f, {-10, 0, -5}}, {1.1f, {-72, 0, -10}}});
  c->Key(B::LeftLowerLeg, {{0, {0, 0, 0}}, {0.5f, {20, 0, 0}}, {1.1f, {100, 0, 0}}});
  c->Key(B::LeftFoot, {{0, {0, 0, 0}}, {1.1f, {-20, 0, 0}}});
  c->Key(B::RightFoot, {{0, {0, 0, 0}}, {1.1f, {-20, 0, 0}}});
  c->Key(B::Spine, {{0, {0, 0, 0}}, {0.35f, {25, 0, 8}}, {0.8f, {20, 0, 0}}, {1.1f, {15, 0, 0}}});
  c->Key(B::Chest, {{0, {0, 0, 0}}, {1.1f, {8, 0, 0}}});
  c->Key(B::Head, {{0, {0, 0, 0}}, {1.1f, {-12, 0, 0}}});
  c->Key(B::LeftUpperArm, {{0, {0, 0, -5}}, {0.4f, {-40, 0, -15}}, {1.1f, {-55, 0, -12}}});
  c->Key(B::RightUpperArm, {{0, {0, 0, 5}}, {0.4f, {-30, 0, 25}}, {1.1f, {-55, 0, 12}}});
  c->Key(B::LeftLowerArm, {{0, {-10, 0, 0}}, {1.1f, {-30, 0, 0}}});
  c->Key(B::RightLowerArm, {{0, {-10, 0, 0}}, {1.1f, {-30, 0, 0}}});
  c->HipsKeys({{0, {0, 0, 0}}, {0.35f, {0, 0.08f, 0}}, {0.8f, {0, 0.04f, 0}}, {1.1f, {0, 0, 0}}});
  return c;
}

std::shared_ptr<AnimationClip> SitCar() {
  auto c = std::make_shared<AnimationClip>("sitCar", 1.0f);
  c->Hold(B::Spine, {-8, 0, 0});
  c->Hold(B::Chest, {4, 0, 0});
  c->Hold(B::Head, {4, 0, 0});
  c->Hold(B::LeftUpperLeg, {-85, 0, -6});
  c->Hold(B::RightUpperLeg, {-85, 0, 6});
  c->Hold(B::LeftLowerLeg, {80, 0, 0});
  c->Hold(B::RightLowerLeg, {80, 0, 0});
  c->Hold(B::LeftUpperArm, {-45, 0, -10});
  c->Hold(B::RightUpperArm, {-45, 0, 10});
  c->Hold(B::LeftLowerArm, {-45, 0, 0});
  c->Hold(B::RightLowerArm, {-45, 0, 0});
  return c;
}
}  // namespace

const HumanoidClips& StandardHumanoidClips() {
  static const HumanoidClips clips = [] {
    HumanoidClips c;
    c.idle = Idle();
    c.walk = Stride("walk", 1.05f, 24, 45, 18, 12, 3, 0.015f);
    c.run = Stride("run", 0.7f, 42, 95, 38, 75, 10, 0.035f);
    c.sprint = Stride("sprint", 0.56f, 58, 115, 58, 85, 18, 0.045f);
    c.air = Air();
    c.mount = Mount();
    c.ride = Ride("ride", {});
    c.leanLeft = Ride("leanLeft", {.lean = -14});
    c.leanRight = Ride("leanRight", {.lean = 14});
    c.pullBack = Ride("pullBack", {.bend = -28, .reach = 42, .elbow = 5, .head = -4});
    c.pushForward = Ride("pushForward", {.bend = 30, .reach = 72, .elbow = 65, .head = -25});
    c.sitCar = SitCar();
    return c;
  }();
  return clips;
}

ClipRef TrickPoseClip(TrickPose pose) {
  auto c = std::make_shared<AnimationClip>("trick", 1.0f);
  SetRide(*c, {.bend = -10, .reach = 45, .elbow = 10});
  switch (pose) {
    case TrickPose::FootDown:  // the left leg straightens down towards the road
      c->Name("trickFootDown");
      c->Hold(B::LeftUpperLeg, {-15, 0, -22});
      c->Hold(B::LeftLowerLeg, {5, 0, 0});
      c->Hold(B::LeftFoot, {0, 0, 0});
      break;
    case TrickPose::HandReach:  // the left arm reaches ahead and out
      c->Name("trickHandReach");
      c->Hold(B::LeftUpperArm, {-80, 0, -30});
      c->Hold(B::LeftLowerArm, {-5, 0, 0});
      c->Hold(B::Chest, {2, 0, 10});
      break;
    case TrickPose::NoHands:  // both arms up in the air
      c->Name("trickNoHands");
      c->Hold(B::LeftUpperArm, {-150, 0, -25});
      c->Hold(B::RightUpperArm, {-150, 0, 25});
      c->Hold(B::LeftLowerArm, {-10, 0, 0});
      c->Hold(B::RightLowerArm, {-10, 0, 0});
      c->Hold(B::Spine, {0, 0, 0});
      break;
    case TrickPose::NoFeet:  // both legs kicked back off the pegs
      c->Name("trickNoFeet");
      c->Hold(B::LeftUpperLeg, {15, 0, -12});
      c->Hold(B::RightUpperLeg, {15, 0, 12});
      c->Hold(B::LeftLowerLeg, {60, 0, 0});
      c->Hold(B::RightLowerLeg, {60, 0, 0});
      c->Hold(B::Spine, {28, 0, 0});
      break;
  }
  return c;
}

}  // namespace rs
