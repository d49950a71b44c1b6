// Any text as assets/catalogue.json: the reader either refuses it with a reason or gives
// bikes whose tuning lies in the plausible ranges, so the physics never meets a wild value.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalogue/bike_catalogue.h"
#include "fuzz_check.h"

using rs::fuzz::Check;
using rs::fuzz::Within;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rs::BikeCatalogue c =
      rs::ParseBikeCatalogue(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!c.ok()) {
    Check(c.bikes.empty());
    return 0;
  }
  for (const rs::BikeEntry& b : c.bikes) {
    const rs::BikeTuning& t = b.tuning;
    Check(t.gears >= 1 && t.gears <= 10 && b.price >= 0);
    Check(Within(t.topSpeed, 1, 500) && Within(t.mass, 20, 2000));
    for (int i = 0; i < 3; ++i) Check(Within(t.centerOfMassOffset[i], -2, 2));
    Check(Within(t.suspension.frontSpring, 0, 1e6) && Within(t.fFriction.x, 0, 10));
  }
  return 0;
}
