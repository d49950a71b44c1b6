#pragma once
// One run of the game, headless or in a window: start-up, the script, the frames, and what
// is written at the end (dump, stats, the save).

#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"
#include "core/cost_histogram.h"

namespace rs {

class KeyValueStore;
class FrameLoop;
class DemoReporter;

class Session {
 public:
  explicit Session(Options options);
  ~Session();

  // Opens the save, builds the first scene, loads the script. Returns an exit code other
  // than 0 when the run cannot start (2 for a bad script or scene name).
  int Start();
  // Runs one frame of dt seconds (script actions due first). False when the run is over:
  // the time is up, the script quit, failed, or a quit was asked for.
  bool Step(float dt);
  // Writes the dump and stats, saves, and returns the exit code.
  int Finish();

  // After a fault escaped a frame: reports it, saves the store and returns the exit code 3.
  int Fault(const std::string& what);

  void RequestQuit() { quitRequested_ = true; }
  // The window could not be had: the rest of the run is headless, and a run that had no end
  // but the player's quitting gets the headless one.
  void FallBackToHeadless();
  const Options& options() const { return options_; }
  double runSeconds() const { return runSeconds_; }
  FrameLoop& loop() { return *loop_; }
  // Frame costs so far in milliseconds (bounded however long the run).
  const CostHistogram& frameCosts() const { return costs_; }

 private:
  Options options_;
  std::unique_ptr<FrameLoop> loop_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<ScriptPlayer> script_;
  std::unique_ptr<DemoReporter> demo_;
  int moneyAtStart_ = 0;
  CostHistogram costs_;
  // How long the run lasts: --seconds, else the script's end and one second, else the
  // headless default; a windowed game with neither runs until the player quits.
  static constexpr double kHeadlessSeconds = 10.0;
  void ChooseRunLength();
  // A watched ride's frames before its watched part, a batch of them run unseen.
  void RunUnseenReplayFrames();
  double runSeconds_ = kHeadlessSeconds;
  int exitCode_ = 0;
  bool quitRequested_ = false;
};

// Runs a session from Start to Finish, headless or in a window as its options say. A fault
// that escapes a frame (or the start) ends the run through Session::Fault.
int RunSession(Session& session);

// Fills in the dump fields every run has: time, scene, timeScale, volume, store, log.
void RegisterCoreDumpFields();

}  // namespace rs
