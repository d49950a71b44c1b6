#pragma once
// The engine sound's pitch and volume as a plain model, stepped once per frame.
//
// The bike has no engine speed, so the sound is steered from what the rider does (clutch,
// throttle), the gear and its ratio, and the road speed, in six modes. A rev limiter cuts
// the pitch back for a moment when it reaches a limit, which gives the stutter of a bike
// held on the limiter.

#include "core/curve.h"

namespace rs {

struct EngineVoiceSettings {
  float EngineFlow = 1.0f;   // rate of the moves in normal running
  float CluthFlow = 2.0f;    // rate of the moves with the clutch held
  float WheelieFlow = 2.0f;  // rate of the moves in the wheelie clutch phase
  bool useRevLimiter = true;
  float revLimitPitch = 2.9f;  // pitch at which the limiter cuts with the clutch held
  float revDropPitch = 2.5f;   // pitch a cut drops to
  float revReturnTime = 0.1f;  // s, length of a cut with the clutch held
};

struct EngineVoiceInputs {
  bool clutch = false;
  bool throttle = false;
  bool changingGear = false;     // the gear change's sound drop is running
  bool cooldownWheelie = false;  // the wheelie clutch phase is running
  int numOfGears = 1;
  int currentGear = 0;
  float gearRatio = 0.0f;
  float bodySpeed = 0.0f;                 // m/s
  const KeyedCurve* engineRPM = nullptr;  // pitch offset by gearRatio + 0.2 x currentGear
};

enum class EngineVoiceMode { Cut, GearChange, WheelieClutch, Revving, Driving, ClutchOnly, Idle };

struct EngineVoice {
  float pitch = 1.0f;
  float volume = 0.0f;
  float prevPitch = 0.0f;  // pitch at the end of the last step
  bool isRevCutting = false;
  float revCutTimer = 0.0f;  // s left in the cut

  // One frame of dt seconds; returns the mode that ran (Cut while a cut holds the pitch).
  EngineVoiceMode Step(const EngineVoiceSettings& s, const EngineVoiceInputs& in, float dt);
};

const char* EngineVoiceModeName(EngineVoiceMode mode);

}  // namespace rs
