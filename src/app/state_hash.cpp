#include "app/state_hash.h"

#include "platform/physics.h"
#include "platform/scene.h"
#include "records/state_hash.h"

namespace rs {

uint64_t GameStateHash(int* bodies) {
  Scene* scene = Scene::Active();
  if (bodies) {
    *bodies = 0;
    if (scene)
      for ([[maybe_unused]] RigidBody* rb : scene->ComponentsOfType<RigidBody>(true)) ++*bodies;
  }
  // The same hash a kept ride checks itself against.
  return PlayStateHash(scene);
}

}  // namespace rs
