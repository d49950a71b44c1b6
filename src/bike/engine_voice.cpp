/*
 * Moves the engine sound's pitch and volume a little each frame toward targets picked from the
 * rider's inputs. The rev limiter goes first, testing the pitch left by the previous step; while
 * its cut lasts, no target is chosen. Otherwise one branch picks the mode, and the resulting pitch
 * is stored for the next step.
 */
#include "bike/engine_voice.h"

#include <algorithm>

#include "core/numbers.h"

namespace rs {

EngineVoiceMode EngineVoice::Step(const EngineVoiceSettings& s, const EngineVoiceInputs& in,
                                  float dt) {
  if (s.useRevLimiter && !isRevCutting) {
    if (in.clutch) {
      if (pitch >= s.revLimitPitch) {
        isRevCutting = true;
        pitch = s.revDropPitch;
        revCutTimer = s.revReturnTime;
      }
    } else if (pitch >= 1.3f * s.revLimitPitch) {
      // Without the clutch the limit is higher and the cut shorter: by default it trips at 3.77,
      // drops to 3.375 and lasts 0.07 s.
      isRevCutting = true;
      pitch = 1.35f * s.revDropPitch;
      revCutTimer = 0.7f * s.revReturnTime;
    }
  }
  if (isRevCutting) {
    revCutTimer -= dt;
    // Volume stays as it was during a cut. The step that uses up the timer goes on to a normal
    // mode.
    if (revCutTimer > 0.0f) {
      prevPitch = pitch;
      return EngineVoiceMode::Cut;
    }
    isRevCutting = false;
  }

  EngineVoiceMode mode;
  // First match wins, so clutch with throttle must be tested before either alone.
  if (in.changingGear) {
    mode = EngineVoiceMode::GearChange;
    pitch = Approach(pitch, 1.0f, s.EngineFlow * 0.7f, dt);
    volume = Approach(volume, 0.2f, s.EngineFlow * 3.0f, dt);
  } else if (in.cooldownWheelie) {
    mode = EngineVoiceMode::WheelieClutch;
    pitch = Approach(pitch, 0.8f, s.WheelieFlow, dt);
    volume = Approach(volume, 0.3f, s.WheelieFlow * 5.0f, dt);
  } else if (in.clutch && in.throttle) {
    mode = EngineVoiceMode::Revving;
    const float target = 0.3f * static_cast<float>(in.numOfGears) + 1.3f;
    // With the default limit of 2.9, six gears aim for 3.1, held to 3.0, and can trip the limiter;
    // five aim for 2.8 and cannot.
    pitch = std::clamp(Approach(pitch, target, s.CluthFlow, dt), 1.0f, 3.0f);
    volume = Approach(volume, 1.2f, s.CluthFlow * 5.0f, dt);
  } else if (in.throttle) {
    mode = EngineVoiceMode::Driving;
    const float rpm =
        in.engineRPM ? in.engineRPM->Evaluate(in.gearRatio + 0.2f * in.currentGear) : 0.0f;
    // Starts from prevPitch, which is 0 in a fresh voice although pitch is 1.
    pitch = Approach(prevPitch, rpm + 1.0f + 0.05f * in.bodySpeed, s.EngineFlow * 0.8f, dt);
    volume = Approach(volume, 1.2f, s.EngineFlow * 3.0f, dt);
  } else if (in.clutch) {
    mode = EngineVoiceMode::ClutchOnly;
    pitch = Approach(pitch, 1.0f, s.CluthFlow, dt);
    volume = Approach(volume, 0.4f, s.CluthFlow * 5.0f, dt);
  } else {
    mode = EngineVoiceMode::Idle;
    pitch = Approach(pitch, 0.2f * static_cast<float>(in.currentGear) + 1.0f, s.EngineFlow, dt);
    volume = Approach(volume, 0.4f, 9.0f, dt);
  }
  prevPitch = pitch;
  return mode;
}

const char* EngineVoiceModeName(EngineVoiceMode mode) {
  switch (mode) {
    case EngineVoiceMode::Cut:
      return "cut";
    case EngineVoiceMode::GearChange:
      return "gear change";
    case EngineVoiceMode::WheelieClutch:
      return "wheelie clutch";
    case EngineVoiceMode::Revving:
      return "revving";
    case EngineVoiceMode::Driving:
      return "driving";
    case EngineVoiceMode::ClutchOnly:
      return "clutch only";
    case EngineVoiceMode::Idle:
      return "idle";
  }
  // Reached only by a value outside the enum.
  return "?";
}

}  // namespace rs
