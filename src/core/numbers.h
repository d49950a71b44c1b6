#pragma once
// The approach rule and the two ways floats become whole numbers.

#include "core/math.h"

namespace rs {

// Moves x towards target by the fraction clamp(dt * rate, 0, 1) of the gap.
float Approach(float x, float target, float rate, float dt);
Vec3 Approach(Vec3 x, Vec3 target, float rate, float dt);

// Nearest integer, halves going to the even neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2,
// -0.5 -> 0, 12.5 -> 12, 13.5 -> 14. Saturates at the int range; NaN gives 0.
int RoundHalfEven(double x);
// Integer part, towards zero: 2.9 -> 2, -2.9 -> -2. Saturates; NaN gives 0.
int TruncateToInt(double x);
// Largest integer not above x. Saturates; NaN gives 0.
int FloorToInt(double x);

}  // namespace rs
