#pragma once
// The frame loop. One call of Frame() runs, in this order:
//  1. platform events (window, input, UI pointer events)          -> hooks.events
//  2. Start of components that have not had it
//  3. fixed steps of 0.02 s while the accumulator holds one: FixedUpdate, then the physics
//     world's step, then its collision and trigger callbacks         -> hooks.physicsStep
//  4. Update
//  5. routines waiting seconds, a frame or a condition
//  6. animation, then OnAnimatorIK, then IK goals and rigs         -> hooks.animate
//  7. LateUpdate
//  8. render (skipped headless), routines waiting for the end of the frame, destroys
// Pending scene loads happen after 8.

#include <functional>
#include <string>
#include <vector>

#include "core/routine.h"

namespace rs {

class Scene;

struct FrameHooks {
  std::vector<std::function<void()>> events;  // platform events, first
  std::vector<std::function<void(Scene&, float)>>
      physicsStep;                                       // each fixed step, after FixedUpdate
  std::vector<std::function<void(Scene&)>> animate;      // animation, before OnAnimatorIK
  std::vector<std::function<void(Scene&)>> lateFrame;    // after LateUpdate, before render
  std::vector<std::function<void(Scene&)>> render;       // render, not headless
  std::vector<std::function<void(Scene&)>> sceneLoaded;  // after a scene was built
};

class FrameLoop {
 public:
  FrameLoop();
  ~FrameLoop();
  static FrameLoop& Get();

  FrameHooks hooks;
  bool headless = true;
  RoutineScheduler& routines() { return scheduler_; }

  // Runs one frame of realSeconds of wall-clock time on the active scene.
  void Frame(float realSeconds);
  // Fixed steps run in the last frame (0 at time scale 0).
  int lastFixedSteps() const { return lastFixedSteps_; }
  // Scaled time waiting for the next fixed step (a replay starts where its ride started).
  double accumulator() const { return accumulator_; }
  void SetAccumulator(double seconds) { accumulator_ = seconds; }

 private:
  RoutineScheduler scheduler_;
  double accumulator_ = 0.0;
  int lastFixedSteps_ = 0;
};

}  // namespace rs
