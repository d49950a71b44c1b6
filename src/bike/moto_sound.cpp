/*
 * Turns the bike's state into engine, wind, impact and starter sound. On a ridden bike each frame
 * copies the controller's state into the voice, whose step returns a mode; the mix is stepped with
 * that mode, and Push writes both to the looping sources. The start and stop routines bend the
 * same voice over several frames and call Push themselves. Wind needs a rider but no running
 * engine.
 */
#include "bike/moto_sound.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "bike/moto_controller.h"
#include "platform/audio.h"
#include "platform/time.h"

namespace rs {

void MotoSound::Start() {
  motoController = GetComponent<MotoController>();
  // These start in the middle of a ride: their mixer sources are made now.
  for (AudioSource* s : {windAS.get(), impactAS.get()})
    if (s) s->Prepare();
}

void MotoSound::Update() {
  if (!motoController) return;
  // Runs ahead of the rider check so that the wind is also stopped once the rider has left.
  Wind(motoController->inMoto, motoController->magnitude);
  if (!motoController->inMoto) return;
  const BikeInputs& hands = motoController->inputs;
  EngineVoiceInputs in;
  in.clutch = hands.clutchPressed;
  in.throttle = hands.forwardHeld || hands.throttleKey || hands.wheelieHeld;
  // GearChange holds this flag for the first 0.7 x 0.22 = 0.154 s of a change, rounded up to a
  // whole frame.
  in.changingGear = changingGear;
  in.cooldownWheelie = cooldownWheelie;
  const EngineSettings& e = motoController->engineSettings;
  in.numOfGears = e.numOfGears;
  in.currentGear = e.currentGear;
  in.gearRatio = e.gearRatio;
  in.bodySpeed = motoController->magnitude;
  in.engineRPM = &engineRPM;
  lastMode = voice.Step(voiceSettings, in, Time::deltaTime);
  mix.Step(lastMode, in.bodySpeed, mixSettings, Time::deltaTime);
  Push();
}

void MotoSound::Push() {
  const std::pair<AudioSource*, EngineLayer> loops[] = {{engineAS.get(), EngineLayer::OnThrottle},
                                                        {overrunAS.get(), EngineLayer::Overrun},
                                                        {idleAS.get(), EngineLayer::Idle},
                                                        {revvingAS.get(), EngineLayer::Revving}};
  for (const auto& [source, layer] : loops) {
    if (!source) continue;
    source->SetPitch(voice.pitch);
    source->SetVolume(voice.volume * mix.Gain(layer));  // the 1.2 targets play at full volume
  }
}

void MotoSound::PlayLoops() {
  for (AudioSource* s : {engineAS.get(), overrunAS.get(), idleAS.get(), revvingAS.get()})
    if (s) s->Play();
}

void MotoSound::StopLoops() {
  for (AudioSource* s : {engineAS.get(), overrunAS.get(), idleAS.get(), revvingAS.get()})
    if (s) s->Stop();
}

void MotoSound::Wind(bool riding, float speed) {
  AudioSource* wind = windAS.get();
  if (!wind) return;
  if (!riding) {
    if (wind->isPlaying()) wind->Stop();
    return;
  }
  // The 1e-3 floor keeps equal limits from dividing by zero. With limits 10 and 50, a speed of 20
  // gives x = 0.25 and a volume of 0.25 x 0.5 = 0.125 of windVolume.
  const float x = std::clamp(
      (speed - windFromSpeed) / std::max(1e-3f, windFullSpeed - windFromSpeed), 0.0f, 1.0f);
  // It roars up faster than it grows: quiet at town speeds, loud at the top end.
  wind->SetVolume(windVolume * x * std::sqrt(x));
  wind->SetPitch(0.8f + 0.5f * x);
  // Once started, the loop keeps running at zero volume below windFromSpeed; only losing the rider
  // stops it.
  if (!wind->isPlaying() && x > 0.0f) wind->Play();
}

void MotoSound::Hit(float speed) {
  AudioSource* impact = impactAS.get();
  if (!impact || !(speed >= hitFromSpeed)) return;
  // One knock per hit: the contacts of a crash arrive over several steps.
  if (Time::time - lastHitAt_ < 0.25) return;
  // Stored only for a knock that plays, so contacts turned away above do not lengthen the quarter
  // second.
  lastHitAt_ = Time::time;
  const float x =
      std::clamp((speed - hitFromSpeed) / std::max(1e-3f, hitFullSpeed - hitFromSpeed), 0.0f, 1.0f);
  impact->SetVolume(0.25f + 0.75f * x);
  impact->SetPitch(1.15f - 0.3f * x);  // the harder, the deeper
  impact->Play();
}

float MotoSound::StarterLength() const {
  const AudioClip* clip = startEngineAS ? startEngineAS->clip() : nullptr;
  return clip ? clip->length() : 0.0f;
}

// Scaled time. A routine's per-frame writes come after the frame step's, so they win.
Routine MotoSound::StartEngine() {
  if (startEngineAS) startEngineAS->Play();
  co_await WaitSeconds(0.3f * StarterLength());
  // The engine catches firing hard, blips and then settles to its idle.
  PlayLoops();
  float elapsed = 0.0f;
  const float p0 = voice.pitch;
  const int gears = motoController ? motoController->engineSettings.numOfGears : 1;
  while (elapsed < 0.3f) {
    elapsed += Time::deltaTime;
    const float t = std::clamp(elapsed / 0.3f, 0.0f, 1.0f);
    // Five gears aim at 0.16 x 5 + 1.3 = 2.1; t ends clamped at 1, so a long last frame cannot
    // overshoot it.
    voice.pitch = p0 + t * (0.16f * static_cast<float>(gears) + 1.3f - p0);
    voice.volume = voice.volume + t * (1.0f - voice.volume);
    mix.Snap(EngineLayer::OnThrottle);
    Push();
    co_await NextFrame();
  }
  voice.volume = 1.0f;
  Push();
  // Until this is set the physics step takes its parked branch, so the bike cannot be driven
  // during the start.
  if (motoController) motoController->statusEngine = true;
}

Routine MotoSound::StopEngine() {
  const float p0 = voice.pitch;
  float elapsed = 0.0f;
  while (elapsed < 0.4f) {
    elapsed += Time::deltaTime;
    voice.pitch = p0 + std::clamp(elapsed / 0.4f, 0.0f, 1.0f) * (0.8f - p0);
    Push();
    co_await NextFrame();
  }
  StopLoops();
  co_await WaitSeconds(0.4f * StarterLength());
  // Cleared last: the bike still counts as running through the fade and the wait.
  if (motoController) motoController->statusEngine = false;
}

}  // namespace rs
