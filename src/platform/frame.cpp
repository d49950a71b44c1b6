/*
 * Turns a span of wall-clock time into one game frame: it sets the Time fields first, then drives
 * the active scene, its services, the hooks and the routine scheduler in a fixed order.
 * Time::deltaTime holds the step length during fixed steps and the frame's own length otherwise.
 * Without an active scene, only the clock, the platform events and the pending scene load are
 * handled.
 */
#include "platform/frame.h"

#include <algorithm>

#include "platform/scene.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace rs {

namespace {
FrameLoop* g_loop = nullptr;
}

FrameLoop::FrameLoop() {
  RoutineScheduler::SetCurrent(&scheduler_);
  if (!g_loop) g_loop = this;
}

FrameLoop::~FrameLoop() {
  if (g_loop == this) g_loop = nullptr;
}

FrameLoop& FrameLoop::Get() {
  static FrameLoop fallback;
  return g_loop ? *g_loop : fallback;
}

void FrameLoop::Frame(float realSeconds) {
  RoutineScheduler::SetCurrent(&scheduler_);
  Time::frameCount++;
  Time::unscaledDeltaTime = realSeconds;
  Time::realtimeSinceStartup += realSeconds;
  const float capped = std::min(realSeconds, Time::maximumDeltaTime);
  // The cap comes before the scale, and a negative scale counts as 0: a 1 s frame with a cap of
  // 0.1 and a scale of 0.5 advances game time by 0.05.
  const float frameDelta = capped * std::max(0.0f, Time::timeScale);
  Time::deltaTime = frameDelta;
  Time::time += frameDelta;
  scheduler_.SetClock(Time::time, Time::realtimeSinceStartup, Time::frameCount);

  for (auto& h : hooks.events) h();

  Scene* scene = Scene::Active();
  if (scene) {
    scene->CallStart();

    // A tiny tolerance so that frame times that are whole multiples of the step do not
    // lose a step to rounding.
    accumulator_ += frameDelta;
    lastFixedSteps_ = 0;
    const double step = Time::fixedDeltaTime;
    // With a step of 0.02, an empty accumulator and a frame of 0.05, two steps run and 0.01 waits
    // for the next frame. A step of 0 would never drain the accumulator, hence the second test.
    while (accumulator_ + 1e-9 >= step && step > 0.0) {
      accumulator_ -= step;
      Time::inFixedTimeStep = true;
      Time::deltaTime = float(step);
      Time::fixedTime += step;
      scene->CallFixedUpdate();
      // The size is read again on each pass, so a service added during the loop is stepped too.
      for (size_t i = 0; i < scene->services().size(); ++i)
        scene->services()[i]->PhysicsStep(float(step));
      for (auto& h : hooks.physicsStep) h(*scene, float(step));
      Time::inFixedTimeStep = false;
      ++lastFixedSteps_;
      if (Scene::Active() != scene) break;
    }
    Time::deltaTime = frameDelta;

    scene->CallUpdate();
    scheduler_.SetClock(Time::time, Time::realtimeSinceStartup, Time::frameCount);
    scheduler_.ResumeFrame();
    for (size_t i = 0; i < scene->services().size(); ++i) scene->services()[i]->Animate();
    for (auto& h : hooks.animate) h(*scene);
    scene->CallAnimatorIK(0);
    for (size_t i = 0; i < scene->services().size(); ++i) scene->services()[i]->AfterAnimatorIK();
    scene->CallLateUpdate();
    for (size_t i = 0; i < scene->services().size(); ++i) scene->services()[i]->LateFrame();
    for (auto& h : hooks.lateFrame) h(*scene);
    if (!headless)
      for (auto& h : hooks.render) h(*scene);
    scheduler_.ResumeEndOfFrame();
    scene->ProcessDestroys(Time::time);
  }
  SceneManager::Get().ApplyPendingLoad();
}

}  // namespace rs
