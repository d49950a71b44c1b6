#pragma once
// What the fuzz targets assert: a broken promise says where it was checked and aborts, which
// libFuzzer reports as a crash (and the replay of the corpus as a failed test).

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <source_location>

namespace rs::fuzz {

inline void Check(bool ok, std::source_location where = std::source_location::current()) {
  if (ok) return;
  std::fprintf(stderr, "check failed: %s:%u\n", where.file_name(), unsigned(where.line()));
  std::abort();
}

inline bool Within(double x, double lo, double hi) {
  return std::isfinite(x) && x >= lo && x <= hi;
}

}  // namespace rs::fuzz
