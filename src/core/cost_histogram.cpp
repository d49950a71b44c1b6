#include "core/cost_histogram.h"

#include <algorithm>
#include <cmath>

namespace rs {

namespace {

const double kLogBand = std::log(CostHistogram::kBand);
const std::size_t kBands =
    std::size_t(std::ceil(std::log(CostHistogram::kMaxMs / CostHistogram::kMinMs) / kLogBand)) + 1;

}  // namespace

CostHistogram::CostHistogram() : counts_(kBands, 0) {}

void CostHistogram::Add(double ms) {
  last_ = ms;
  ++count_;
  std::size_t band = 0;
  if (!(ms <= kMaxMs)) {  // NaN counts as the worst
    band = kBands - 1;
  } else if (ms > kMinMs) {
    band = std::min(kBands - 1, std::size_t(std::log(ms / kMinMs) / kLogBand));
  }
  ++counts_[band];
}

double CostHistogram::Percentile(double p) const {
  if (count_ == 0) return 0.0;
  // The same rank a sorted list of every value would give: element floor(n * p).
  const std::size_t rank =
      std::min(count_ - 1, std::size_t(double(count_) * std::clamp(p, 0.0, 1.0)));
  std::size_t below = 0;
  for (std::size_t band = 0; band < kBands; ++band) {
    below += counts_[band];
    if (below > rank) return kMinMs * std::exp((double(band) + 0.5) * kLogBand);
  }
  return kMaxMs;
}

}  // namespace rs
