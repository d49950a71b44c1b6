// The gearbox's physics-step part and its timed change, and the frame step's keyboard
// fallback, which drives the bike from the named axes while the touch controls are off.

#include "bike/gearbox.h"
#include "bike/input_smoothing.h"
#include "bike/moto_controller.h"
#include "bike/moto_sound.h"
#include "controls/mobile_controller.h"
#include "platform/input.h"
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

// Scaled time: a paused game holds a change at its stage. A second change started before
// this one ends runs beside it; their writes interleave in time order.
Routine MotoController::GearChange(float time) {
  const GearChangeTimes t = GearChangeTiming(time);
  changeGear = false;
  if (motoSound) motoSound->changingGear = true;
  co_await WaitSeconds(t.soundDrop);
  if (motoSound) motoSound->changingGear = false;
  if (Controles && Controles->Cluth) Controles->Cluth->isPressed = true;
  co_await WaitSeconds(t.clutchBefore);
  changeGear = true;
  co_await WaitSeconds(t.clutchAfter);
  if (Controles && Controles->Cluth) Controles->Cluth->isPressed = false;
}

void MotoController::ApplyCustomInput() {
  if (!inMoto) return;
  if (Controles && Controles->isActiveAndEnabled()) return;
  CustomInput("Horizontal", customSteerAxis, steerControls.x, steerControls.y, false);
  CustomInput("Vertical", customAccelerationAxis, 1.0f, 1.0f, false);
  CustomInput("Horizontal", customLeanAxis, steerControls.x, steerControls.y, false);
  CustomInput("Vertical", rawCustomAccelerationAxis, 1.0f, 1.0f, true);
  wheelieInput = Input::GetKey("leftshift");
}

float MotoController::CustomInput(const std::string& name, float& axis, float sensitivity,
                                  float gravity, bool isRaw) {
  axis = SmoothKeyAxis(axis, Input::GetAxis(name), sensitivity, gravity, Time::unscaledDeltaTime,
                       isRaw);
  return axis;
}

}  // namespace rs
