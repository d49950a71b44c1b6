/*
 * Eases the gate between the closed position saved by Start and the open one, by the character's
 * distance to its starting place.
 */
#include "props/gate.h"

#include <algorithm>

#include "character/third_person_controller.h"
#include "platform/time.h"

namespace rs {

void Gate::Start() {
  startPosition = transform()->localPosition();
  globalStartpos = transform()->position();
}

void Gate::Update() {
  ThirdPersonController* character = ThirdPersonController::instance;
  if (!character) return;
  if (!player) {
    player = character->transform();
    return;
  }
  const bool near =
      glm::distance(character->transform()->position(), globalStartpos) < kOpenDistance;
  const Vec3 target = near ? Vec3(startPosition.x, 0.0f, openLocalZ) : startPosition;
  const Vec3 p = transform()->localPosition();
  // Covers deltaTime's share of the way left: 4 m off at 0.1 s moves 0.4 m, slowing near the
  // target.
  transform()->SetLocalPosition(p + (target - p) * std::clamp(Time::deltaTime, 0.0f, 1.0f));
}

float Gate::openFraction() const {
  const Vec3 open(startPosition.x, 0.0f, openLocalZ);
  const float travel = glm::distance(open, startPosition);
  if (travel <= 0.0f) return 0.0f;
  // Projects onto the closed-to-open line: 2 m along a 4 m way gives 8 / 16 = 0.5.
  const float done = glm::dot(transform()->localPosition() - startPosition, open - startPosition);
  return std::clamp(done / (travel * travel), 0.0f, 1.0f);
}

}  // namespace rs
