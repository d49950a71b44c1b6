// Its own program: it counts every heap allocation by replacing the global operator new.
#include <gtest/gtest.h>

#include <array>

#include "core/routine.h"
#include "support/counting_new.h"

namespace rs {
namespace {

// A gear change's shape: one section now, one after a wait, one on the next frame.
Routine Shift(int& sections) {
  ++sections;
  co_await WaitSeconds(0.1f);
  ++sections;
  co_await NextFrame();
  ++sections;
}

// A bigger frame (the array lives across a wait), so it takes another size class.
Routine Tally(int& sum) {
  std::array<int, 64> marks{};
  for (int i = 0; i < 64; ++i) marks[i] = i;
  co_await WaitSeconds(0.05f);
  for (int m : marks) sum += m;
}

// Starts both routines and runs frames until they end; returns the allocations made on
// the way, from the starts to the last frame.
long RunBoth(RoutineScheduler& scheduler, int& sections, int& sum) {
  int owner = 0;
  t_allocs = 0;
  t_counting = true;
  scheduler.Start(&owner, Shift(sections));
  scheduler.Start(&owner, Tally(sum));
  double t = 0.0;
  for (uint64_t frame = 1; scheduler.count() > 0 && frame < 100; ++frame) {
    t += 1.0 / 60.0;
    scheduler.SetClock(t, t, frame);
    scheduler.ResumeFrame();
    scheduler.ResumeEndOfFrame();
  }
  t_counting = false;
  return t_allocs;
}

TEST(RoutinePool, AStartedAgainRoutineAllocatesNothingFromStartToEndAndStillRunsWhole) {
  RoutineScheduler scheduler;
  RoutineScheduler::SetCurrent(&scheduler);
  int sections = 0, sum = 0;
  EXPECT_GT(RunBoth(scheduler, sections, sum), 0);  // the first frames come from the heap
  EXPECT_EQ(sections, 3);
  EXPECT_EQ(sum, 2016);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(RunBoth(scheduler, sections, sum), 0) << "round " << round;
  }
  EXPECT_EQ(sections, 12);
  EXPECT_EQ(sum, 4 * 2016);
  RoutineScheduler::SetCurrent(nullptr);
}

}  // namespace
}  // namespace rs
