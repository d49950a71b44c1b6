#pragma once
// What the soak watches while the monkey plays: poses that stop being numbers, states the
// player could not leave, and memory that keeps growing.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/math.h"

namespace rs {

class GameObject;
class Scene;

class SoakWatch {
 public:
  // How long a state may last before it counts as one the player cannot leave (s of real
  // time): no control to touch, an ad that cannot be closed, the rider fallen out of the town
  // or down after a fall with no way up.
  static constexpr double kStuckAfter = 30.0;

  // An ad stays up at most this long although it is closed as soon as it can be (s).
  static constexpr double kAdAtMost = 90.0;
  // A ridden bike may stay frozen this long with the throttle held (s): the next physics
  // step wakes a parked bike.
  static constexpr double kFrozenAfter = 1.0;

  // Looks at the scene at real time `now` (s) and game time `gameTime` (s). The heap is
  // sampled only where asked: always in the same scene and state, so that the first and the
  // last sample hold the same kind of objects.
  void Check(Scene& scene, double now, double gameTime, bool sampleHeap = true);
  // A fault seen elsewhere (the tour's errands), reported as the watch's own.
  void Report(const std::string& kind, const std::string& what) { Fault(kind, what); }
  // Memory in use now: bytes handed out by malloc, and the resident set.
  static double HeapMB();
  static double ResidentMB();

  // One line per fault found, first of each kind with the object it was seen on.
  const std::vector<std::string>& faults() const { return faults_; }
  int64_t checks() const { return checks_; }
  // How far the bikes went between them (m), to show the monkey really rode about.
  double travelled() const { return travelled_; }
  double walked() const { return walked_; }  // the rider's own way (m), riding or on foot
  // Heap growth from the first sample taken after `warmUp` s of game time to the last one,
  // scaled to an hour of game time (MB per game hour); 0 before two samples.
  double HeapGrowthPerHour() const;
  double heapAtStart() const { return heapStart_; }
  double heapAtEnd() const { return heapEnd_; }
  double warmUp = 120.0;  // s of game time before the first memory sample

 private:
  void Fault(const std::string& kind, const std::string& what);
  void Stuck(const std::string& kind, bool now, double t, double& since, const std::string& what,
             double after = kStuckAfter);

  std::vector<std::string> faults_;
  std::vector<std::string> kinds_;  // kinds already reported
  int64_t checks_ = 0;
  double travelled_ = 0.0, walked_ = 0.0;
  std::map<const GameObject*, Vec3> bikeAt_;  // where each bike (and the rider) was last
  double noControlsSince_ = -1.0, adStuckSince_ = -1.0, fallenSince_ = -1.0, downSince_ = -1.0;
  double adUpSince_ = -1.0, frozenSince_ = -1.0;
  double heapStart_ = 0.0, heapEnd_ = 0.0, sampleStart_ = -1.0, sampleEnd_ = -1.0;
};

}  // namespace rs
