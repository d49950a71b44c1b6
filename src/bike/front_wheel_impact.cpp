#include "bike/front_wheel_impact.h"

#include <cmath>

#include "bike/moto_controller.h"
#include "platform/physics.h"

namespace rs {

void FrontWheelImpact::OnCollisionEnter(const Collision& collision) {
  if (collision.rigidbody) return;  // another vehicle: its own body meets ours, or no crash
  if (std::abs(collision.normal.y) >= 0.5f) return;  // sin 30: within 60 degrees of level
  // Head-on: the bike heads into the surface within 45 degrees; a scrape along a wall is none.
  if (glm::dot(moto->transform()->forward(), -collision.normal) < 0.7071f) return;
  moto->OnCollisionEnter(collision);
}

}  // namespace rs
