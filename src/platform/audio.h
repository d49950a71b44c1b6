#pragma once
// Audio: the global volume the game controls (0 mutes everything, 1 restores).

namespace rs {

struct AudioListener {
  static inline float volume = 1.0f;  // [0, 1]
};

}  // namespace rs
