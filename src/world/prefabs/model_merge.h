#pragma once
// Vehicle models are built from many small primitive pieces; drawn one by one they would cost
// a draw call each. These helpers fold the pieces that move together into one renderer whose
// mesh holds one submesh per material, so a part costs one draw per material it wears (and
// one into the shadow map).

#include <memory>
#include <vector>

#include "core/math.h"
#include "platform/rendering/material.h"
#include "platform/rendering/mesh.h"

namespace rs {

class GameObject;

// Meshes gathered per material, in the order the materials were first met.
class MaterialMeshes {
 public:
  void Add(const MaterialRef& material, const Mesh& mesh, const Mat4& pose);
  bool empty() const { return materials_.empty(); }
  // One mesh with a submesh per material, and the matching material list.
  std::shared_ptr<const Mesh> Join() const;
  const std::vector<MaterialRef>& materials() const { return materials_; }

 private:
  std::vector<MaterialRef> materials_;
  std::vector<Mesh> meshes_;
};

// Folds the mesh pieces below `group` into one renderer on a new child "Look" of the group;
// each folded piece is replaced by an empty object of its name and pose. Left as they are: the
// subtrees of `apart` (parts that move or are swapped on their own), pieces with children, and
// pieces whose material glows (lights the game switches on their own). Pieces must be leaves at
// build time, before any frame.
void MergeModelPieces(GameObject* group, const std::vector<GameObject*>& apart = {});

}  // namespace rs
