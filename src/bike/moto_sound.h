#pragma once
// The bike's engine sound: the looping engine voice, steered every frame from the rider's
// buttons, the gear and the road speed, and the starter. It also holds the engine's start
// and stop routines, whose ends switch the bike's statusEngine (what lets it be driven).
//
// The voice's one pitch and volume play four loops of the engine at once, crossfaded by what
// the rider does (engine_voice_mix.h): engineAS is the loaded engine, on the throttle; the
// overrun, idle and clutch-in rev loops sit beside it. The rider also hears the wind grow
// with speed, and a knock when the bike hits something hard (moto_sound_hits.h).
//
// Timing: Update is the frame step (scaled frame time); the routines wait scaled seconds and
// single frames, and resume after the frame steps, so their writes win for that frame.

#include "bike/engine_voice.h"
#include "bike/engine_voice_mix.h"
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
  Ref<AudioSource> overrunAS;      // the engine loop with the throttle shut
  Ref<AudioSource> idleAS;         // the engine ticking over at rest
  Ref<AudioSource> revvingAS;      // the engine revved against the clutch
  Ref<AudioSource> windAS;         // the rider's wind, heard while riding
  Ref<AudioSource> impactAS;       // a hard knock
  KeyedCurve engineRPM;            // pitch offset by gearRatio + 0.2 x currentGear
  EngineVoiceSettings voiceSettings;
  bool cooldownWheelie = false;  // written by the wheelie clutch phase
  bool changingGear = false;     // written by the gear change
  Ref<MotoController> motoController;

  EngineVoice voice;  // pitch, volume, prevPitch and the limiter's cut state
  EngineVoiceMode lastMode = EngineVoiceMode::Idle;
  EngineMixSettings mixSettings;
  EngineMix mix;  // each loop's share of the voice

  // The wind: silent below windFromSpeed, loudest (windVolume) at windFullSpeed, in m/s.
  float windFromSpeed = 4.0f;
  float windFullSpeed = 40.0f;
  float windVolume = 0.8f;
  // A knock of the bike into something at `speed` m/s (along the contact's normal): a
  // crash or a hard landing is loud, a bump soft, anything under hitFromSpeed silent.
  void Hit(float speed);
  float hitFromSpeed = 2.5f;
  float hitFullSpeed = 10.0f;

  void Start() override;
  void Update() override;

  Routine StartEngine();
  Routine StopEngine();

  float pitch() const { return voice.pitch; }
  float volume() const { return voice.volume; }

 private:
  float StarterLength() const;
  void Push();  // hands pitch and volume to the engine's loops
  void PlayLoops();
  void StopLoops();
  void Wind(bool riding, float speed);
  double lastHitAt_ = -1e9;  // s of game time
};

}  // namespace rs
