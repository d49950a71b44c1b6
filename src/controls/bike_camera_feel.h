#pragma once
// How the play camera feels on top of where its views put it: it drops back a little when
// the bike pulls away and closes in when it brakes, the view widens with speed, and a hard
// landing gives it a short shake.
//
// Only the picture takes these (through the Camera's view offsets): the camera's pose and
// field of view stay what its views set, so everything that reads them (the clearance test,
// the drone, the dump) sees the same camera as without the feel.

#include "core/math.h"

namespace rs {

inline constexpr float kWideningFrom = 8.0f;   // m/s: no widening below this speed
inline constexpr float kWideningFull = 30.0f;  // m/s: the whole widening from here on
inline constexpr float kWideningMax = 12.0f;   // degrees added at full speed
inline constexpr float kHardLanding = 4.0f;    // m/s of fall a landing must stop to shake

// Degrees the view widens at `speed` m/s: none up to 8, easing in to 12 at 30 and beyond.
float SpeedWidening(float speed);

// Watches a body's vertical speed frame by frame for the sudden end of a fall. A landing on
// springs takes a few frames to stop the fall, so the gauge remembers the recent fall speed,
// letting it go slowly (15 m/s each second): a slope levelling out stops too slowly to count.
class LandingGauge {
 public:
  // The fall speed (m/s) a landing has stopped by this frame (up positive), once, or 0.
  float Step(float vertical, float dt);
  void Reset() { recentFall_ = 0.0f; }

 private:
  float recentFall_ = 0.0f;
};

class CameraFeel {
 public:
  struct View {
    Vec3 lag{0.0f};          // m, world, where the eye trails the pose it was given
    Vec3 shakeAngles{0.0f};  // degrees: pitch, yaw, roll of the shake now
    float widening = 0.0f;   // degrees added to the view angle
  };

  // Starts a shake for a landing that stopped `impact` m/s of fall; one below the hard
  // landing does nothing, and a softer landing never weakens a shake already running.
  void Land(float impact);
  // Moves on by dt (scaled seconds: a paused game holds still) following a body moving at
  // `velocity`; a sudden stop of its fall between two steps is a landing.
  View Step(float dt, Vec3 velocity);
  // Back to rest: no lag, no widening, no shake (a cut to another view).
  void Reset() { *this = CameraFeel(); }

  float shake() const { return shake_; }

 private:
  Vec3 smoothedVelocity_{0.0f};
  float widening_ = 0.0f;
  float shake_ = 0.0f;      // [0, 1]
  float shakeTime_ = 0.0f;  // s into the shake, its wobble's phase
  LandingGauge landing_;
  bool moving_ = false;  // velocity seen since the last reset
};

}  // namespace rs
