#pragma once
// The workshop's floor dressed as a workshop (see workshop_dressing.cpp).

#include "core/math.h"

namespace rs {

class Scene;

// backWallX: the inner face of the workshop's back wall (world x).
void AddWorkshopDressing(Scene& scene, Vec3 stand, float standYaw, float backWallX);

}  // namespace rs
