#pragma once
// The soak's tour: now and then the monkey stops and a player's errand takes its place, so
// that every screen is opened and left again however the dice fall: the pause menu and its
// settings, the phone's apps, the garage, the workshop, the drone and its photo, getting up
// after a fall, and the way to the main menu, its showroom and back into the town.
//
// An errand is a list of steps run one per frame at most: a tap on a named control (waited
// for a little while when it is not up yet), a wait, or a state that has to come about in
// time. An errand that cannot start (no bike to take to the workshop) is skipped; a screen
// that does not open is noted; a state the player could not leave (a menu that stays after
// its close button, a bike still frozen after the workshop, a rider still down after the
// get-up button, an ad that never ends, a scene change that never arrives) is a fault.

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace rs {

class Scene;

class SoakTour {
 public:
  using Report = std::function<void(const std::string& kind, const std::string& what)>;
  // report is called once for each fault; gap is how long the monkey plays between errands
  // (s of real time).
  SoakTour(uint64_t seed, double gap, Report report);

  // Runs the current errand on, or starts the next one when its turn has come. True while an
  // errand is under way (the monkey keeps still).
  bool Act(Scene& scene, double now);

  int64_t errands() const { return errands_; }
  // Errands by name, and how many were done, skipped or left unfinished (a screen that did
  // not open), for the summary.
  std::string Summary() const;

  struct Step {
    enum Kind { Tap, TapIfShown, Wait, Until, Do } kind;
    std::string name;             // the control for Tap; what is awaited for Until
    double seconds = 0.0;         // Wait: how long; Until and Tap: how long at most
    std::function<bool()> holds;  // Until: the state awaited; Do: the action (false: skip)
    std::string fault;            // Until: the fault's kind when it does not come about
  };
  struct Errand {
    std::string name;
    std::vector<Step> steps;
  };

 private:
  std::vector<Errand> ForScene(const std::string& scene);
  // Ends the errand with its outcome; one left half way is followed by a tidy-up.
  void Finish(const char* outcome, double now);

  std::mt19937_64 rng_;
  double gap_;
  Report report_;
  double nextAt_;
  Errand current_;
  bool busy_ = false;
  size_t step_ = 0;
  double stepSince_ = 0.0;
  size_t turn_ = 0;
  int64_t errands_ = 0;
  std::map<std::string, std::map<std::string, int>> outcomes_;  // errand -> outcome -> count
};

}  // namespace rs
