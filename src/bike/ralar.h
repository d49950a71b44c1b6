#pragma once
// The tail scrape: a trigger volume under the bike's tail that plays a scraping sound and
// sparks when it touches something during a fast wheelie. Trigger callbacks run in the
// physics step; the sound, once started, plays until a collider leaves the volume.

#include "platform/scene.h"

namespace rs {

class MotoController;
class AudioSource;
class ParticleSystem;

class Ralar : public Component {
 public:
  Ref<MotoController> Moto;      // found on the first frame: this object or the nearest parent
  Ref<AudioSource> Audio;        // the scrape sound on this object
  Ref<ParticleSystem> Particle;  // sparks on this object or its children; may be absent

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void Touch();
};

}  // namespace rs
