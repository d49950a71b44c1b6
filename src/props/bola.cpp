#include "props/bola.h"

#include "platform/physics.h"

namespace rs {

void Bola::Start() {
  rb = GetComponent<RigidBody>();
}

void Bola::OnCollisionEnter(const Collision& collision) {
  if ((layerPlayer & LayerBit(collision.gameObject->layer())) == 0) return;
  // From the toucher's body (a rider's limb or a bike's part counts as the whole body).
  const Transform* other =
      collision.rigidbody ? collision.rigidbody->transform() : collision.gameObject->transform();
  const Vec3 away = transform()->position() - other->position();
  const float distance = glm::length(away);
  const Vec3 direction = distance > 1e-5f ? away / distance : Vec3(0.0f);
  rb->AddForce(direction * forca, ForceMode::Impulse);
}

}  // namespace rs
