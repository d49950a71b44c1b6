#pragma once
// A model of rigid parts that move on their own (a bike's wheels and fork, a rider's limbs, a
// car's wheels) drawn as one mesh. Every mesh renderer below the skin's object is a bone that
// its own transform moves, and every material it wears a slot of a palette read when the frame
// is drawn, so the whole model costs one draw per texture it wears, and one into the shadow
// map, however many parts and materials it has.
//
// Repaints, lamps that light up and parts shown or hidden keep working: the materials are read
// every frame, and the mesh is put together again when the set of parts drawn changes. A skin
// below another skin draws its own parts. Parts with a blended material or that take no
// shadows, and those past the limits, are drawn on their own as before; parts that cast none
// are left out of the shadow map.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math.h"
#include "platform/rendering/components.h"
#include "platform/rendering/mesh.h"
#include "platform/scene.h"

namespace rs {

class RigidSkin : public Component {
 public:
  // What one draw can carry (uniform space an ES 3.0 device is sure to have).
  static constexpr int kMaxBones = 24;
  static constexpr int kMaxSlots = 32;

  RigidSkin() = default;
  RigidSkin(const RigidSkin& other);  // the parts are gathered again from the copy's own tree

  // The parts' meshes together, each vertex in its own part's space, one submesh per texture.
  const Mesh& mesh() const;
  bool empty() const { return !mesh_ || mesh_->indices.empty(); }
  // The material whose texture (and its scale) a submesh of the mesh wears.
  const Material* textureOf(int submesh) const;
  // The palette: the materials the parts wear now, in slot order.
  int slotCount() const { return int(slots_.size()); }
  const Material& slot(int i) const;
  // The bones as last posed: each part's world matrix (zero for a part the last camera does
  // not draw) and the matrix for its normals.
  const std::vector<Mat4>& bones() const { return bones_; }
  const std::vector<glm::mat3>& boneNormals() const { return boneNormals_; }
  // The same for the shadow map, where parts that cast no shadow are collapsed too.
  const std::vector<Mat4>& casterBones() const { return casterBones_; }
  // The bounding sphere of the parts as last posed, in world space.
  Vec3 centre() const { return centre_; }
  float radius() const { return radius_; }
  // How often the mesh was put together (tests).
  int rebuilds() const { return rebuilds_; }

  // The frame gathering's side. Begin, then Offer every drawn renderer whose nearest skin this
  // is (in the scene's order), then End.
  void BeginGather();
  // False for a renderer that cannot be folded and must be drawn on its own. `seen`: whether
  // the camera's layers take it.
  bool Offer(const MeshRenderer& r, bool seen);
  // Puts the mesh together if the parts offered changed and poses the bones. Renderers that
  // were offered but did not fit the limits are left in leftOver(), to be drawn on their own.
  void EndGather();
  const std::vector<const MeshRenderer*>& leftOver() const { return leftOver_; }

 private:
  struct Slot {
    const MeshRenderer* renderer;
    int submesh;
  };
  void Rebuild();

  std::shared_ptr<const Mesh> mesh_;
  std::vector<Slot> groups_;  // per submesh of the mesh: a part's submesh wearing its texture
  std::vector<Slot> slots_;
  std::vector<const MeshRenderer*> parts_;  // one per bone
  std::vector<uint32_t> partOffer_;         // where each bone's renderer stands in the offer
  std::vector<Vec4> partBounds_;            // per bone: its mesh's sphere in its own space
  std::vector<const MeshRenderer*> offered_;
  std::vector<uint8_t> offeredSeen_;  // 1: the camera draws it, 2: and it casts
  std::vector<const MeshRenderer*> leftOver_;
  std::vector<Mat4> bones_, casterBones_;
  std::vector<glm::mat3> boneNormals_;
  uint64_t signature_ = 0, builtSignature_ = 1;
  Vec3 centre_{0.0f};
  float radius_ = 0.0f;
  int rebuilds_ = 0;
};

}  // namespace rs
