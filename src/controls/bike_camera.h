#pragma once
// The play scene's one camera: an orbit view that follows whatever the player controls and
// turns with a finger drag, a first-person view from the rider's head, and the drone view
// in which the player flies the camera while the world is frozen.
//
// Runs in LateUpdate, after every per-frame update, so it sees this frame's poses. The
// orbit and first-person views count scaled frame time; the drone view counts real time,
// because it runs while the time scale is 0.

#include <cstdint>
#include <functional>
#include <vector>

#include "controls/bike_camera_feel.h"
#include "controls/camera_math.h"
#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class Camera;
class RectTransform;
class RigidBody;

class BikeCamera : public Component {
 public:
  static inline BikeCamera* instance = nullptr;
  // Leaves the drone view (time scale, volume and panels back). The in-game manager installs
  // it on this scene's camera, so it goes with the scene; until then, straying too far just
  // clears droneMode.
  std::function<void()> toggleDrone;

  // One per play scene, never cloned.
  BikeCamera() = default;
  BikeCamera(const BikeCamera&) = delete;

  Ref<Camera> currentCamera;        ///< The camera whose field of view is driven
  Ref<RigidBody> bikeRigidbody;     ///< Body whose velocity heads the orbit view
  Ref<Transform> target;            ///< What the camera follows; the rider replaces it
  float smoothness = 0.3f;          ///< Master smoothing factor (rate x 5, smoothing times)
  float distance = 5.0f;            ///< m, orbit radius, pinch zoom keeps it in 3..9
  float height = 1.0f;              ///< m, look-at pivot above the target
  float angle = 20.0f;              ///< deg, fixed pitch of the first-person view
  Vec2 cameraLimit{-45.0f, 40.0f};  ///< deg, drag pitch limits before the 1.5 scale
  float dragSensitivity = 1.0f;     ///< the player's scale of a drag's turn (settings)
  // Screen region where drags and pinches count; none counts the whole screen.
  Ref<RectTransform> touchArea;
  int cameraMode = 1;               ///< 1 orbit, 2 first person, anything else places nothing
  float yVelocity = 0.0f;           ///< deg/s, first-person yaw smoothing state
  Vec2 touchStartPos{0.0f};         ///< px, last point of the current drag
  Vec2 smoothTouchRotation{0.0f};   ///< deg, drag target: x pitch, y yaw
  Vec2 currentTouchRotation{0.0f};  ///< deg, smoothed drag rotation
  bool isTouching = false;
  uint32_t collisionLayers = ~(1u << 2);  ///< Layer bits kept clear of; not the bikes' own (2)
  float collisionRadius = 0.3f;           ///< m, clearance sphere
  float adjustDistance = 0.0f;            ///< m, extra orbit distance: 2 in a car
  bool droneMode = false;
  Vec3 smoothedDirection{0.0f};  ///< Smoothed flat travel direction of the orbit view

  // The rider's head point and the objects hidden in first person. The rider sets them
  // when it climbs on; a scene without a rider may leave them empty (first person then
  // places nothing).
  Ref<Transform> firstVisionPos;
  std::vector<Ref<GameObject>> noOnFirstVision;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // Camera button: 1 -> 2 -> 1, and 0 -> 1, while this component is enabled.
  void CameraSwitch();
  // Where the orbit camera may stand: pulled in along a sphere cast from the pivot to the
  // first scenery (not triggers) between pivot and goal.
  Vec3 GetCameraPositionWithCollision(Vec3 targetPos, Vec3 desiredCamPos) const;
  // Moves the orbit camera out (positive) or in by `metres`, within 3..9 m: what a pinch
  // does, and the entry point for any other zoom control (a mouse wheel).
  void Zoom(float metres);
  // Turns the view as a drag of this many pixels would (a game pad's right stick).
  void Turn(Vec2 pixels);
  // A chase placement behind the target; no mode selects it.
  void FollowCamera();

  void HandleCameraView();
  void HandleCameraFOV();
  void HandlePinchZoom();

 private:
  void HandleTouchCamera();
  void FistVision();
  void HandleFreeCam();
  void HandleDrag();
  bool InTouchArea(Vec2 screen) const;
  bool HeldByUi(int fingerId) const;
  void ShowFirstVisionObjects(bool show);
  void RefreshBikeRigidbody();
  // The orbit view's feel, drawn on top of the pose just placed (pivot: where it looks).
  void ApplyFeel(Vec3 pivot);
  void ClearFeel();

  CameraFeel feel_;

  int dragFinger_ = -1;         // the finger whose Began started the drag
  Ref<Transform> lookedUpFor_;  // the target bikeRigidbody was found for
};

}  // namespace rs
