/*
 * Folds the rigid parts offered in one gathering into a single mesh and poses a bone for each.
 * Offer notes the renderers and hashes what the mesh depends on; EndGather calls Rebuild only when
 * that hash differs from the one last built, then works out the matrices and the bounding sphere
 * anew each time. Rebuild leaves lists indexed by bone, slot and group, which EndGather and the
 * accessors read, so they must change together.
 */
#include "platform/rendering/rigid_skin.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <unordered_map>

namespace rs {

namespace {
uint64_t Bits(Vec2 v) {
  uint32_t x, y;
  std::memcpy(&x, &v.x, 4);
  std::memcpy(&y, &v.y, 4);
  return uint64_t(x) << 32 | y;
}

// Without a texture the scale has no effect, so untextured materials all fall into one group.
bool SameTexture(const Material& a, const Material& b) {
  return a.mainTexture == b.mainTexture && (!a.mainTexture || a.textureScale == b.textureScale);
}
bool Same(const Mesh& a, const Mesh& b) {
  auto equal = [](const auto& x, const auto& y) {
    return x.size() == y.size() &&
           (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(x[0])) == 0);
  };
  return equal(a.vertices, b.vertices) && equal(a.indices, b.indices) &&
         equal(a.joints, b.joints) && equal(a.submeshes, b.submeshes);
}

// Skins of the same model (the traffic's cars of one kind) put together the same mesh: they
// share one copy of it.
std::shared_ptr<const Mesh> Shared(Mesh built) {
  // Weak references, so the table keeps no mesh alive once its last skin lets go.
  static std::unordered_map<uint64_t, std::weak_ptr<const Mesh>> kept;
  const uint64_t key = built.contentHash();
  if (auto it = kept.find(key); it != kept.end())
    if (std::shared_ptr<const Mesh> mesh = it->second.lock()) {
      // Equal hashes are not proof of equal meshes, so the contents decide.
      if (Same(*mesh, built)) return mesh;
    }
  for (auto it = kept.begin(); it != kept.end();)
    it = it->second.expired() ? kept.erase(it) : std::next(it);
  auto mesh = std::make_shared<const Mesh>(std::move(built));
  kept[key] = mesh;
  return mesh;
}
}  // namespace

// Only the component's own part is copied: the lists point at renderers of the other skin's tree.
// builtSignature_ starts at 1, which differs from BeginGather's seed, so the copy builds its mesh
// at its first EndGather.
RigidSkin::RigidSkin(const RigidSkin& other) : Component(other) {}

const Mesh& RigidSkin::mesh() const {
  static const Mesh none;
  return mesh_ ? *mesh_ : none;
}

const Material* RigidSkin::textureOf(int submesh) const {
  const Slot& s = groups_[size_t(submesh)];
  return s.renderer->materialFor(s.submesh).get();
}

const Material& RigidSkin::slot(int i) const {
  const Slot& s = slots_[size_t(i)];
  return *s.renderer->materialFor(s.submesh);
}

void RigidSkin::BeginGather() {
  offered_.clear();
  offeredSeen_.clear();
  signature_ = 1469598103934665603ull;
}

bool RigidSkin::Offer(const MeshRenderer& r, bool seen) {
  if (!r.receiveShadows || r.mesh->vertices.empty()) return false;
  for (int i = 0; i < r.mesh->submeshCount(); ++i)
    if (r.materialFor(i)->transparent) return false;
  offered_.push_back(&r);
  // 3 for a part that is seen and casts, 1 for one that is only seen, 0 for one the camera's
  // layers leave out. None of this enters the signature, so hiding a part this way costs no
  // rebuild.
  offeredSeen_.push_back(uint8_t((seen ? 1 : 0) | (seen && r.castShadows ? 2 : 0)));
  // Materials are read when drawn, so a new one (a brake lamp lit, a repaint) needs no new
  // mesh unless it wears another texture.
  uint64_t h = HashMix(signature_, reinterpret_cast<uintptr_t>(&r));
  h = HashMix(h, r.mesh->id());
  for (int i = 0; i < r.mesh->submeshCount(); ++i) {
    const Material* m = r.materialFor(i).get();
    h = HashMix(h, reinterpret_cast<uintptr_t>(m->mainTexture.get()));
    h = HashMix(h, Bits(m->textureScale));
  }
  signature_ = h;
  return true;
}

void RigidSkin::Rebuild() {
  ++rebuilds_;
  Mesh built;
  groups_.clear();
  slots_.clear();
  parts_.clear();
  partOffer_.clear();
  partBounds_.clear();
  leftOver_.clear();

  // A slot per submesh of each part, a group per texture; the limits decide which parts fold.
  std::vector<std::vector<uint32_t>> groupIndices;
  std::vector<uint32_t> remap;
  for (size_t o = 0; o < offered_.size(); ++o) {
    const MeshRenderer* r = offered_[o];
    const Mesh& m = *r->mesh;
    // A part folds whole or not at all: with 31 slots taken, one of two submeshes is left over,
    // yet a later one with a single submesh still fits.
    if (int(parts_.size()) >= kMaxBones || int(slots_.size()) + m.submeshCount() > kMaxSlots) {
      leftOver_.push_back(r);
      continue;
    }
    const uint8_t bone = uint8_t(parts_.size());
    parts_.push_back(r);
    partOffer_.push_back(uint32_t(o));
    const MeshBounds b = m.bounds();
    partBounds_.push_back(Vec4(b.center(), 0.5f * glm::length(b.size())));
    for (int i = 0; i < m.submeshCount(); ++i) {
      const uint8_t slot = uint8_t(slots_.size());
      slots_.push_back({r, i});
      const Material& mat = *r->materialFor(i);
      size_t group = 0;
      while (group < groups_.size() &&
             !SameTexture(*groups_[group].renderer->materialFor(groups_[group].submesh), mat))
        ++group;
      if (group == groups_.size()) {
        groups_.push_back({r, i});
        groupIndices.emplace_back();
      }
      // The submesh's own copy of the vertices it uses, painted by its slot.
      remap.assign(m.vertices.size(), UINT32_MAX);
      const Submesh range = m.submesh(i);
      for (uint32_t k = range.firstIndex; k < range.firstIndex + range.indexCount; ++k) {
        const uint32_t v = m.indices[k];
        // Indices 5, 6, 7, 5 copy three vertices, and the fourth finds the first copy again. A
        // vertex used by two submeshes is copied for each, as it can name only one slot.
        if (remap[v] == UINT32_MAX) {
          remap[v] = uint32_t(built.vertices.size());
          built.vertices.push_back(m.vertices[v]);
          built.joints.push_back({bone, slot});
        }
        groupIndices[group].push_back(remap[v]);
      }
    }
  }
  for (const std::vector<uint32_t>& indices : groupIndices) {
    built.submeshes.push_back({uint32_t(built.indices.size()), uint32_t(indices.size())});
    built.indices.insert(built.indices.end(), indices.begin(), indices.end());
  }
  built.MarkChanged();
  mesh_ = Shared(std::move(built));
  bones_.resize(parts_.size());
  casterBones_.resize(parts_.size());
  boneNormals_.resize(parts_.size());
}

void RigidSkin::EndGather() {
  if (signature_ != builtSignature_) {
    builtSignature_ = signature_;
    Rebuild();
  }
  // Poses, and the box round the parts' spheres.
  Vec3 lo(0.0f), hi(0.0f);
  for (size_t b = 0; b < parts_.size(); ++b) {
    const Transform* t = parts_[b]->transform();
    const Mat4 world = t->localToWorldMatrix();
    const glm::mat3 basis(world);
    const uint8_t shown = offeredSeen_[partOffer_[b]];
    // A zero matrix brings all the part's vertices to one point, so its triangles cover nothing
    // while the mesh stays as it is.
    bones_[b] = shown & 1 ? world : Mat4(0.0f);
    casterBones_[b] = shown & 2 ? world : Mat4(0.0f);
    // A part scaled to nothing draws nothing; its normals only need to stay finite.
    boneNormals_[b] = std::abs(glm::determinant(basis)) > 1e-12f
                          ? glm::transpose(glm::inverse(basis))
                          : glm::mat3(1.0f);
    // The longest axis stretches the sphere: scales 1, 2 and 0.5 turn a radius of 3 into 6.
    const float scale =
        std::max({glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2])});
    const Vec3 c = Vec3(world * Vec4(Vec3(partBounds_[b]), 1.0f));
    const float r = partBounds_[b].w * scale;
    // The first part starts the box, or the world's origin would always be inside it. Hidden parts
    // count too.
    lo = b == 0 ? c - r : glm::min(lo, c - r);
    hi = b == 0 ? c + r : glm::max(hi, c + r);
  }
  centre_ = 0.5f * (lo + hi);
  radius_ = 0.5f * glm::length(hi - lo);
}

}  // namespace rs
