#pragma once
// Simple tweens of interface nodes driven by named parameters, for banners and panels.
//
// Bool states: while a bool parameter is true the node eases towards one pose, while false
// towards another. Trigger clips: setting a trigger plays a clip of timed poses from its
// start (again from the start if it was playing). Poses set the anchored position, the
// scale and the alpha of the node's UiGroup, each only where given. Runs in Update on real
// time unless told otherwise, so pause menus move while the game is frozen.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/rect.h"

namespace rs {

struct UiPose {
  std::optional<Vec2> anchoredPosition;
  std::optional<Vec3> scale;
  std::optional<float> alpha;  // of the node's UiGroup (added when needed)
  std::optional<bool> active;  // children of the node shown or hidden
};

struct UiKey {
  float time = 0.0f;  // s since the clip started
  UiPose pose;
};

struct UiBoolState {
  std::string parameter;
  UiPose whenTrue, whenFalse;
  float duration = 0.25f;  // s of an ease between the two
};

struct UiTriggerClip {
  std::string trigger;
  std::vector<UiKey> keys;  // in time order; poses between keys are eased
};

class UiAnimator : public Component {
 public:
  Ref<GameObject> target;  // the node moved; this object when none
  bool useUnscaledTime = true;
  std::vector<UiBoolState> boolStates;
  std::vector<UiTriggerClip> clips;

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  // The clip playing now, or empty.
  const std::string& playingClip() const { return playing_; }
  // Moves the poses on by dt seconds (Update does this each frame).
  void Advance(float dt);

  void Update() override;

 private:
  struct Ease {
    UiPose from, to;
    float t = 1.0f, duration = 0.0f;
  };
  GameObject* Node() const;
  UiPose Current() const;
  void ApplyPose(const UiPose& p) const;
  std::map<std::string, bool> bools_;
  std::map<std::string, float> floats_;
  std::vector<std::string> triggers_;
  std::map<std::string, Ease> eases_;  // per bool parameter
  std::string playing_;
  float clipTime_ = 0.0f;
};

}  // namespace rs
