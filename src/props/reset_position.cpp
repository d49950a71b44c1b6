/*
 * Compares the distance from the saved starting point each frame and moves the object back.
 */
#include "props/reset_position.h"

namespace rs {

void ResetPosition::Start() {
  startPosition = transform()->position();
}

void ResetPosition::Update() {
  if (glm::distance(transform()->position(), startPosition) >= distanceToReset)
    transform()->SetPosition(startPosition);
}

}  // namespace rs
