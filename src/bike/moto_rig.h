#pragma once
// Small helpers the bike's steps share: its ground rays and the pitch-torque direction of
// the wheelie and the stoppie.

#include "core/math.h"
#include "platform/physics.h"

namespace rs {

// Every bike ray sees every layer but the bikes' own (ignore-ray-cast) and the rider's, and no
// triggers, so neither a trigger zone on the road nor the seated rider's legs (nor a rider
// walking beside a parked bike) count as ground.
inline constexpr uint32_t kBikeRayMask = kAllLayers & ~LayerBit(kIgnoreRaycastLayer) &
                                         ~LayerBit(kCharacterLayer) & ~LayerBit(kWalkerLayer);

inline bool BikeRay(Vec3 origin, Vec3 dir, float length, RaycastHit& hit) {
  return Physics::Raycast(origin, dir, hit, length, kBikeRayMask, QueryTriggers::Ignore);
}
inline bool BikeRay(Vec3 origin, Vec3 dir, float length) {
  return Physics::Raycast(origin, dir, length, kBikeRayMask, QueryTriggers::Ignore);
}

// The x, y, z of the shortest-arc rotation that turns the body's forward f onto
// (f.x, k, f.z): with k = 4 a torque along it raises the nose, with k < 0 it lowers it.
inline Vec3 LiftDirection(Vec3 f, float k) {
  const Quat q = FromToRotation(f, Vec3(f.x, k, f.z));
  return Vec3(q.x, q.y, q.z);
}

}  // namespace rs
