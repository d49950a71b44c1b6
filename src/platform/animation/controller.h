#pragma once
// An animation controller: the parameters a character's code writes and the states they pick.
//
// States are tried in order each frame; the first whose conditions all hold is the one that
// plays, and a change cross-fades from the pose of the moment. A state's motion is one clip or a
// one-dimensional blend of clips along a float parameter (cycles stay in step by sharing their
// normalised time); a state may open with an intro clip that plays once (mounting a bike), and
// may lay overlay clips over its motion, each weighted by a parameter (a lean, a trick).

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/clip.h"

namespace rs {

enum class AnimatorParameterType { Bool, Float, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultValue = 0.0f;  // bools and triggers: 0 or 1
};

// A bool or trigger that must have this value. A trigger that picks a state is used up.
struct AnimatorCondition {
  std::string parameter;
  bool value = true;
};

using ClipRef = std::shared_ptr<const AnimationClip>;

struct BlendPoint {
  float threshold = 0.0f;  // value of the state's blend parameter where this clip plays alone
  ClipRef clip;
};

// A clip laid over the state's motion, its weight taken from a parameter p:
// a ramp from `from` (weight 0) to `to` (weight 1), or, for a peak, 1 - |p - to| (so trick k of
// a float that moves between trick ids shows around k alone).
struct AnimatorOverlay {
  ClipRef clip;
  std::string parameter;
  float from = 0.0f;
  float to = 1.0f;
  bool peak = false;
  std::string gate;  // a bool that must be true for the overlay to show; empty: always
  float Weight(float p) const;
};

struct AnimatorState {
  std::string name;
  std::vector<AnimatorCondition> conditions;
  ClipRef intro;                   // played once on entering, before the motion
  std::string blendParameter;      // empty: the first motion clip alone
  std::vector<BlendPoint> motion;  // thresholds ascending
  std::vector<AnimatorOverlay> overlays;
  float fade = 0.25f;  // s of the cross-fade into this state
  float speed = 1.0f;  // playback rate
};

struct AnimatorController {
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  int ParameterIndex(std::string_view name) const;  // -1 when there is none
};

}  // namespace rs
