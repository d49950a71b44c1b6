#pragma once
// The knock of a bike meeting something hard: on the bike's body and on each of its wheels
// (each has a body of its own, so each hears its own contacts), passing the speed of every
// new contact along its normal to the bike's sound. The contact is reported after the step
// has already stopped the body, so the speed is the one the body went into the step with. A crash
// into a wall, a fall onto the road and a hard landing all knock; rolling onto a kerb gently does
// not (MotoSound::Hit's threshold). Runs on the physics step's collision callbacks.

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class MotoSound;
class RigidBody;

class MotoSoundHits : public Component {
 public:
  Ref<MotoSound> sound;  // the bike's sound
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  Ref<RigidBody> body_;  // on the same object
  Vec3 before_{0.0f};    // m/s, its velocity going into this step
};

}  // namespace rs
