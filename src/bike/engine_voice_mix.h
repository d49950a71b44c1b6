#pragma once
// Which of the engine's loops is heard, and how much of each: the engine voice sets one pitch
// and one volume, and four loops of the same engine (on the throttle, on the overrun, ticking
// over and revving against the clutch) all play at that pitch while their shares crossfade.
//
// The share a loop aims for follows what the rider does, each frame: throttle alone is the
// loaded engine, clutch and throttle the free rev, no throttle while rolling (and the gear
// change's and the wheelie's clutch dips) the overrun, and no throttle at rest the idle. A
// limiter cut keeps whatever was playing. The shares move toward their aim at a rate, so a
// blip of throttle is a quick crossfade rather than a switch, and they always sum to 1; each
// loop plays at the square root of its share, which keeps the loudness of two unlike loops
// even across the fade.

#include <array>
#include <cstddef>

#include "bike/engine_voice.h"

namespace rs {

enum class EngineLayer { OnThrottle, Overrun, Idle, Revving };
constexpr int kEngineLayers = 4;

struct EngineMixSettings {
  float throttleRate = 12.0f;  // per second: the fade between loaded, overrun and the rev
  float idleRate = 4.0f;       // per second: settling into the idle
  float restSpeed = 1.0f;      // m/s: below this with the throttle shut the engine idles
};

// The loop a frame of the engine voice aims for. `previous` is kept through a limiter cut.
EngineLayer ChooseEngineLayer(EngineVoiceMode mode, float bodySpeed, const EngineMixSettings& s,
                              EngineLayer previous);

struct EngineMix {
  std::array<float, kEngineLayers> share{0.0f, 0.0f, 1.0f, 0.0f};  // the idle, at first
  EngineLayer aim = EngineLayer::Idle;

  // One frame of dt seconds toward the loop that `mode` asks for.
  void Step(EngineVoiceMode mode, float bodySpeed, const EngineMixSettings& s, float dt);
  // All of one loop at once (the engine catching on the starter).
  void Snap(EngineLayer layer);
  // The volume factor of a loop: the square root of its share.
  float Gain(EngineLayer layer) const;
  float Share(EngineLayer layer) const { return share[std::size_t(layer)]; }
};

const char* EngineLayerName(EngineLayer layer);

}  // namespace rs
