// The parts of the vehicle camera that drive the Camera component itself.
#include "controls/bike_camera.h"
#include "core/numbers.h"
#include "platform/physics.h"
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

void BikeCamera::ApplyFeel(Vec3 pivot) {
  if (!currentCamera) return;
  const Vec3 velocity = bikeRigidbody ? bikeRigidbody->velocity() : Vec3(0.0f);
  const CameraFeel::View view = feel_.Step(Time::deltaTime, velocity);
  const Transform* self = transform();
  // The trailing eye keeps clear of walls as the placed one does, and still looks at the
  // pivot; the shake turns it on top.
  const Vec3 placed = self->position();
  const bool trails = glm::length(view.lag) > 0.002f;  // at a steady speed the eye is the pose
  const Vec3 eye = trails ? GetCameraPositionWithCollision(pivot, placed + view.lag) : placed;
  const Vec3 look = pivot - eye;
  const Quat aimed = glm::length(look) > 1e-4f ? LookRotation(look, kUp) : self->rotation();
  currentCamera->viewOffset = eye - placed;
  currentCamera->viewTurn = glm::inverse(self->rotation()) * aimed * Euler(view.shakeAngles);
  currentCamera->fieldOfViewOffset = view.widening;
}

void BikeCamera::ClearFeel() {
  feel_.Reset();
  if (!currentCamera) return;
  currentCamera->viewOffset = Vec3(0.0f);
  currentCamera->viewTurn = kIdentity;
  currentCamera->fieldOfViewOffset = 0.0f;
}

void BikeCamera::HandleCameraFOV() {
  if (!currentCamera) return;
  currentCamera->fieldOfView =
      Approach(currentCamera->fieldOfView, FieldOfViewGoal(cameraMode, adjustDistance), kFovRate,
               Time::deltaTime);
}

}  // namespace rs
