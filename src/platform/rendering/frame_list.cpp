#include "platform/rendering/frame_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/rendering/rigid_skin.h"

namespace rs {

namespace {
bool Drawn(const MeshRenderer* r) {
  return r->enabled() && r->gameObject()->activeInHierarchy() && r->mesh && !r->materials().empty();
}

// Appends one submesh of a mesh, moved into place.
void AppendRange(Mesh& out, const Mesh& src, Submesh range, const Mat4& model) {
  if (range.firstIndex == 0 && range.indexCount == src.indices.size()) {
    out.Append(src, model);
    return;
  }
  Mesh part;
  part.vertices = src.vertices;
  part.indices.assign(src.indices.begin() + range.firstIndex,
                      src.indices.begin() + range.firstIndex + range.indexCount);
  out.Append(part, model);
}

// True for a mesh of several submeshes, all opaque, that lie one after another over the
// whole index list.
bool CastsWhole(const MeshRenderer& r) {
  const int n = r.mesh->submeshCount();
  if (n < 2) return false;
  uint32_t next = 0;
  for (int i = 0; i < n; ++i) {
    const Submesh s = r.mesh->submesh(i);
    if (s.firstIndex != next || r.materialFor(i)->transparent) return false;
    next += s.indexCount;
  }
  return next == r.mesh->indices.size();
}

// The six planes of a view-projection matrix, each (normal, distance) facing inwards.
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
  }
  bool Sees(Vec3 centre, float radius) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
  }
};
}  // namespace

uint64_t StaticBatches::Signature(uint64_t signature, const MeshRenderer& r) {
  signature = HashMix(signature, reinterpret_cast<uintptr_t>(&r));
  signature = HashMix(signature, r.mesh->id());
  return HashMix(signature, r.materialsVersion());
}

void StaticBatches::Refresh() {
  uint64_t signature = kEmptySignature;
  bool any = false;
  for (MeshRenderer* r : scene_.ComponentsOfType<MeshRenderer>()) {
    if (!r->isStatic || !Drawn(r)) continue;
    signature = Signature(signature, *r);
    any = true;
  }
  Refresh(signature, any);
}

void StaticBatches::Refresh(uint64_t signature, bool anyStatic) {
  if (signature == signature_ && !(!anyStatic && !batches_.empty())) return;
  signature_ = signature;
  ++rebuilds_;
  Rebuild();
}

void StaticBatches::Rebuild() {
  batches_.clear();
  std::vector<MeshRenderer*> statics;
  for (MeshRenderer* r : scene_.ComponentsOfType<MeshRenderer>())
    if (r->isStatic && Drawn(r)) statics.push_back(r);

  // One batch per material and shadow setting, in the order the materials first appear.
  struct Piece {
    const MeshRenderer* renderer;
    int submesh;
    Mat4 model;
  };
  std::vector<std::vector<Piece>> pieces;
  std::map<std::tuple<const Material*, bool, bool>, size_t> slot;
  for (MeshRenderer* r : statics) {
    const Mat4 model = r->transform()->localToWorldMatrix();
    for (int s = 0; s < r->mesh->submeshCount(); ++s) {
      MaterialRef mat = r->materialFor(s);
      const auto key = std::make_tuple(mat.get(), r->castShadows, r->receiveShadows);
      auto [it, fresh] = slot.emplace(key, batches_.size());
      if (fresh) {
        batches_.push_back({mat, r->castShadows, r->receiveShadows, nullptr});
        pieces.emplace_back();
      }
      pieces[it->second].push_back({r, s, model});
    }
  }
  for (size_t i = 0; i < batches_.size(); ++i) {
    const std::vector<Piece>& ps = pieces[i];
    const Piece& first = ps[0];
    if (ps.size() == 1 && first.model == Mat4(1.0f) && first.renderer->mesh->submeshCount() == 1) {
      batches_[i].mesh = first.renderer->mesh;
      continue;
    }
    auto merged = std::make_shared<Mesh>();
    for (const Piece& p : ps)
      AppendRange(*merged, *p.renderer->mesh, p.renderer->mesh->submesh(p.submesh), p.model);
    batches_[i].mesh = std::move(merged);
  }
  for (Batch& b : batches_) {
    const MeshBounds bounds = b.mesh->bounds();
    b.centre = bounds.center();
    b.radius = 0.5f * glm::length(bounds.size());
  }

  // The casters triangle by triangle, by the chunk of ground each one's middle stands over
  // (the town comes as one mesh per material, far larger than a cascade). The shadow map reads
  // positions alone, so a chunk keeps each corner once however many faces meet there.
  casterChunks_.clear();
  std::map<std::pair<int, int>, size_t> chunkAt;
  struct Corner {
    uint32_t x, y, z;
    bool operator==(const Corner&) const = default;
  };
  struct CornerHash {
    size_t operator()(const Corner& c) const { return size_t(HashMix(HashMix(c.x, c.y), c.z)); }
  };
  std::vector<std::unordered_map<Corner, uint32_t, CornerHash>> corners;
  std::vector<Vec3> world;
  for (MeshRenderer* r : statics) {
    if (!r->castShadows) continue;
    const Mesh& m = *r->mesh;
    const Mat4 model = r->transform()->localToWorldMatrix();
    world.resize(m.vertices.size());
    for (size_t v = 0; v < m.vertices.size(); ++v)
      world[v] = Vec3(model * Vec4(m.vertices[v].position, 1.0f));
    for (int s = 0; s < m.submeshCount(); ++s) {
      if (r->materialFor(s)->transparent) continue;
      const Submesh range = m.submesh(s);
      for (uint32_t k = range.firstIndex; k + 2 < range.firstIndex + range.indexCount; k += 3) {
        const uint32_t* tri = &m.indices[k];
        const Vec3 middle = (world[tri[0]] + world[tri[1]] + world[tri[2]]) / 3.0f;
        const std::pair<int, int> cell(int(std::floor(middle.x / kCasterChunk)),
                                       int(std::floor(middle.z / kCasterChunk)));
        auto [it, fresh] = chunkAt.emplace(cell, casterChunks_.size());
        if (fresh) {
          casterChunks_.emplace_back();
          corners.emplace_back();
        }
        Mesh& chunk = casterChunks_[it->second].mesh;
        auto& known = corners[it->second];
        for (int c = 0; c < 3; ++c) {
          const Vec3 p = world[tri[c]];
          Corner key;
          std::memcpy(&key.x, &p.x, 4);
          std::memcpy(&key.y, &p.y, 4);
          std::memcpy(&key.z, &p.z, 4);
          auto [at, added] = known.emplace(key, uint32_t(chunk.vertices.size()));
          if (added) chunk.vertices.push_back({p, kUp, Vec2(0.0f)});
          chunk.indices.push_back(at->second);
        }
      }
    }
  }
  for (CasterChunk& c : casterChunks_) {
    c.mesh.MarkChanged();
    const MeshBounds bounds = c.mesh.bounds();
    c.centre = bounds.center();
    c.radius = 0.5f * glm::length(bounds.size());
  }
}

size_t FrameList::triangles() const {
  size_t n = 0;
  for (const DrawItem& d : opaque) n += d.range.indexCount / 3;
  for (const DrawItem& d : transparent) n += d.range.indexCount / 3;
  return n;
}

void FrameList::Clear() {
  opaque.clear();
  transparent.clear();
  casters.clear();
}

void GatherFrame(Scene& scene, const Camera& camera, float aspect, float shadowDistance,
                 FrameList& out) {
  out.Clear();
  const Vec3 eye = camera.transform()->position();
  const Frustum frustum(camera.projectionMatrix(aspect) * camera.viewMatrix());
  // The skins, to find each renderer's nearest one by walking up its parents.
  out.skins.clear();
  for (RigidSkin* skin : scene.ComponentsOfType<RigidSkin>()) {
    if (!skin->enabled()) continue;
    skin->BeginGather();
    out.skins.emplace_back(skin->transform(), skin);
  }
  std::sort(out.skins.begin(), out.skins.end());
  auto skinOf = [&out](const Transform* t) -> RigidSkin* {
    if (out.skins.empty()) return nullptr;
    for (; t; t = t->parent()) {
      auto it = std::lower_bound(out.skins.begin(), out.skins.end(), t,
                                 [](const auto& e, const Transform* key) { return e.first < key; });
      if (it != out.skins.end() && it->first == t) return it->second;
    }
    return nullptr;
  };
  const auto layerSeen = [&camera](const MeshRenderer& r) {
    return (camera.cullingMask & (1u << (r.gameObject()->layer() & 31))) != 0;
  };
  auto list = [&](const MeshRenderer* r) {
    if (!layerSeen(*r)) return;
    const Mat4 model = r->transform()->localToWorldMatrix();
    const MeshBounds b = r->mesh->bounds();
    const Vec3 centre = Vec3(model * Vec4(b.center(), 1.0f));
    const Vec3 s = r->transform()->lossyScale();
    const float radius =
        glm::length(b.size()) * 0.5f * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    // Things out of sight still cast shadows into it, up to the shadow distance.
    const bool seen = frustum.Sees(centre, radius);
    const float distance = glm::length(centre - eye);
    const bool casts = r->castShadows && distance < shadowDistance + radius;
    if (!seen && !casts) return;
    // The shadow map takes no material: an opaque mesh of several submeshes goes into it as
    // one item over all its indices.
    const bool oneCaster = casts && CastsWhole(*r);
    if (oneCaster)
      out.casters.push_back({r->mesh.get(), Submesh{0, uint32_t(r->mesh->indices.size())},
                             r->materialFor(0).get(), model, true, r->receiveShadows, distance,
                             centre, radius});
    for (int i = 0; i < r->mesh->submeshCount(); ++i) {
      const Material* m = r->materialFor(i).get();
      const DrawItem item{r->mesh.get(),  r->mesh->submesh(i), m,        model,
                          r->castShadows, r->receiveShadows,   distance, centre,
                          radius};
      if (casts && !oneCaster && !m->transparent) out.casters.push_back(item);
      if (!seen) continue;
      (m->transparent ? out.transparent : out.opaque).push_back(item);
    }
  };
  // One walk: static renderers only sign the batches, skinned parts go to their skins, the
  // other moving ones are culled and listed.
  uint64_t signature = StaticBatches::kEmptySignature;
  bool anyStatic = false;
  for (MeshRenderer* r : scene.ComponentsOfType<MeshRenderer>()) {
    if (!Drawn(r)) continue;
    if (r->isStatic) {
      signature = StaticBatches::Signature(signature, *r);
      anyStatic = true;
      continue;
    }
    if (RigidSkin* skin = skinOf(r->transform()); skin && skin->Offer(*r, layerSeen(*r))) continue;
    list(r);
  }
  // Each skin: one item per texture it wears, one caster over its whole mesh.
  for (const auto& [at, skin] : out.skins) {
    skin->EndGather();
    for (const MeshRenderer* r : skin->leftOver()) list(r);
    if (skin->empty()) continue;
    const Vec3 centre = skin->centre();
    const float radius = skin->radius(), distance = glm::length(centre - eye);
    const Mesh& mesh = skin->mesh();
    if (shadowDistance > 0.0f && distance < shadowDistance + radius)
      out.casters.push_back({&mesh, Submesh{0, uint32_t(mesh.indices.size())}, skin->textureOf(0),
                             Mat4(1.0f), true, true, distance, centre, radius, skin});
    if (!frustum.Sees(centre, radius)) continue;
    for (int i = 0; i < mesh.submeshCount(); ++i)
      out.opaque.push_back({&mesh, mesh.submesh(i), skin->textureOf(i), Mat4(1.0f), true, true,
                            distance, centre, radius, skin});
  }
  // Blended items back to front, equal distances in the order met (an insertion sort: the
  // list is short and this keeps it stable without a buffer of its own).
  std::vector<DrawItem>& t = out.transparent;
  for (size_t i = 1; i < t.size(); ++i)
    for (size_t j = i; j > 0 && t[j - 1].distance < t[j].distance; --j) std::swap(t[j - 1], t[j]);

  // The static batches go first, as they are drawn first.
  StaticBatches& statics = scene.GetService<StaticBatches>();
  statics.Refresh(signature, anyStatic);
  size_t opaqueAt = 0, transparentAt = 0, castersAt = 0;
  for (const StaticBatches::Batch& b : statics.batches()) {
    const DrawItem item{b.mesh.get(), b.mesh->submesh(0), b.material.get(),
                        Mat4(1.0f),   b.castShadows,      b.receiveShadows,
                        0.0f,         b.centre,           b.radius};
    if (b.material->transparent)
      out.transparent.insert(out.transparent.begin() + long(transparentAt++), item);
    else
      out.opaque.insert(out.opaque.begin() + long(opaqueAt++), item);
  }
  if (shadowDistance > 0.0f && !statics.batches().empty())
    for (const StaticBatches::CasterChunk& c : statics.casterChunks()) {
      // Only chunks that may throw a shadow into the cascades, which reach the shadow
      // distance from the eye and then towards the sun.
      if (glm::length(c.centre - eye) > shadowDistance + kShadowCasterReach + c.radius) continue;
      out.casters.insert(out.casters.begin() + long(castersAt++),
                         DrawItem{&c.mesh, c.mesh.submesh(0), statics.batches()[0].material.get(),
                                  Mat4(1.0f), true, true, 0.0f, c.centre, c.radius});
    }
}

FrameList GatherFrame(Scene& scene, const Camera& camera, float aspect, float shadowDistance) {
  FrameList out;
  GatherFrame(scene, camera, aspect, shadowDistance, out);
  return out;
}

}  // namespace rs
