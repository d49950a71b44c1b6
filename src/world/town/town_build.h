#pragma once
// The pieces AddTown puts together, each in its own file so that the drawing and the physics
// headers never meet in one translation unit.

namespace rs {

class Scene;
class GameObject;
struct TownLayout;

// Static renderers, the gate leaf's look, the sun and the sky (town_graphics.cpp).
void AddTownGraphics(Scene& scene, GameObject* root, GameObject* gateRails, const TownLayout& town);
// Static colliders per block, the ground, the hill and the bowl, the gate's body
// (town_colliders.cpp).
void AddTownColliders(Scene& scene, GameObject* root, GameObject* gateRails,
                      const TownLayout& town);
// The minimap of the town's roads and blocks (town_minimap.cpp).
void AddTownMinimap(Scene& scene, const TownLayout& town);

}  // namespace rs
