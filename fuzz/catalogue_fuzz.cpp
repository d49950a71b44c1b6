// Any text as assets/catalogue.json: the reader either refuses it with a reason or gives
// bikes with finite tuning.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalogue/bike_catalogue.h"
#include "fuzz_check.h"

namespace {

bool Finite(rs::Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

using rs::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rs::BikeCatalogue c =
      rs::ParseBikeCatalogue(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!c.ok()) {
    Check(c.bikes.empty());
    return 0;
  }
  for (const rs::BikeEntry& b : c.bikes) {
    const rs::BikeTuning& t = b.tuning;
    Check(t.gears >= 1);
    Check(std::isfinite(t.topSpeed) && std::isfinite(t.mass) && Finite(t.centerOfMassOffset));
  }
  return 0;
}
