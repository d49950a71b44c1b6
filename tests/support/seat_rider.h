#pragma once
// Most scenarios ride from their first frame: this seats the Game scene's rider at once on the
// bike it stands beside (bike 0), as boarding ends.

#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "platform/scene.h"

namespace rs::testing_support {

inline MotoController* SeatRider() {
  ThirdPersonController* rider = ThirdPersonController::instance;
  MotoController* bike = rider ? rider->ClosestBike() : nullptr;
  if (bike) rider->SeatOnBike(*bike);
  return bike;
}

}  // namespace rs::testing_support
