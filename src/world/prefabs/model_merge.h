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
#include "platform/scene.h"

namespace rs {

class GameObject;
class MeshRenderer;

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

// A part and the variants the workshop swaps on it (seats, exhausts, screens) as one
// renderer: its mesh is put together again whenever the set of shown variants changes, so a
// bike draws its frame and whatever is fitted to it in one call per material. Runs in
// LateUpdate, before the frame is drawn.
class FoldedLook : public Component {
 public:
  struct Piece {
    int slot = 0;  // into slots
    std::shared_ptr<const Mesh> mesh;
    Mat4 pose{1.0f};  // in the renderer's frame
  };
  struct Variant {
    Ref<GameObject> object;  // shown while this object is active
    std::vector<Piece> pieces;
  };
  Ref<MeshRenderer> renderer;      // on its own child "Look" of this component's object
  std::vector<MaterialRef> slots;  // every material the part and its variants wear
  std::vector<Piece> always;
  std::vector<Variant> variants;
  void LateUpdate() override;
  // Puts the mesh together for the variants shown now, keeping any repaint the renderer's
  // materials took since (matched by the paint slot's name).
  void Rebuild();

 private:
  uint64_t shown_ = ~0ull;
  std::vector<int> drawn_;  // the slot of each submesh of the current mesh
};

// Folds the pieces below `group` (less the subtrees of `apart`) and those below each of
// `variants` (empty holders of pieces) into one renderer on a new child "Look" of the group,
// with a FoldedLook on the group that follows which variants are shown; each piece leaves an
// empty object of its name and pose. The renderer stays on the group, which is always shown,
// so a repaint reaches it whichever variants are fitted.
void FoldModelPieces(GameObject* group, const std::vector<GameObject*>& apart,
                     const std::vector<GameObject*>& variants);

}  // namespace rs
