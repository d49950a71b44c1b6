/*
 * Works out gear and ratio without keeping state; the caller hands back the last step's gear,
 * which decides the band measured.
 */
#include "bike/gearbox.h"

#include <algorithm>
#include <cmath>

namespace rs {

GearReading ReadGear(float speed, float topSpeed, int numOfGears, int prevGear) {
  GearReading r;
  const float w = topSpeed / static_cast<float>(numOfGears);
  const int g = static_cast<int>(std::floor(speed / w));
  r.gear = std::clamp(g, 0, numOfGears - 1);
  r.changed = r.gear != prevGear;
  const int measured = r.changed ? prevGear : r.gear;
  const float lo = w * static_cast<float>(measured);
  const float hi = w * static_cast<float>(measured + 1);
  // Leaving gear 1 at speed 41 with w = 20 gives 21 / 20, clamped to 1.
  r.ratio = lo == hi ? 0.0f : std::clamp((speed - lo) / (hi - lo), 0.0f, 1.0f);
  return r;
}

}  // namespace rs
