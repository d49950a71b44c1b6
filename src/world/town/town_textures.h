#pragma once
// The town's ground textures, made at load from seeded noise: near-white patterns that the
// materials' colours tint.

#include <memory>

#include "platform/rendering/material.h"

namespace rs {

// Asphalt grain: fine speckle with larger, darker patches of wear.
std::shared_ptr<Texture> AsphaltTexture();
// Sidewalk paving: square slabs with darker joints and a little variation slab to slab.
std::shared_ptr<Texture> PavingTexture();
// Grass: mottled light and dark clumps.
std::shared_ptr<Texture> GrassTexture();

}  // namespace rs
