#pragma once
// The town's look: one merged mesh per material (static scenery the renderer batches), built
// from the layout. No GL here: the meshes are plain data, so their counts can be checked
// headless.

#include <memory>
#include <vector>

#include "platform/rendering/material.h"
#include "platform/rendering/mesh.h"
#include "platform/scene.h"
#include "world/town/town.h"

namespace rs {

// Few materials, so the whole town draws in a handful of calls: textured ground, asphalt,
// lane paint and paving; every building's walls in one façade texture; everything of one
// plain colour (kerbs, roofs, trees, poles, benches, signs, fences) in one paint texture.
struct TownMaterials {
  MaterialRef ground, asphalt, paint, pavement, facades, solid, lamp, gate;
  // The paint texture again for what lies flat or is too thin to show in the shadow map
  // (kerbs, floors, roofs, poles, benches, signs): it draws into no shadow map, so the
  // shadow passes go through fewer of the town's triangles.
  MaterialRef flat;
  MaterialRef park, plaza;  // the ground's and the pavement's
};
TownMaterials MakeTownMaterials();

struct TownMeshes {
  struct Part {
    MaterialRef material;
    std::shared_ptr<const Mesh> mesh;
    // Flat things (ground, roads, pavements) only take shadows: no draw into the shadow map.
    bool castShadows = true;
  };
  std::vector<Part> parts;  // one per material
  size_t triangles = 0;
};
TownMeshes BuildTownMeshes(const TownLayout& town, const TownMaterials& materials);
// The fields round the town, in the ground's grass: a flat frame about the town's ground
// reaching further than any draw distance, so the land runs on into the haze at the horizon
// instead of ending in an edge against the sky.
Mesh BuildFieldsMesh(const TownLayout& town);

namespace town_mesh {
class MeshSet;
}
// The paint on the streets, street lights, trees, benches, signs, bins, the ramps and the
// gate's rails (town_dressing.cpp).
void AddTownDressing(town_mesh::MeshSet& set, const TownLayout& town, const TownMaterials& mat);

// One static renderer per material under parent.
void AddTownRenderers(Scene& scene, GameObject* parent, const TownMeshes& meshes);
// The gate's leaf, a child of its rails object at its closed position; it moves, so it is
// not static.
GameObject* AddGateLeaf(Scene& scene, GameObject* rails, const GatePlacement& gate,
                        const TownMaterials& materials);

}  // namespace rs
