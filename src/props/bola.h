#pragma once
// A ball that is kicked away when the player touches it: on the first contact with a body on
// one of the player's layers, an impulse of forca along the line from that body to the ball.
// Works in OnCollisionEnter, on the physics step.

#include <cstdint>

#include "platform/scene.h"

namespace rs {

class RigidBody;
struct Collision;

class Bola : public Component {
 public:
  float forca = 10.0f;       // N s, the kick's impulse
  uint32_t layerPlayer = 0;  // layers (bits) whose objects kick the ball
  Ref<RigidBody> rb;         // the ball's own body, found at Start

  void Start() override;
  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace rs
