#pragma once
// One number for where the game stands: every rigid body's world pose, in creation order, and
// every saved key and value. Two runs that agree on it agree on the physics and the save.

#include <cstdint>

namespace rs {

// The active scene's bodies (inactive ones included) and the store; bodies, when asked, gets
// how many bodies went in.
uint64_t GameStateHash(int* bodies = nullptr);

}  // namespace rs
