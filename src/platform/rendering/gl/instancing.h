#pragma once
// Instanced drawing: the frame list's items that share a submesh (by content) and a
// material become one draw of many copies. Grouping hashes the items' fields into a table
// kept between frames, so a steady frame allocates nothing.

#include <cstdint>
#include <vector>

#include "platform/rendering/frame_list.h"

namespace rs::gl_render {

// Where one copy of a mesh goes: its model matrix and the matrix for its normals.
struct Instance {
  float model[16];
  float normal[9];
};

// Copies of one submesh in one material drawn by one instanced call.
struct DrawGroup {
  const Mesh* mesh;
  Submesh range;
  const Material* material;  // null in the shadow pass
  bool receiveShadows;
  const RigidSkin* skin;  // posed by its bones, painted by its palette
  uint32_t firstInstance;
  uint32_t count;
};

class Instancer {
 public:
  // Starts a pass: its groups' copies go into one buffer, uploaded once.
  void Begin() { instances_.clear(); }
  // Groups items (in the order each group first appears) and appends their copies. Items
  // that must keep their order (blended ones) are never merged. With tags (one per item),
  // each copy carries its item's tag in place of its first normal column (for a pass that
  // draws no lighting).
  void Group(const std::vector<DrawItem>& items, bool withMaterials, bool merge,
             std::vector<DrawGroup>& out, const std::vector<float>* tags = nullptr);
  const std::vector<Instance>& instances() const { return instances_; }

 private:
  uint32_t FindOrAdd(const DrawItem& d, const Material* mat, bool receive,
                     std::vector<DrawGroup>& out);

  std::vector<Instance> instances_;
  std::vector<uint32_t> table_;      // open addressing: group index + 1, 0 empty
  std::vector<uint64_t> groupKeys_;  // each group's mesh content
  std::vector<uint32_t> itemGroup_;  // each item's group
  std::vector<uint32_t> filled_;     // copies written per group
};

}  // namespace rs::gl_render
