#pragma once
// Animation clips: keyed bone rotations (and a hips offset) over time, authored in code.
//
//   AnimationClip walk("walk", 1.0f);
//   walk.Key(HumanBone::LeftUpperLeg, {{0.0f, {-25, 0, 0}}, {0.5f, {25, 0, 0}}, {1.0f, {-25, 0,
//   0}}});
//
// Keys hold Euler angles in degrees (pitch, yaw, roll) relative to the bone's rest rotation;
// between keys the rotation moves along the shorter arc with an ease in and out. A looping
// clip wraps its time; a one-shot clip holds its last key.

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/animation/humanoid.h"

namespace rs {

struct RotationKey {
  float time = 0.0f;  // s from the clip's start
  Vec3 euler{0.0f};   // degrees
};

struct OffsetKey {
  float time = 0.0f;  // s
  Vec3 offset{0.0f};  // m, root frame
};

class AnimationClip {
 public:
  AnimationClip() = default;
  AnimationClip(std::string name, float length, bool loop = true);

  const std::string& name() const { return name_; }
  void Name(std::string name) { name_ = std::move(name); }
  float length() const { return length_; }  // s
  bool loop() const { return loop_; }

  // Replaces the bone's keys (in time order).
  AnimationClip& Key(HumanBone bone, std::initializer_list<RotationKey> keys);
  // A bone held at one rotation for the whole clip.
  AnimationClip& Hold(HumanBone bone, Vec3 euler) { return Key(bone, {{0.0f, euler}}); }
  AnimationClip& HipsKeys(std::initializer_list<OffsetKey> keys);
  bool HasTrack(HumanBone bone) const;

  // Writes the pose at time (s) into out; bones without keys get the rest rotation.
  void Sample(float time, HumanPose& out) const;

 private:
  struct Track {
    std::vector<float> times;
    std::vector<Quat> rotations;
  };
  float LocalTime(float time) const;
  std::string name_;
  float length_ = 1.0f;
  bool loop_ = true;
  Track tracks_[kHumanBoneCount];
  std::vector<OffsetKey> hips_;
  std::vector<float> hipsTimes_;
};

}  // namespace rs
