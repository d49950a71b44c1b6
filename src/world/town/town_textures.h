#pragma once
// The town's ground textures, made at load from seeded noise: near-white patterns that the
// materials' colours tint.

#include <memory>

#include "core/math.h"
#include "platform/rendering/material.h"

namespace rs {

// Asphalt grain: fine speckle with larger, darker patches of wear.
std::shared_ptr<Texture> AsphaltTexture();
// Sidewalk paving: square slabs with darker joints and a little variation slab to slab.
std::shared_ptr<Texture> PavingTexture();
// Grass: mottled light and dark clumps.
std::shared_ptr<Texture> GrassTexture();

// The façades of every building in one texture, so the whole town's walls draw together:
// kFacadeColours plaster colours, each in kFacadeKinds storeys one above the other. A storey
// is two 4 m bays wide and repeats along a wall (u in metres / kFacadeRepeat); its band of v
// is FacadeBand(colour, kind).
enum class FacadeKind : int { Windows = 0, Balconies = 1, Shopfront = 2, Doorway = 3 };
inline constexpr int kFacadeColours = 8;
inline constexpr int kFacadeKinds = 4;
inline constexpr float kFacadeRepeat = 8.0f;  // m of wall per repeat of the texture, across
std::shared_ptr<Texture> FacadeTexture();
// The v range (bottom, top) of one storey of one colour.
Vec2 FacadeBand(int colour, FacadeKind kind);

// The solid colours of the town's plain things (concrete, kerbs, roofs, trunks, leaves, poles,
// benches, signs, fences) as blocks of one texture, so they all draw together: a piece takes
// its colour from the texture coordinate of its entry, the same at every vertex.
enum class Paint : int {
  Concrete,
  Kerb,
  RoofGravel,
  RoofTiles,
  Trunk,
  LeavesDark,
  LeavesLight,
  LeavesDry,
  Pole,
  BenchWood,
  SignBlue,
  SignWhite,
  Fence,
  WorkshopWall,
  RampWood,
  Iron,
};
inline constexpr int kPaintEntries = 16;
std::shared_ptr<Texture> PaintTexture();
Vec2 PaintUv(Paint entry);

}  // namespace rs
