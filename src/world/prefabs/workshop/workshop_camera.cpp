#include "world/prefabs/workshop/workshop_camera.h"

#include <cmath>

#include "controls/bike_camera.h"
#include "customisation/customizations.h"

namespace rs {

void WorkshopCamera::Update() {
  BikeCamera* camera = BikeCamera::instance;
  Customizations* s = shop;
  if (!camera || !s) return;
  GameObject* bike = s->motoAtual;
  const bool open = s->inMenu && bike;
  if (open && !framing_) Begin(*camera, *bike);
  if (!open && framing_) End(*camera);
  // The orbit view only: the first-person view would look out of the hidden rider's head.
  if (framing_) camera->cameraMode = 1;
}

void WorkshopCamera::Begin(BikeCamera& camera, GameObject& bike) {
  framing_ = true;
  savedTarget_ = camera.target;
  savedDistance_ = camera.distance;
  savedMode_ = camera.cameraMode;
  savedTouch_ = camera.smoothTouchRotation;

  // Looking at the bike's right side, turned towards its tail.
  const Transform& t = *bike.transform();
  const float a = turn * kDeg2Rad;
  const Vec3 look = -FlatDirection(t.right() * std::cos(a) - t.forward() * std::sin(a));
  const Vec3 cameraRight(look.z, 0.0f, -look.x);
  pivot->transform()->SetPosition(t.position() + kUp * pivotHeight + cameraRight * sideShift);
  camera.target = pivot->transform();
  camera.distance = distance;
  // The pivot is no vehicle, so the orbit heads by the drag alone: give it the heading and
  // the pitch, at once.
  const float yaw = std::atan2(look.x, look.z) * kRad2Deg;
  camera.smoothTouchRotation = Vec2(pitch / kPitchScale, yaw / kYawScale);
  camera.currentTouchRotation = camera.smoothTouchRotation;
}

void WorkshopCamera::End(BikeCamera& camera) {
  framing_ = false;
  camera.target = savedTarget_;
  camera.distance = savedDistance_;
  camera.cameraMode = savedMode_;
  camera.smoothTouchRotation = savedTouch_;
  camera.currentTouchRotation = savedTouch_;
}

}  // namespace rs
