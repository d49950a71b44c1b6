#pragma once
// What one camera draws in one frame, gathered from the scene with no GL involved, so tests
// and benchmarks can check batching and counts headless.
//
// Moving renderers give one item per submesh. Static renderers (MeshRenderer::isStatic) are
// merged once per material into the scene's StaticBatches and give one item per material;
// the batches are rebuilt when the set of static renderers or their materials changes.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math.h"
#include "platform/rendering/components.h"
#include "platform/scene.h"

namespace rs {

class RigidSkin;

// How far towards the sun beyond a shadow cascade casters are still drawn (m): tall
// buildings and trees outside the view throw their shadows into it.
constexpr float kShadowCasterReach = 80.0f;

struct DrawItem {
  const Mesh* mesh;
  Submesh range;
  const Material* material;
  Mat4 model;
  bool castShadows;
  bool receiveShadows;
  float distance = 0.0f;  // from the camera to the bounds' centre (moving renderers)
  Vec3 centre{0.0f};      // the bounding sphere in world space, for culling casters
  float radius = 0.0f;    // m
  // A skinned model's item: the mesh's vertices are posed by the skin's bones and painted by
  // its palette; the model matrix and the material's colour are not used.
  const RigidSkin* skin = nullptr;
};

class StaticBatches : public Scene::Service {
 public:
  explicit StaticBatches(Scene& scene) : scene_(scene) {}
  // Brings the merged meshes up to date with the scene's static renderers.
  void Refresh();
  // The same, for a caller that has just walked the renderers and mixed each static one's
  // Signature into a value started at kEmptySignature: the batches are rebuilt only when it
  // differs from the last one.
  static constexpr uint64_t kEmptySignature = 1469598103934665603ull;
  static uint64_t Signature(uint64_t signature, const MeshRenderer& r);
  void Refresh(uint64_t signature, bool anyStatic);
  struct Batch {
    MaterialRef material;
    bool castShadows;
    bool receiveShadows;
    // The merged mesh; a renderer alone in its batch, in place and drawn whole, lends its
    // own mesh rather than a copy (the town comes as one mesh per material).
    std::shared_ptr<const Mesh> mesh;
    Vec3 centre{0.0f};  // the merged mesh's bounding sphere
    float radius = 0.0f;
  };
  const std::vector<Batch>& batches() const { return batches_; }
  // The shadow map needs no materials: every static caster goes into it by place instead, in
  // square chunks of the ground, so each cascade draws only the scenery near it.
  static constexpr float kCasterChunk = 40.0f;  // m
  struct CasterChunk {
    Mesh mesh;
    Vec3 centre{0.0f};
    float radius = 0.0f;
  };
  const std::vector<CasterChunk>& casterChunks() const { return casterChunks_; }
  int rebuilds() const { return rebuilds_; }

 private:
  void Rebuild();

  Scene& scene_;
  std::vector<Batch> batches_;
  std::vector<CasterChunk> casterChunks_;
  uint64_t signature_ = 0;
  int rebuilds_ = 0;
};

struct FrameList {
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;  // back to front
  std::vector<DrawItem> casters;      // drawn into the shadow map
  size_t triangles() const;
  void Clear();
  // Kept between frames so gathering allocates nothing: the skins of the scene by the
  // transform they sit on, sorted by address.
  std::vector<std::pair<const Transform*, RigidSkin*>> skins;
};

// Every active, enabled renderer in the camera's culling mask and view (at this aspect,
// width / height), with static scenery batched and the parts of each rigid skin folded into
// its draws; casters are the opaque items within
// shadowDistance of the camera (none when it is 0). The renderers are walked once; filling
// a list kept from the last frame allocates nothing once it has grown to the scene's size.
void GatherFrame(Scene& scene, const Camera& camera, float aspect, float shadowDistance,
                 FrameList& out);
FrameList GatherFrame(Scene& scene, const Camera& camera, float aspect, float shadowDistance);

}  // namespace rs
