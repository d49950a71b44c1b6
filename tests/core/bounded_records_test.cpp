// What the game keeps for a whole run (the log, frame costs) stays bounded however long the
// run, and keeps what matters: the newest log lines, percentiles close to the exact ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/cost_histogram.h"
#include "core/log.h"

namespace rs {
namespace {

TEST(Log, AHoursWorthOfLinesStaysWithinItsBoundsAndKeepsTheNewest) {
  Log::SetEcho(false);
  Log::Clear();
  const std::string chatter(300, 'x');  // 300 bytes a line: the byte bound comes first
  for (int i = 0; i < 60000; ++i) Log::Info(chatter + std::to_string(i));
  Log::Warning(std::string(100000, 'y'));  // one enormous line, cut where it is kept
  Log::SetEcho(true);
  const auto& lines = Log::Lines();
  size_t bytes = 0;
  for (const LogLine& l : lines) bytes += l.text.size();
  EXPECT_LE(lines.size(), Log::kMaxKept);
  EXPECT_LE(bytes, Log::kMaxKeptBytes);
  EXPECT_GT(lines.size(), Log::kMaxKept / 4);  // a bound, not a wipe
  EXPECT_EQ(lines.back().text.size(), Log::kMaxLineBytes);
  EXPECT_EQ(lines[lines.size() - 2].text, chatter + "59999");
  Log::Clear();
}

TEST(CostHistogram, PercentilesAreWithinHalfAPercentOfTheSortedValues) {
  std::mt19937 rng(7);
  std::lognormal_distribution<double> frame(std::log(0.3), 0.5);  // about 0.3 ms, a long tail
  CostHistogram h;
  std::vector<double> all;
  for (int i = 0; i < 200000; ++i) {
    const double ms = frame(rng);
    h.Add(ms);
    all.push_back(ms);
  }
  std::sort(all.begin(), all.end());
  for (double p : {0.0, 0.5, 0.9, 0.99, 1.0}) {
    const double exact = all[std::min(all.size() - 1, size_t(all.size() * p))];
    EXPECT_NEAR(h.Percentile(p), exact, exact * 0.005) << p;
  }
  EXPECT_EQ(h.count(), all.size());
  h.Add(0.123456);
  EXPECT_EQ(h.last(), 0.123456);  // the last frame's cost is kept exactly

  CostHistogram edges;
  EXPECT_EQ(edges.Percentile(0.5), 0.0);  // nothing recorded yet
  edges.Add(0.0);
  edges.Add(NAN);  // a broken clock counts as the worst frame, never as a fast one
  edges.Add(1e9);
  EXPECT_EQ(edges.last(), 1e9);
  EXPECT_LE(edges.Percentile(0.0), CostHistogram::kMinMs * CostHistogram::kBand);
  EXPECT_GE(edges.Percentile(1.0), CostHistogram::kMaxMs / CostHistogram::kBand);
}

}  // namespace
}  // namespace rs
