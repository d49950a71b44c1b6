#pragma once
// What the fuzz targets assert: a broken promise says where it was checked and aborts, which
// libFuzzer reports as a crash (and the replay of the corpus as a failed test).

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rs::fuzz {

// The place is the caller's (both compilers fill these in where Check is called).
inline void Check(bool ok, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "check failed: %s:%d\n", file, line);
  std::abort();
}

inline bool Within(double x, double lo, double hi) {
  return std::isfinite(x) && x >= lo && x <= hi;
}

}  // namespace rs::fuzz
