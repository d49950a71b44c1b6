#pragma once
// The sculpted shapes the bike's bodywork is made of: boxes with rounded edges, and warps
// that taper, bend or swell them into tanks, tails and fenders.

#include <functional>

#include "core/math.h"
#include "platform/rendering/mesh.h"

namespace rs {

// A box of `size` centred on the origin whose edges and corners are rounded with `radius`
// (at most half the smallest side), each quarter round in 2 * steps facets. The length (z)
// and the width (x) are cut into `lengthCuts` and `widthCuts` rows so a warp can bend or
// taper them smoothly. Its faces map the
// texture as a box does: u along the length, v across.
Mesh RoundedBox(Vec3 size, float radius, int steps = 2, int lengthCuts = 1, int widthCuts = 1);

// Moves every vertex through `to` and turns its normal with the map's local stretch, so a
// smooth shape stays smooth.
Mesh Warp(Mesh mesh, const std::function<Vec3(Vec3)>& to);

// Narrows a shape toward its rear (-z): at the rear end x is scaled by `rearWidth` and y by
// `rearHeight`, easing in over a length `length` centred on the origin. A negative length
// narrows it toward the front instead.
Mesh Taper(Mesh mesh, float length, float rearWidth, float rearHeight);

// Bends a flat piece lying along z down round a centre `radius` below it, as a fender over
// a wheel.
Mesh Bend(Mesh mesh, float radius);

}  // namespace rs
