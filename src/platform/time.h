#pragma once
// Game time. Scaled time stops at time scale 0; real time never does.
// Inside FixedUpdate, deltaTime is the fixed step.

#include <cstdint>

namespace rs {

struct Time {
  static inline float deltaTime = 0.0f;          // s, scaled (the fixed step inside FixedUpdate)
  static inline float unscaledDeltaTime = 0.0f;  // s, real frame time
  static inline float fixedDeltaTime = 0.02f;    // s, the physics step
  static inline float timeScale = 1.0f;          // 0 pauses physics and scaled waits
  static inline float maximumDeltaTime = 1.0f / 3.0f;  // s, cap on one frame's step
  static inline double time = 0.0;                     // s, scaled, at the start of this frame
  static inline double fixedTime = 0.0;                // s, scaled, of the last fixed step
  static inline double realtimeSinceStartup = 0.0;     // s
  static inline uint64_t frameCount = 0;
  static inline bool inFixedTimeStep = false;

  static void Reset() {
    deltaTime = unscaledDeltaTime = 0.0f;
    fixedDeltaTime = 0.02f;
    timeScale = 1.0f;
    time = fixedTime = realtimeSinceStartup = 0.0;
    frameCount = 0;
    inFixedTimeStep = false;
  }
};

}  // namespace rs
