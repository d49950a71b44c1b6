#pragma once
// The demo ride: `--demo` and `scripts/play` without a display. A script starts the engine,
// rides down the avenue and holds wheelies; the reporter works the stick like a rider and
// prints what the bike did.

#include <string>

namespace rs {

class MotoController;
struct BikeInputs;

// The demo's script, in the automation script format.
std::string DemoScript();

// Prints a line about the ridden bike every second of game time, and a summary at the end.
class DemoReporter {
 public:
  void Observe(double gameTime);
  void PrintSummary(int moneyBefore, int moneyAfter) const;

 private:
  const MotoController* Ridden();
  const BikeInputs* lookedUpFor_ = nullptr;  // the record the ridden bike was found by
  const MotoController* ridden_ = nullptr;
  double nextReport_ = 1.0;
  double wheelieSince_ = -1.0;
  double lastTime_ = 0.0;
  double longestWheelie_ = 0.0;
  double topSpeed_ = 0.0;
  int wheelies_ = 0;
  bool pulling_ = false;
  bool seated_ = false;
};

}  // namespace rs
