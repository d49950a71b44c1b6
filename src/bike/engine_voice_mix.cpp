#include "bike/engine_voice_mix.h"

#include <algorithm>
#include <cmath>

namespace rs {

EngineLayer ChooseEngineLayer(EngineVoiceMode mode, float bodySpeed, const EngineMixSettings& s,
                              EngineLayer previous) {
  switch (mode) {
    case EngineVoiceMode::Cut:
      return previous;
    case EngineVoiceMode::Revving:
      return EngineLayer::Revving;
    case EngineVoiceMode::Driving:
      return EngineLayer::OnThrottle;
    case EngineVoiceMode::GearChange:
    case EngineVoiceMode::WheelieClutch:
      return EngineLayer::Overrun;
    case EngineVoiceMode::ClutchOnly:
    case EngineVoiceMode::Idle:
      break;
  }
  return bodySpeed < s.restSpeed ? EngineLayer::Idle : EngineLayer::Overrun;
}

void EngineMix::Step(EngineVoiceMode mode, float bodySpeed, const EngineMixSettings& s, float dt) {
  aim = ChooseEngineLayer(mode, bodySpeed, s, aim);
  // The engine settles into its idle slowly; out of it, and between the running loops, the
  // throttle answers at once.
  const float rate = aim == EngineLayer::Idle ? s.idleRate : s.throttleRate;
  const float step = std::clamp(dt * rate, 0.0f, 1.0f);
  float sum = 0.0f;
  for (int i = 0; i < kEngineLayers; ++i) {
    const float target = i == int(aim) ? 1.0f : 0.0f;
    share[size_t(i)] += (target - share[size_t(i)]) * step;
    sum += share[size_t(i)];
  }
  // Every share moved the same fraction toward a target summing to 1, so the sum stays 1;
  // rounding is taken back here.
  if (sum > 0.0f)
    for (float& v : share) v /= sum;
}

void EngineMix::Snap(EngineLayer layer) {
  share.fill(0.0f);
  share[size_t(layer)] = 1.0f;
  aim = layer;
}

float EngineMix::Gain(EngineLayer layer) const {
  return std::sqrt(std::max(0.0f, Share(layer)));
}

const char* EngineLayerName(EngineLayer layer) {
  switch (layer) {
    case EngineLayer::OnThrottle:
      return "on throttle";
    case EngineLayer::Overrun:
      return "overrun";
    case EngineLayer::Idle:
      return "idle";
    case EngineLayer::Revving:
      return "revving";
  }
  return "?";
}

}  // namespace rs
