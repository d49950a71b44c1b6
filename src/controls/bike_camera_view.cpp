// The parts of the vehicle camera that drive the Camera component itself.
#include "controls/bike_camera.h"
#include "core/numbers.h"
#include "platform/rendering/components.h"
#include "platform/time.h"

namespace rs {

namespace {
constexpr float kFovRate = 3.0f;
}  // namespace

void BikeCamera::Start() {
  instance = this;
  currentCamera = GetComponent<Camera>();
  if (currentCamera) currentCamera->depthTexture = true;
}

void BikeCamera::HandleCameraFOV() {
  if (!currentCamera) return;
  currentCamera->fieldOfView =
      Approach(currentCamera->fieldOfView, FieldOfViewGoal(cameraMode, adjustDistance), kFovRate,
               Time::deltaTime);
}

}  // namespace rs
