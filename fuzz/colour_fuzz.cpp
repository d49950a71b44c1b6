// Any stored paint text: a colour read from it is finite and opaque (values beyond 255 are
// taken as they are, not clamped), and a colour inside 0..255 reads back the same once written.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "customisation/parts.h"
#include "fuzz_check.h"

using rs::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto colour =
      rs::ColorFromText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!colour) return 0;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    Check(std::isfinite((*colour)[i]));
    inside = inside && (*colour)[i] >= 0.0f && (*colour)[i] <= 1.0f;
  }
  Check((*colour)[3] == 1.0f);
  if (!inside) return 0;
  const auto again = rs::ColorFromText(rs::ColorToText(*colour));
  Check(again && *again == *colour);
  return 0;
}
