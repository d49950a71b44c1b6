/*
 * Carries the control options between the key-value store and the live controls. Load clamps the
 * numbers it reads, but Store and Apply use the fields as they stand, so code that sets them
 * directly must keep them in range. Percentages become fractions only in Apply.
 */
#include "controls/control_options.h"

#include <algorithm>

#include "controls/bike_camera.h"
#include "controls/mobile_controller.h"
#include "platform/input.h"
#include "platform/store.h"
#include "platform/ui/joystick.h"

namespace rs {

ControlOptions ControlOptions::Load() {
  const KeyValueStore& store = KeyValueStore::Get();
  ControlOptions o;
  o.deadZone = std::clamp(store.GetInt(kDeadZoneKey, o.deadZone), 0, kDeadZoneMax);
  o.sensitivity =
      std::clamp(store.GetInt(kSensitivityKey, o.sensitivity), kSensitivityMin, kSensitivityMax);
  o.swapPedals = store.GetInt(kSwapPedalsKey, 0) != 0;
  o.cameraDrag =
      std::clamp(store.GetInt(kCameraDragKey, o.cameraDrag), kCameraDragMin, kCameraDragMax);
  return o;
}

void ControlOptions::Store() const {
  KeyValueStore& store = KeyValueStore::Get();
  store.SetInt(kDeadZoneKey, deadZone);
  store.SetInt(kSensitivityKey, sensitivity);
  store.SetInt(kSwapPedalsKey, swapPedals ? 1 : 0);
  store.SetInt(kCameraDragKey, cameraDrag);
}

void ControlOptions::Apply() const {
  const float response = float(sensitivity) / 100.0f;
  // The floor affects the pad alone: a dead zone of 0 gives the pad 0.2 and the on-screen stick 0,
  // while 30 gives both 0.3.
  StickShape::pad() = StickShape{float(std::max(deadZone, kPadDeadZoneFloor)) / 100.0f, response};
  if (MobileController* controls = MobileController::instance) {
    if (Joystick* stick = controls->analog.get()) {
      stick->deadZone = float(deadZone) / 100.0f;
      stick->response = response;
    }
    controls->SwapPedals(swapPedals);
  }
  // Without a camera instance the drag setting reaches nothing, so Apply must run again once one
  // exists.
  if (BikeCamera* camera = BikeCamera::instance)
    camera->dragSensitivity = float(cameraDrag) / 100.0f;
}

}  // namespace rs
