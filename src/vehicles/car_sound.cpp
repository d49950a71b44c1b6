/*
 * Shapes the looping engine sound from the car's speed and the throttle. Update works only while
 * engineIsOn is set, easing pitch and volume towards the goals from the car rules and writing the
 * gear back to the car. StartEngine sets that flag once the loop plays; StopEngine clears it at
 * its very end, so Update still runs during the glide.
 */
#include "vehicles/car_sound.h"

#include "character/vehicle_controller.h"
#include "controls/mobile_controller.h"
#include "core/numbers.h"
#include "platform/audio.h"
#include "platform/time.h"
#include "vehicles/car_rules.h"

namespace rs {

void CarSound::Start() {
  carController = GetComponent<VehicleController>();
}

void CarSound::Update() {
  VehicleController* car = carController.get();
  if (!car || !car->engineIsOn || !engineAS) return;
  // The shared forward button, whichever car is driven: an AI car's note does not hear it.
  const MobileController* controls = MobileController::instance;
  const bool throttle = !car->isAI && controls && controls->forward && controls->forward->isPressed;
  const float dt = Time::deltaTime;
  UpdateGear(car->speed);
  car->currentGear = currentGear;
  pitchGoal = CarPitchGoal(car->speed, currentGear, totalGears, maxSpeed);
  // Continues from prevPitch, not from the source, whose pitch the stop glide may have changed
  // since the last frame.
  engineAS->SetPitch(Approach(prevPitch, pitchGoal, EngineFlow, dt));
  const VolumeGoal v = CarVolumeGoal(throttle, car->speed);
  volumeGoal = v.goal;
  engineAS->SetVolume(Approach(engineAS->volume(), v.goal, v.rate, dt));
  prevPitch = engineAS->pitch();
}

void CarSound::UpdateGear(float speed) {
  const int gear = CarGear(speed, totalGears, maxSpeed);
  if (gear != currentGear) currentGear = gear;
}

void CarSound::PlayEngine() {
  if (!engineAS) return;
  engineAS->Play();
  engineAS->SetVolume(1.0f);
}

float CarSound::StarterLength() const {
  const AudioClip* clip = startEngineAS ? startEngineAS->clip() : nullptr;
  return clip ? clip->length() : 0.0f;
}

Routine CarSound::StartEngine() {
  if (startEngineAS) startEngineAS->Play();
  // The loop comes in under the starter: a 2 s clip gives 0.6 s, no clip gives no wait.
  co_await WaitSeconds(0.3f * StarterLength());
  PlayEngine();
  if (VehicleController* car = carController.get()) car->engineIsOn = true;
}

Routine CarSound::StopEngine() {
  const float startPitch = engineAS ? engineAS->pitch() : 1.0f;
  float elapsed = 0.0f;
  do {
    elapsed += Time::deltaTime;
    const float t = std::clamp(elapsed / 0.4f, 0.0f, 1.0f);
    // Linear from the pitch at the call to 0.8 over 0.4 s: from 1.8, it is 1.3 halfway.
    if (engineAS) engineAS->SetPitch(startPitch + t * (0.8f - startPitch));
    co_await NextFrame();
  } while (elapsed < 0.4f);
  if (engineAS) engineAS->Stop();
  co_await WaitSeconds(0.4f * StarterLength());
  if (VehicleController* car = carController.get()) car->engineIsOn = false;
}

}  // namespace rs
