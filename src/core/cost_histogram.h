#pragma once
// Costs (frame times and the like, in milliseconds) kept as counts in narrow bands instead of
// one number each, so a run of any length holds a few kilobytes; a percentile read back is
// within half a percent of the exact one.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rs {

class CostHistogram {
 public:
  CostHistogram();
  void Add(double ms);
  std::size_t count() const { return count_; }
  double last() const { return last_; }  // the last value added, exactly (0 before any)
  // The cost that a share p (0..1) of the values lie below, e.g. 0.5 for the median and 0.99
  // for p99; 0 when empty.
  double Percentile(double p) const;

  static constexpr double kMinMs = 1e-4;  // 0.1 us: smaller costs count in the first band
  static constexpr double kMaxMs = 1e5;   // 100 s: larger ones in the last
  static constexpr double kBand = 1.01;   // each band is 1 % wider than the one before

 private:
  std::vector<uint32_t> counts_;
  std::size_t count_ = 0;
  double last_ = 0.0;
};

}  // namespace rs
