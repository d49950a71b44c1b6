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

struct TownMaterials {
  MaterialRef ground, asphalt, paint, pavement, park, plaza, concrete, roof;
  MaterialRef trunk, leaves, pole, lamp, ramp, gate;
  // By TownBox::colour: 0-7 buildings (with windows), 8 workshop walls, 9 roofs, 10 fences.
  std::vector<MaterialRef> buildings;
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

// One static renderer per material under parent.
void AddTownRenderers(Scene& scene, GameObject* parent, const TownMeshes& meshes);
// The gate's leaf, a child of its rails object at its closed position; it moves, so it is
// not static.
GameObject* AddGateLeaf(Scene& scene, GameObject* rails, const GatePlacement& gate,
                        const TownMaterials& materials);

}  // namespace rs
