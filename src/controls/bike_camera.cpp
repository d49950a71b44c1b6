#include "controls/bike_camera.h"

#include <algorithm>
#include <cmath>

#include "controls/mobile_controller.h"
#include "core/numbers.h"
#include "platform/engine_state.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rs {

namespace {
[[maybe_unused]] const bool kInstanceReset =
    EngineState::OnSceneLoad([] { BikeCamera::instance = nullptr; });
}  // namespace

namespace {

constexpr float kDroneSpeed = 2.0f;    // m per real second at full stick
constexpr float kDroneRadius = 0.3f;   // m, the drone's own clearance sphere
constexpr float kCarEyeRaise = 0.12f;  // m
constexpr float kTiny = 0.00001f;
constexpr float kThinnestClearance = 0.02f;  // m, the clearance sphere shrinks no further

Vec2 DroneStick() {
  MobileController* controls = MobileController::instance;
  if (!controls || !controls->droneController) return Vec2(0.0f);
  const Joystick* stick = controls->droneController->GetComponentInChildren<Joystick>(true);
  return stick ? Vec2(stick->Horizontal(), stick->Vertical()) : Vec2(0.0f);
}

}  // namespace

void BikeCamera::Awake() {
  instance = this;
}

void BikeCamera::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void BikeCamera::LateUpdate() {
  if (!target) return;
  HandleCameraView();
  if (droneMode || cameraMode != 1) ClearFeel();
  HandleCameraFOV();
  HandlePinchZoom();
}

void BikeCamera::CameraSwitch() {
  if (!enabled()) return;
  cameraMode = cameraMode % 2 + 1;
}

void BikeCamera::RefreshBikeRigidbody() {
  // The body is looked up again whenever the target changes, so that the orbit view heads
  // along the vehicle now followed (none on foot: the view then keeps a fixed heading).
  // A destroyed body reads as none, and is looked for again.
  if (bikeRigidbody && lookedUpFor_.get() == target.get()) return;
  lookedUpFor_ = target.get();
  bikeRigidbody = target->gameObject()->GetComponentInParent<RigidBody>();
}

void BikeCamera::HandleCameraView() {
  RefreshBikeRigidbody();
  if (droneMode) {
    HandleFreeCam();
    ShowFirstVisionObjects(true);
  } else if (cameraMode == 2) {
    FistVision();
    ShowFirstVisionObjects(false);
  } else if (cameraMode == 1) {
    HandleTouchCamera();
    ShowFirstVisionObjects(true);
  }
}

void BikeCamera::ShowFirstVisionObjects(bool show) {
  for (GameObject* obj : noOnFirstVision)
    if (obj && obj->activeSelf() != show) obj->SetActive(show);
}

bool BikeCamera::InTouchArea(Vec2 screen) const {
  return !touchArea || touchArea->ContainsScreenPoint(screen);
}

bool BikeCamera::HeldByUi(int fingerId) const {
  // A finger that went down on a button is the button's, even inside the touch area.
  const UiSystem* ui = gameObject()->scene()->FindService<UiSystem>();
  return ui && ui->FingerOnUi(fingerId);
}

void BikeCamera::HandleDrag() {
  if (Input::touchCount() > 0) {
    for (const Touch& touch : Input::touches()) {
      if (!InTouchArea(touch.position) || HeldByUi(touch.fingerId)) continue;
      switch (touch.phase) {
        case TouchPhase::Began:
          touchStartPos = touch.position;
          isTouching = true;
          dragFinger_ = touch.fingerId;
          break;
        case TouchPhase::Moved:
          // Only the finger that started the drag moves it: a drag whose finger lifted
          // outside the area leaves isTouching set, and another finger sliding in must not
          // turn the view by the whole gap between the two.
          if (isTouching && touch.fingerId == dragFinger_) {
            smoothTouchRotation =
                DragRotation(smoothTouchRotation,
                             (touch.position - touchStartPos) * dragSensitivity, cameraLimit);
            touchStartPos = touch.position;
          }
          break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
          isTouching = false;
          break;
        case TouchPhase::Stationary:
          break;
      }
      break;  // only the first touch inside the area counts
    }
    return;
  }
  const Vec2 mouse = Input::mousePosition();
  if (Input::GetMouseButtonDown(0) && InTouchArea(mouse)) {
    touchStartPos = mouse;
    isTouching = true;
    dragFinger_ = Input::kMouseFingerId;
  } else if (Input::GetMouseButton(0) && isTouching && dragFinger_ == Input::kMouseFingerId) {
    smoothTouchRotation =
        DragRotation(smoothTouchRotation, (mouse - touchStartPos) * dragSensitivity, cameraLimit);
    touchStartPos = mouse;
  } else if (Input::GetMouseButtonUp(0)) {
    isTouching = false;
  }
}

void BikeCamera::HandleTouchCamera() {
  HandleDrag();
  const float dt = Time::deltaTime;
  const float reach = distance + adjustDistance;
  const Vec3 targetPos = target->position();
  currentTouchRotation.x =
      Approach(currentTouchRotation.x, smoothTouchRotation.x, smoothness * 5.0f, dt);
  currentTouchRotation.y =
      Approach(currentTouchRotation.y, smoothTouchRotation.y, smoothness * 5.0f, dt);
  Quat orbit = DragOffset(currentTouchRotation);
  if (bikeRigidbody) {
    smoothedDirection =
        SmoothTravelDirection(smoothedDirection, bikeRigidbody->velocity(), dt, target->forward());
    orbit = LookRotation(smoothedDirection, kUp) * orbit;
  }
  const Vec3 desired = OrbitPosition(targetPos, orbit, height, reach);
  const Vec3 pivot = targetPos + kUp * height;
  Transform* self = transform();
  self->SetPosition(GetCameraPositionWithCollision(pivot, desired));
  self->LookAt(pivot, kUp);
  ApplyFeel(pivot);
}

Vec3 BikeCamera::GetCameraPositionWithCollision(Vec3 targetPos, Vec3 desiredCamPos) const {
  const Vec3 offset = desiredCamPos - targetPos;
  const float length = glm::length(offset);
  if (length <= kTiny) return desiredCamPos;
  const Vec3 dir = offset / length;
  // Scraping along a wall, the pivot stands closer to it than the clearance sphere's radius,
  // and a sweep that starts inside a face does not see it: the sphere shrinks until it fits
  // at the pivot, so the cast meets every face between the pivot and the goal.
  float radius = collisionRadius;
  Collider* touching[1];
  while (radius > kThinnestClearance &&
         Physics::OverlapSphereNonAlloc(targetPos, radius, touching, 1, collisionLayers,
                                        QueryTriggers::Ignore) > 0)
    radius *= 0.5f;
  float reach = length;
  RaycastHit hit;
  if (Physics::SphereCast(targetPos, radius, dir, hit, length, collisionLayers,
                          QueryTriggers::Ignore))
    reach = hit.distance;
  // A sweep that starts a hair inside a face can miss it; the plain ray along the way does
  // not, and keeps the camera on this side of it.
  if (Physics::Raycast(targetPos, dir, hit, reach, collisionLayers, QueryTriggers::Ignore)) {
    // Back off along the ray until the face is a radius away, however slanted the ray.
    const float slant = std::max(std::fabs(glm::dot(dir, hit.normal)), 0.2f);
    reach = std::max(0.0f, hit.distance - radius / slant);
  }
  // Pulled in along the cast to where the sphere first touches: clear of that face, and of
  // any other the way back would have passed (a corner, the wall beside a scraping bike).
  return reach < length ? targetPos + dir * reach : desiredCamPos;
}

void BikeCamera::Zoom(float metres) {
  distance = ZoomedDistance(distance, metres);
}

void BikeCamera::FistVision() {
  if (!firstVisionPos) return;
  Transform* self = transform();
  const float yaw = SmoothDampAngle(self->eulerAngles().y, target->eulerAngles().y, yVelocity,
                                    smoothness * 0.05f, Time::deltaTime);
  self->SetRotation(Euler(angle, yaw, 0.0f));
  const float raise = adjustDistance > 0.0f ? kCarEyeRaise : 0.0f;
  self->SetPosition(firstVisionPos->position() + firstVisionPos->up() * raise);
}

void BikeCamera::FollowCamera() {
  Transform* self = transform();
  const float yaw = SmoothDampAngle(self->eulerAngles().y, target->eulerAngles().y, yVelocity,
                                    smoothness * 0.25f, Time::deltaTime);
  const Quat rotation = Euler(angle, yaw, 0.0f);
  const Vec3 pivot = target->position() + self->up() * height;
  const Vec3 desired =
      target->position() + rotation * -kForward * (distance + adjustDistance) + self->up() * height;
  self->SetRotation(rotation);
  self->SetPosition(GetCameraPositionWithCollision(pivot, desired));
  self->LookAt(pivot, kUp);
}

void BikeCamera::HandleFreeCam() {
  const float u = Time::unscaledDeltaTime;
  const Vec2 stick = DroneStick();
  Transform* self = transform();
  const Vec3 P = self->position();
  const Vec3 T = target->position();
  const float s = kDroneSpeed * u;
  const uint32_t everythingSeen =
      kAllLayers & ~LayerBit(kIgnoreRaycastLayer) & ~LayerBit(kCarLayer);  // flies past vehicles
  Vec3 N = P;
  // Each axis is tried on its own from P, so a wall ahead still lets the drone strafe.
  auto tryAxis = [&](float amount, Vec3 axis) {
    if (amount == 0.0f) return;
    const Vec3 m = amount * axis;
    const float length = glm::length(m);
    if (length <= kTiny) return;
    RaycastHit hit;
    if (!Physics::SphereCast(P, kDroneRadius, m / length, hit, s, everythingSeen)) N += s * m;
  };
  tryAxis(stick.y, self->forward());
  tryAxis(stick.x, self->right());
  if (DroneMoveAllowed(P, N, T)) self->SetPosition(N);
  if (glm::distance(self->position(), T) > kDroneRecall) {
    if (toggleDrone)
      toggleDrone();
    else
      droneMode = false;
  }
  HandleDrag();
  currentTouchRotation.x =
      Approach(currentTouchRotation.x, smoothTouchRotation.x, smoothness * 5.0f, u);
  currentTouchRotation.y =
      Approach(currentTouchRotation.y, smoothTouchRotation.y, smoothness * 5.0f, u);
  self->SetRotation(DragOffset(currentTouchRotation));
}

void BikeCamera::Turn(Vec2 pixels) {
  smoothTouchRotation = DragRotation(smoothTouchRotation, pixels * dragSensitivity, cameraLimit);
}

void BikeCamera::HandlePinchZoom() {
  if (Input::touchCount() != 2) return;
  const Touch& a = Input::GetTouch(0);
  const Touch& b = Input::GetTouch(1);
  if (!InTouchArea(a.position) || !InTouchArea(b.position)) return;
  // A thumb on the throttle and a finger dragging the view are not a pinch.
  if (HeldByUi(a.fingerId) || HeldByUi(b.fingerId)) return;
  const float pinched = PinchDistance(distance, a.position - a.deltaPosition,
                                      b.position - b.deltaPosition, a.position, b.position);
  Zoom(pinched - distance);
}

}  // namespace rs
