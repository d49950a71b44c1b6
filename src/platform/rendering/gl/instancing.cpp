/*
 * Turns a list of draw items into groups that can each be drawn by one instanced call, and lays
 * out their matrices for the GPU. The first pass over the items assigns groups and counts copies,
 * the counts then fix where each group starts, and the second pass writes the matrices there.
 * Groups from several calls share one buffer until Begin empties it.
 */
#include "platform/rendering/gl/instancing.h"

#include <cstring>

#include <glm/gtc/type_ptr.hpp>

namespace rs::gl_render {

namespace {

Instance MakeInstance(const Mat4& model) {
  Instance in;
  std::memcpy(in.model, glm::value_ptr(model), sizeof in.model);
  // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 scales
  // the normal's x by 0.5. The model's 3x3 part must be invertible.
  const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
  std::memcpy(in.normal, glm::value_ptr(n), sizeof in.normal);
  return in;
}

}  // namespace

uint32_t Instancer::FindOrAdd(const DrawItem& d, const Material* mat, bool receive,
                              std::vector<DrawGroup>& out) {
  const uint64_t content = d.mesh->contentHash();
  uint64_t h = HashMix(content, d.range.firstIndex);
  h = HashMix(h, d.range.indexCount);
  h = HashMix(h, reinterpret_cast<uintptr_t>(mat));
  h = HashMix(h, receive ? 1 : 0);
  h = HashMix(h, reinterpret_cast<uintptr_t>(d.skin));
  const size_t mask = table_.size() - 1;
  // Equal hashes only lead to the same slot; the fields are compared before a group is shared, and
  // a mismatch moves on to the next slot.
  for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
    if (table_[i] == 0) {
      out.push_back({d.mesh, d.range, mat, receive, d.skin, 0, 0});
      groupKeys_.push_back(content);
      table_[i] = uint32_t(out.size());
      return uint32_t(out.size() - 1);
    }
    const uint32_t g = table_[i] - 1;
    const DrawGroup& e = out[g];
    if (groupKeys_[g] == content && e.range.firstIndex == d.range.firstIndex &&
        e.range.indexCount == d.range.indexCount && e.material == mat &&
        e.receiveShadows == receive && e.skin == d.skin)
      return g;
  }
}

void Instancer::Group(const std::vector<DrawItem>& items, bool withMaterials, bool merge,
                      std::vector<DrawGroup>& out, const std::vector<float>* tags) {
  out.clear();
  groupKeys_.clear();
  itemGroup_.resize(items.size());
  // A power of two lets the mask replace a modulo, and at least twice the item count leaves empty
  // slots that end the probing. Twenty items give a table of 64.
  size_t tableSize = 16;
  while (tableSize < 2 * items.size()) tableSize <<= 1;
  table_.assign(tableSize, 0);
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& d = items[i];
    const Material* mat = withMaterials ? d.material : nullptr;
    const bool receive = withMaterials && d.receiveShadows;
    if (merge) {
      itemGroup_[i] = FindOrAdd(d, mat, receive, out);
    } else {
      out.push_back({d.mesh, d.range, mat, receive, d.skin, 0, 0});
      itemGroup_[i] = uint32_t(out.size() - 1);
    }
    ++out[itemGroup_[i]].count;
  }
  // Each group's copies sit together in the buffer, in the items' order.
  uint32_t next = uint32_t(instances_.size());
  // Starts are running sums: with 10 copies already stored, groups of 3 and 2 start at 10 and 13,
  // and the buffer grows to 15.
  for (DrawGroup& g : out) {
    g.firstInstance = next;
    next += g.count;
  }
  instances_.resize(next);
  filled_.assign(out.size(), 0);
  for (size_t i = 0; i < items.size(); ++i) {
    const uint32_t g = itemGroup_[i];
    Instance& in = instances_[out[g].firstInstance + filled_[g]++];
    in = MakeInstance(items[i].model);
    if (tags) in.normal[0] = (*tags)[i];
  }
}

}  // namespace rs::gl_render
