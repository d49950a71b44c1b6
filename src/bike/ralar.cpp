/*
 * Starts and stops the scrape sound and its sparks together, with the sound's playing state
 * standing for both.
 */
#include "bike/ralar.h"

#include <cmath>

#include "bike/moto_controller.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/rendering/particles.h"

namespace rs {

void Ralar::Start() {
  Moto = GetComponentInParent<MotoController>();
  Audio = GetComponent<AudioSource>();
  Particle = GetComponentInChildren<ParticleSystem>(true);
}

void Ralar::OnTriggerEnter(Collider&) {
  Touch();
}
void Ralar::OnTriggerStay(Collider&) {
  Touch();
}

void Ralar::Touch() {
  if (!Moto->isOnWheelie) return;
  // The bike's speed unit, read fresh from the body: 6 is 2.4 m/s.
  const RigidBody* body = Moto->GetComponent<RigidBody>();
  const float v = body ? glm::length(body->velocity()) : 0.0f;
  // Truncation makes 2.3 m/s count as 5, too slow; the playing test keeps stay callbacks from
  // restarting the sound.
  if (std::trunc(v * 2.5f) < 6.0f || Audio->isPlaying()) return;
  Audio->Play();
  if (Particle) Particle->Play();
}

void Ralar::OnTriggerExit(Collider&) {
  // One collider leaving ends the scrape, though another's stay callback may start it again.
  if (!Audio->isPlaying()) return;
  Audio->Stop();
  if (Particle) Particle->Stop();
}

}  // namespace rs
