#pragma once
// The simple animation component: one default clip of keyed local poses for one object (a car
// door swinging open and shut), played from its start by Play(). Frame step, scaled time.

#include <vector>

#include "platform/scene.h"

namespace rs {

struct PoseKey {
  float time = 0.0f;         // s
  Vec3 localPosition{0.0f};  // m
  Vec3 localEuler{0.0f};     // degrees
};

struct PoseClip {
  float length() const { return keys.empty() ? 0.0f : keys.back().time; }
  std::vector<PoseKey> keys;  // in time order
};

class SimpleAnimation : public Component {
 public:
  Ref<Transform> target;  // the object moved; this object when empty
  PoseClip clip;          // the default clip
  bool playAutomatically = false;

  // Starts the default clip from its beginning (again from the start if it is playing).
  void Play();
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  // Moves the clip on by dt seconds (Update does this each frame).
  void Advance(float dt);

  void Start() override;
  void Update() override;

 private:
  void ApplyAt(float time);
  bool playing_ = false;
  float time_ = 0.0f;
};

}  // namespace rs
