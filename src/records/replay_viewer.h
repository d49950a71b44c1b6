#pragma once
// ReplayViewer: what a player sees while a kept ride is watched. A strip naming the ride with
// its time, and two buttons (the camera, leave) drawn over the ride; the player's own touches
// never reach the ride, so the viewer reads them itself. The view is the viewer's own: an
// orbit close around the ridden bike (or the rider) or a drone high above it, turned by
// dragging, placed after the ride's camera and handed back to it before the next frame, so
// the ride goes on exactly as kept.

#include <string>

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class RectTransform;
class Text;

class ReplayViewer : public Component {
 public:
  enum class View { Orbit, Drone };
  static constexpr float kOrbitDistance = 5.5f, kOrbitRise = 16.0f;   // m, degrees
  static constexpr float kDroneDistance = 20.0f, kDroneRise = 48.0f;  // m, degrees
  static constexpr float kDroneCircle = 6.0f;  // degrees per second of real time
  static constexpr float kDragTurn = 0.25f;    // degrees per pixel

  // Scene data.
  Ref<Text> title, clock, cameraLabel;
  Ref<RectTransform> cameraButton, leaveButton;

  // Run-time state.
  View view = View::Orbit;
  float yaw = 0.0f;  // degrees around the rider, from behind

  static inline ReplayViewer* instance = nullptr;

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;
  // Borrows the ride's camera for the viewer's view, after everything of the frame that
  // places it and before the frame is drawn.
  static void PlaceCamera();
  // Puts the ride's camera back where the ride had it, before anything of the next frame
  // runs (a picture taken between frames still shows the viewer's view).
  static void GiveBackCamera();
  // Lets go of a camera whose scene is going.
  static void ForgetCamera();

 private:
  void ReadPlayer();
  void Place();
  bool dragging_ = false;
  int finger_ = -1;
  Vec2 pressedAt_{0.0f}, last_{0.0f};
  float smoothedHeading_ = 0.0f;
  bool headingSet_ = false;
  std::string shownClock_;
};

// Builds the viewer over a scene being watched.
void AddReplayViewer(Scene& scene, const std::string& rideTitle);

}  // namespace rs
