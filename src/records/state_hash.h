#pragma once
// A hash of the play state a kept ride must reproduce: every rigid body's world pose in
// creation order and every stored key and value.

#include <cstdint>

namespace rs {

class Scene;

// The store alone when there is no scene.
uint64_t PlayStateHash(const Scene* scene);

}  // namespace rs
