/*
 * Runs coroutines on a RoutineScheduler by hand, one simulated frame at a time, and checks when
 * each section resumes. Start runs a routine up to its first wait; after that it moves on only
 * when Clock::Frame advances the time and calls the two resume passes. The tests cover time order,
 * scaled against real time, frame and condition waits, stopping by owner, and exceptions.
 */
#include "core/routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"

namespace rs {
namespace {

// Drives a scheduler the way the frame loop does: scaled time moves by dt * scale,
// real time by dt.
struct Clock {
  RoutineScheduler scheduler;
  double scaled = 0.0, real = 0.0;
  uint64_t frame = 0;
  Clock() { RoutineScheduler::SetCurrent(&scheduler); }
  ~Clock() { RoutineScheduler::SetCurrent(nullptr); }
  // The clock is set before the resumes, so timed waits are judged against this frame's time. The
  // end-of-frame pass comes last, which lets a routine that reaches EndOfFrame during ResumeFrame
  // go on within the same call.
  void Frame(double dt, double scale = 1.0) {
    ++frame;
    scaled += dt * scale;
    real += dt;
    scheduler.SetClock(scaled, real, frame);
    scheduler.ResumeFrame();
    scheduler.ResumeEndOfFrame();
  }
};

// The name is taken by value so that the coroutine frame keeps its own copy across the waits; the
// log is a reference and must outlive the routine. The middle entry gives the wait in tenths of a
// second, so 0.3 becomes "after 3".
Routine Steps(std::vector<std::string>& log, std::string name, float first, float second) {
  log.push_back(name + " start");
  co_await WaitSeconds(first);
  log.push_back(name + " after " + std::to_string(int(first * 10)));
  co_await WaitSeconds(second);
  log.push_back(name + " end");
}

TEST(Routines, FirstSectionRunsAtOnce) {
  Clock clock;
  std::vector<std::string> log;
  int owner;
  clock.scheduler.Start(&owner, Steps(log, "a", 0.1f, 0.1f));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "a start");
}

TEST(Routines, InterleaveInTimeOrder) {
  Clock clock;
  std::vector<std::string> log;
  int owner;
  clock.scheduler.Start(&owner, Steps(log, "a", 0.3f, 0.3f));  // wakes at 0.3 and 0.6
  clock.scheduler.Start(&owner, Steps(log, "b", 0.5f, 0.5f));  // wakes at 0.5 and 1.0
  // Big frames so that several wake-ups fall into one frame: they still come in time order.
  for (int i = 0; i < 4; ++i) clock.Frame(0.3);
  // The second wait counts from the first wake-up, so a ends at 0.6, after b's 0.5. Four frames
  // reach 1.2, past the last wake-up at 1.0.
  const std::vector<std::string> expected = {"a start",   "b start", "a after 3",
                                             "b after 5", "a end",   "b end"};
  EXPECT_EQ(log, expected);
}

TEST(Routines, ScaledWaitsHoldAtTimeScaleZeroButRealWaitsDoNot) {
  Clock clock;
  int owner;
  bool scaledDone = false, realDone = false;
  // A coroutine lambda reaches its captures through the closure object, so the closure is kept in
  // a variable that lives through the resumes.
  auto scaled = [&]() -> Routine {
    co_await WaitSeconds(0.5f);
    scaledDone = true;
  };
  auto real = [&]() -> Routine {
    co_await WaitRealSeconds(0.5f);
    realDone = true;
  };
  clock.scheduler.Start(&owner, scaled());
  clock.scheduler.Start(&owner, real());
  // Sixty frames at scale 0 add a full second of real time and no scaled time.
  for (int i = 0; i < 60; ++i) clock.Frame(1.0 / 60.0, 0.0);
  EXPECT_FALSE(scaledDone);
  EXPECT_TRUE(realDone);
  // 31 frames make about 0.517 s; 30 would land on 0.5, where rounding could decide the result.
  for (int i = 0; i < 31; ++i) clock.Frame(1.0 / 60.0, 1.0);
  EXPECT_TRUE(scaledDone);
}

TEST(Routines, FrameAndConditionWaits) {
  Clock clock;
  int owner;
  int frames = 0;
  bool flag = false, sawFlag = false, endOfFrame = false;
  auto counter = [&]() -> Routine {
    for (;;) {
      co_await NextFrame();
      ++frames;
    }
  };
  auto waiter = [&]() -> Routine {
    co_await WaitUntil{[&] { return flag; }};
    sawFlag = true;
    co_await EndOfFrame();
    endOfFrame = true;
  };
  clock.scheduler.Start(&owner, counter());
  clock.scheduler.Start(&owner, waiter());
  clock.Frame(0.1);
  clock.Frame(0.1);
  EXPECT_EQ(frames, 2);  // one resume per frame, never two
  EXPECT_FALSE(sawFlag);
  flag = true;
  clock.Frame(0.1);
  EXPECT_TRUE(sawFlag);
  EXPECT_TRUE(endOfFrame);
}

TEST(Routines, EndWithTheirOwnerAndCanStopThemselves) {
  Clock clock;
  // The ints get no values: their addresses alone tell the two owners apart.
  int a, b;
  int ticksA = 0, ticksB = 0;
  // The counter is a parameter rather than a capture, so one lambda can start two routines that
  // count separately.
  auto ticker = [](int& ticks) -> Routine {
    for (;;) {
      co_await NextFrame();
      ++ticks;
    }
  };
  clock.scheduler.Start(&a, ticker(ticksA));
  clock.scheduler.Start(&b, ticker(ticksB));
  clock.Frame(0.1);
  clock.scheduler.StopOwner(&a);
  clock.Frame(0.1);
  EXPECT_EQ(ticksA, 1);
  EXPECT_EQ(ticksB, 2);

  // A routine that stops its own owner's routines finishes its section safely.
  RoutineScheduler& s = clock.scheduler;
  bool after = false;
  auto selfStop = [&]() -> Routine {
    co_await NextFrame();
    s.StopOwner(&b);
    after = true;
    co_await NextFrame();
    ADD_FAILURE() << "resumed after being stopped";
  };
  s.Start(&b, selfStop());
  clock.Frame(0.1);
  clock.Frame(0.1);
  EXPECT_TRUE(after);
  // Nothing is left: a's ticker went with the first StopOwner, b's ticker and selfStop itself with
  // the second.
  EXPECT_EQ(s.count(), 0u);
}

TEST(Routines, AnErrorEndsOnlyThatRoutine) {
  Clock clock;
  // The error is expected, so the echo is off until the end of the test.
  Log::SetEcho(false);
  int owner;
  bool other = false;
  auto throwing = []() -> Routine {
    co_await NextFrame();
    throw std::runtime_error("missing wheel");
  };
  auto fine = [&]() -> Routine {
    // Frames fall at 0.1 and 0.2, so this routine finishes one frame after the other has thrown.
    co_await WaitSeconds(0.15f);
    other = true;
  };
  clock.scheduler.Start(&owner, throwing());
  clock.scheduler.Start(&owner, fine());
  clock.Frame(0.1);
  clock.Frame(0.1);
  EXPECT_TRUE(other);
  ASSERT_FALSE(Log::Lines().empty());
  EXPECT_NE(Log::Lines().back().text.find("missing wheel"), std::string::npos);
  Log::SetEcho(true);
}

}  // namespace
}  // namespace rs
