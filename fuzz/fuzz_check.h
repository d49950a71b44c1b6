#pragma once
// What the fuzz targets assert: a broken promise aborts, which libFuzzer reports as a crash
// (and the replay of the corpus as a failed test).

#include <cmath>
#include <cstdlib>

namespace rs::fuzz {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

inline bool Within(double x, double lo, double hi) {
  return std::isfinite(x) && x >= lo && x <= hi;
}

}  // namespace rs::fuzz
