#pragma once
// A keyboard axis with sensitivity and return-to-centre, as the bike's keyboard fallback
// uses it when the touch controls are off.

namespace rs {

// raw is the named axis's value (-1, 0 or 1 for keys); t the real frame time in seconds.
// Held: axis moves by raw x sensitivity x t, clamped to [-1, 1]. Released: its magnitude
// falls by gravity x t down to 0, keeping its sign. isRaw returns raw itself.
float SmoothKeyAxis(float axis, float raw, float sensitivity, float gravity, float t, bool isRaw);

}  // namespace rs
