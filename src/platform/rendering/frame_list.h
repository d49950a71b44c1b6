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

struct DrawItem {
  const Mesh* mesh;
  Submesh range;
  const Material* material;
  Mat4 model;
  bool castShadows;
  bool receiveShadows;
};

class StaticBatches : public Scene::Service {
 public:
  explicit StaticBatches(Scene& scene) : scene_(scene) {}
  // Brings the merged meshes up to date with the scene's static renderers.
  void Refresh();
  struct Batch {
    MaterialRef material;
    bool castShadows;
    bool receiveShadows;
    Mesh mesh;
  };
  const std::vector<Batch>& batches() const { return batches_; }
  int rebuilds() const { return rebuilds_; }

 private:
  Scene& scene_;
  std::vector<Batch> batches_;
  uint64_t signature_ = 0;
  int rebuilds_ = 0;
};

struct FrameList {
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;  // back to front
  std::vector<DrawItem> casters;      // drawn into the shadow map
  size_t triangles() const;
};

// Every active, enabled renderer in the camera's culling mask and view (at this aspect,
// width / height), with static scenery batched; casters are the opaque items within
// shadowDistance of the camera (none when it is 0).
FrameList GatherFrame(Scene& scene, const Camera& camera, float aspect, float shadowDistance);

}  // namespace rs
