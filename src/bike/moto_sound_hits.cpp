/*
 * Tells the bike's sound how hard a body hit something, taking the larger of two closing speeds
 * along the contact normal.
 */
#include "bike/moto_sound_hits.h"

#include <algorithm>
#include <cmath>

#include "bike/moto_sound.h"
#include "platform/physics.h"

namespace rs {

void MotoSoundHits::Start() {
  body_ = GetComponent<RigidBody>();
}

void MotoSoundHits::FixedUpdate() {
  if (const RigidBody* b = body_.get()) before_ = b->velocity();
}

void MotoSoundHits::OnCollisionEnter(const Collision& collision) {
  MotoSound* s = sound.get();
  if (!s) return;
  // Something hit without a rigid body counts as standing still.
  const Vec3 other = collision.rigidbody ? collision.rigidbody->velocity() : Vec3(0.0f);
  const float into = std::fabs(glm::dot(before_ - other, collision.normal));
  s->Hit(std::max(into, std::fabs(glm::dot(collision.relativeVelocity, collision.normal))));
}

}  // namespace rs
