// The gearbox's physics-step part and its timed change.

#include "bike/gearbox.h"
#include "bike/moto_controller.h"
#include "bike/moto_sound.h"

namespace rs {

void MotoController::Gear() {
  const GearReading r =
      ReadGear(speed, engineSettings.topSpeed, engineSettings.numOfGears, prevGear);
  currGear = r.gear;
  if (r.changed) StartGearChange(kGearChangeTime);
  engineSettings.gearRatio = r.ratio;
  if (changeGear) engineSettings.currentGear = currGear;
}

// Stage 1: the sound drops; 2: the clutch goes in; 3: the sound's gear may follow; 4: the
// clutch comes out (whether or not the rider's finger is on it).
void MotoController::GearStage(int stage) {
  switch (stage) {
    case 1:
      changeGear = false;
      if (motoSound) motoSound->changingGear = true;
      break;
    case 2:
      if (motoSound) motoSound->changingGear = false;
      inputs.clutchPressed = true;
      break;
    case 3:
      changeGear = true;
      break;
    case 4:
      inputs.clutchPressed = false;
      break;
  }
}

// Scaled time: a paused game holds a change at its stage. A second change started before
// this one ends runs beside it; their writes interleave in time order.
Routine MotoController::GearChange(float time) {
  const GearChangeTimes t = GearChangeTiming(time);
  GearStage(1);
  co_await WaitSeconds(t.soundDrop);
  GearStage(2);
  co_await WaitSeconds(t.clutchBefore);
  GearStage(3);
  co_await WaitSeconds(t.clutchAfter);
  GearStage(4);
}

void MotoController::StartGearChange(float time) {
  // The pool outlasts any run of changes a rider can make (one lasts a quarter second); if
  // it were ever full, the oldest change is finished at once to make room.
  GearChangeTimer* slot = nullptr;
  for (GearChangeTimer& g : gearChanges_)
    if (!g.active) {
      slot = &g;
      break;
    }
  if (!slot) {
    slot = &gearChanges_[0];
    for (GearChangeTimer& g : gearChanges_)
      if (g.elapsed > slot->elapsed) slot = &g;
    for (int s = slot->stage + 1; s <= 4; ++s) GearStage(s);
  }
  *slot = GearChangeTimer{true, time, 0.0f, 1};
  GearStage(1);
}

void MotoController::StepGearChanges(float dt) {
  for (GearChangeTimer& g : gearChanges_) {
    if (!g.active) continue;
    g.elapsed += dt;
    const GearChangeTimes t = GearChangeTiming(g.time);
    const float ends[] = {t.soundDrop, t.soundDrop + t.clutchBefore,
                          t.soundDrop + t.clutchBefore + t.clutchAfter};
    while (g.stage < 4 && g.elapsed >= ends[g.stage - 1]) GearStage(++g.stage);
    g.active = g.stage < 4;
  }
}

}  // namespace rs
