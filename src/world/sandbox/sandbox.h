#pragma once
// Where things stand in the "Sandbox" scene, for the tests that look at its pictures.

#include "core/math.h"

namespace rs {

inline constexpr Vec3 kSandboxCameraPosition{0.0f, 4.2f, -8.5f};
inline constexpr Vec3 kSandboxCameraTarget{0.0f, 0.6f, 2.0f};
inline constexpr float kSandboxFloorSize = 24.0f;  // m, square, top at y = 0
// A block that throws a long shadow onto open floor.
inline constexpr Vec3 kSandboxPillarPosition{-1.5f, 1.25f, -3.0f};
inline constexpr Vec3 kSandboxPillarSize{0.8f, 2.5f, 0.8f};

// The direction the sun's light travels.
Vec3 SandboxSunDirection();

}  // namespace rs
