// Any text as assets/ads.json: whatever is taken from it stays inside its range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_check.h"
#include "platform/ads.h"

using rs::fuzz::Check;
using rs::fuzz::Within;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rs::AdSettingsResult r =
      rs::ParseAdSettings(std::string(reinterpret_cast<const char*>(data), size), "ads.json");
  const rs::AdSettings& s = r.settings;
  Check(Within(s.fillRate, 0.0f, 1.0f));
  Check(Within(s.loadDelay, 0.0f, 3600.0f) && Within(s.adLength, 0.0f, 3600.0f));
  return 0;
}
