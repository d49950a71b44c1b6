#pragma once
// The bike's engine sound: the looping engine voice, steered every frame from the rider's
// buttons, the gear and the road speed, and the starter. It also holds the engine's start
// and stop routines, whose ends switch the bike's statusEngine (what lets it be driven).
//
// Timing: Update is the frame step (scaled frame time); the routines wait scaled seconds and
// single frames, and resume after the frame steps, so their writes win for that frame.

#include "bike/engine_voice.h"
#include "core/curve.h"
#include "core/routine.h"
#include "platform/scene.h"

namespace rs {

class AudioSource;
class MotoController;

class MotoSound : public Component {
 public:
  MotoSound() = default;
  MotoSound(const MotoSound&) = default;

  Ref<AudioSource> engineAS;       // the engine loop
  Ref<AudioSource> startEngineAS;  // the starter; its clip's length times the routines
  KeyedCurve engineRPM;            // pitch offset by gearRatio + 0.2 x currentGear
  EngineVoiceSettings voiceSettings;
  bool cooldownWheelie = false;  // written by the wheelie clutch phase
  bool changingGear = false;     // written by the gear change
  Ref<MotoController> motoController;

  EngineVoice voice;  // pitch, volume, prevPitch and the limiter's cut state
  EngineVoiceMode lastMode = EngineVoiceMode::Idle;

  void Start() override;
  void Update() override;

  Routine StartEngine();
  Routine StopEngine();

  float pitch() const { return voice.pitch; }
  float volume() const { return voice.volume; }

 private:
  float StarterLength() const;
  void Push();  // hands pitch and volume to the engine source
};

}  // namespace rs
