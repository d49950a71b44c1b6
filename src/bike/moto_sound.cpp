#include "bike/moto_sound.h"

#include <algorithm>

#include "bike/moto_controller.h"
#include "platform/audio.h"
#include "platform/time.h"

namespace rs {

void MotoSound::Start() {
  motoController = GetComponent<MotoController>();
}

void MotoSound::Update() {
  if (!motoController || !motoController->inMoto) return;
  const BikeInputs& hands = motoController->inputs;
  EngineVoiceInputs in;
  in.clutch = hands.clutchPressed;
  in.throttle = hands.forwardHeld || hands.throttleKey || hands.wheelieHeld;
  in.changingGear = changingGear;
  in.cooldownWheelie = cooldownWheelie;
  const EngineSettings& e = motoController->engineSettings;
  in.numOfGears = e.numOfGears;
  in.currentGear = e.currentGear;
  in.gearRatio = e.gearRatio;
  in.bodySpeed = motoController->magnitude;
  in.engineRPM = &engineRPM;
  lastMode = voice.Step(voiceSettings, in, Time::deltaTime);
  Push();
}

void MotoSound::Push() {
  if (!engineAS) return;
  engineAS->SetPitch(voice.pitch);
  engineAS->SetVolume(voice.volume);  // the 1.2 targets play at full volume
}

float MotoSound::StarterLength() const {
  const AudioClip* clip = startEngineAS ? startEngineAS->clip() : nullptr;
  return clip ? clip->length() : 0.0f;
}

// Scaled time. A routine's per-frame writes come after the frame step's, so they win.
Routine MotoSound::StartEngine() {
  if (startEngineAS) startEngineAS->Play();
  co_await WaitSeconds(0.3f * StarterLength());
  if (engineAS) engineAS->Play();
  float elapsed = 0.0f;
  const float p0 = voice.pitch;
  const int gears = motoController ? motoController->engineSettings.numOfGears : 1;
  while (elapsed < 0.3f) {
    elapsed += Time::deltaTime;
    const float t = std::clamp(elapsed / 0.3f, 0.0f, 1.0f);
    voice.pitch = p0 + t * (0.16f * static_cast<float>(gears) + 1.3f - p0);
    voice.volume = voice.volume + t * (1.0f - voice.volume);
    Push();
    co_await NextFrame();
  }
  voice.volume = 1.0f;
  Push();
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
  if (engineAS) engineAS->Stop();
  co_await WaitSeconds(0.4f * StarterLength());
  if (motoController) motoController->statusEngine = false;
}

}  // namespace rs
