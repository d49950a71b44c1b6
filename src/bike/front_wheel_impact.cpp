#include "bike/front_wheel_impact.h"

#include <cmath>

#include "bike/moto_controller.h"
#include "platform/physics.h"

namespace rs {

void FrontWheelImpact::OnCollisionEnter(const Collision& collision) {
  if (collision.rigidbody) return;  // another vehicle: its own body meets ours, or no crash
  if (std::abs(collision.normal.y) >= 0.5f) return;  // sin 30: within 60 degrees of level
  moto->OnCollisionEnter(collision);
}

}  // namespace rs
