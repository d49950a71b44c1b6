#pragma once
// A catalogue bike set down at the west end of the town's avenue (the longest straight,
// 1.2 km along z = 0), in its south lane heading east, with the rider seated; and a rider's
// hand that keeps it in the lane.

#include <gtest/gtest.h>

#include <algorithm>

#include "bike/moto_controller.h"
#include "core/math.h"
#include "platform/automation.h"
#include "platform/scene.h"
#include "world/prefabs/bike/bike_prefab.h"
#include "world/town/town.h"

namespace rs::testing_game {

inline constexpr float kAvenueLaneZ = -2.0f;

// Seats the rider on a new bike `index` at the avenue's start; the town's own bikes stand
// unridden.
inline MotoController* PutOnAvenue(int index) {
  for (MotoController* m : Scene::Active()->FindObjectsOfType<MotoController>()) m->inMoto = false;
  const SpawnSlot start{Vec3(-470.0f, 0.3f, kAvenueLaneZ), Vec3(0.0f, 90.0f, 0.0f)};
  GameObject* spawned = SpawnBike(*Scene::Active(), index, start);
  if (!spawned) {
    ADD_FAILURE() << "no bike " << index;
    return nullptr;
  }
  SeatRider(spawned);
  return spawned->GetComponent<MotoController>();
}

// Small steering corrections towards the lane, as a player holding the bike straight.
inline void KeepLane(const MotoController& bike) {
  const float z = bike.transform()->position().z;
  const float yawError = DeltaAngle(90.0f, bike.transform()->eulerAngles().y);
  const float steer = std::clamp(0.03f * (z - kAvenueLaneZ) - 0.02f * yawError, -0.08f, 0.08f);
  EXPECT_EQ(Automation().joystick(steer, 0.0f), "");
}

}  // namespace rs::testing_game
