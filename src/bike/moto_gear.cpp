// The gearbox's physics-step part and its timed change.

#include "bike/gearbox.h"
#include "bike/moto_controller.h"
#include "bike/moto_sound.h"
#include "platform/time.h"

namespace rs {

void MotoController::Gear() {
  const GearReading r =
      ReadGear(speed, engineSettings.topSpeed, engineSettings.numOfGears, prevGear);
  currGear = r.gear;
  if (r.changed) StartRoutine(GearChange(kGearChangeTime));
  engineSettings.gearRatio = r.ratio;
  if (changeGear) engineSettings.currentGear = currGear;
}

// The sound drops into its gear-change note, the clutch goes in, the sound's gear may
// follow, and the clutch comes out (whether or not the rider's finger is on it).
//
// Scaled time, counted as the frame step counts it: the frame the change starts in counts
// whole, and each later frame adds its time, so a paused game holds the change where it is.
// (A wait in seconds would count from the end of the starting frame and run each stage up
// to a frame late.)
Routine MotoController::GearChange(float time) {
  const GearChangeTimes t = GearChangeTiming(time);
  const float clutchIn = t.soundDrop, soundGear = t.soundDrop + t.clutchBefore,
              clutchOut = t.soundDrop + t.clutchBefore + t.clutchAfter;
  changeGear = false;
  if (motoSound) motoSound->changingGear = true;
  co_await WaitSeconds(0.0f);  // after this frame's updates
  float elapsed = Time::deltaTime;
  while (elapsed < clutchIn) {
    co_await NextFrame();
    elapsed += Time::deltaTime;
  }
  if (motoSound) motoSound->changingGear = false;
  inputs.clutchPressed = true;
  while (elapsed < soundGear) {
    co_await NextFrame();
    elapsed += Time::deltaTime;
  }
  changeGear = true;
  while (elapsed < clutchOut) {
    co_await NextFrame();
    elapsed += Time::deltaTime;
  }
  inputs.clutchPressed = false;
}

}  // namespace rs
