/*
 * Folds many small mesh pieces into one renderer with a submesh per material. Collect picks the
 * pieces, MaterialMeshes gathers their geometry in the group's space, LeaveMarkers swaps them for
 * empty objects and AddLook hangs the new renderer on the group. A plain merge does this once,
 * while a fold also keeps the piece records in a FoldedLook, which joins the mesh again when the
 * set of active variants changes. Everything needed from the pieces must be read before
 * LeaveMarkers, which destroys them.
 */
#include "world/prefabs/model_merge.h"

#include <algorithm>

#include "platform/rendering/components.h"
#include "platform/scene.h"

namespace rs {

void MaterialMeshes::Add(const MaterialRef& material, const Mesh& mesh, const Mat4& pose) {
  // The position found here serves both lists: meshes_[i] holds the geometry of materials_[i], so
  // they must grow together.
  auto it = std::find(materials_.begin(), materials_.end(), material);
  if (it == materials_.end()) {
    materials_.push_back(material);
    meshes_.emplace_back();
    it = materials_.end() - 1;
  }
  meshes_[size_t(it - materials_.begin())].Append(mesh, pose);
}

std::shared_ptr<const Mesh> MaterialMeshes::Join() const {
  auto joined = std::make_shared<Mesh>();
  for (const Mesh& m : meshes_) {
    // Start and base are taken before anything is appended. If the first mesh has 24 vertices and
    // 36 indices, the second's range starts at 36 and its index 0 becomes 24.
    const Submesh range{uint32_t(joined->indices.size()), uint32_t(m.indices.size())};
    const uint32_t base = uint32_t(joined->vertices.size());
    joined->vertices.insert(joined->vertices.end(), m.vertices.begin(), m.vertices.end());
    for (uint32_t i : m.indices) joined->indices.push_back(base + i);
    joined->submeshes.push_back(range);
  }
  joined->MarkChanged();
  return joined;
}

namespace {

bool Glows(const MaterialRef& m) {
  return m && (m->emission.r > 0.0f || m->emission.g > 0.0f || m->emission.b > 0.0f);
}

void Collect(GameObject* obj, const std::vector<GameObject*>& apart,
             std::vector<GameObject*>& out) {
  for (int i = 0; i < obj->transform()->childCount(); ++i) {
    GameObject* child = obj->transform()->GetChild(i)->gameObject();
    if (std::find(apart.begin(), apart.end(), child) != apart.end()) continue;
    // A child with children is only searched, never collected itself, because its marker would not
    // take over what hangs below it.
    if (child->transform()->childCount() > 0) {
      Collect(child, apart, out);
      continue;
    }
    MeshRenderer* r = child->GetComponent<MeshRenderer>();
    if (!r || !r->mesh || r->materials().empty() || Glows(r->sharedMaterial())) continue;
    // Add files a whole mesh under one material, so a piece with several submeshes cannot be
    // folded. The renderer must also be the only component, as a marker would lose any other.
    if (r->mesh->submeshCount() != 1 || child->components().size() != 1) continue;
    out.push_back(child);
  }
}

}  // namespace

// Replaces each piece by an empty object of its name and pose: other parts of the bike find
// their places by them (the rider's hands by the grips).
void LeaveMarkers(Scene& scene, const std::vector<GameObject*>& pieces) {
  for (GameObject* p : pieces) {
    // Made under the piece's own parent, so the copied local pose puts the marker exactly where
    // the piece was.
    GameObject* marker = scene.CreateGameObject(p->name(), p->transform()->parent()->gameObject());
    marker->transform()->SetLocalPosition(p->transform()->localPosition());
    marker->transform()->SetLocalRotation(p->transform()->localRotation());
    marker->transform()->SetLocalScale(p->transform()->localScale());
    scene.DestroyImmediate(p);
  }
}

MeshRenderer* AddLook(GameObject* group, std::shared_ptr<const Mesh> mesh,
                      const std::vector<MaterialRef>& materials, bool castShadows) {
  GameObject* look = group->scene()->CreateGameObject("Look", group);
  look->SetLayer(group->layer());
  // Needs at least one material for front(); both callers return early when they have nothing to
  // fold.
  auto* renderer = look->AddComponent<MeshRenderer>(std::move(mesh), materials.front());
  renderer->SetMaterials(materials);
  renderer->castShadows = castShadows;
  return renderer;
}

void MergeModelPieces(GameObject* group, const std::vector<GameObject*>& apart) {
  std::vector<GameObject*> pieces;
  Collect(group, apart, pieces);
  if (pieces.size() < 2) return;
  // Takes world space into the group's. With no rotation or scaling, a group at x = 5 and a piece
  // at x = 7 give a pose of x = 2.
  const Mat4 toGroup = glm::inverse(group->transform()->localToWorldMatrix());
  MaterialMeshes meshes;
  bool castShadows = false;
  for (GameObject* p : pieces) {
    const MeshRenderer* r = p->GetComponent<MeshRenderer>();
    // One renderer has one shadow setting, so a single casting piece makes the whole look cast.
    castShadows = castShadows || r->castShadows;
    meshes.Add(r->sharedMaterial(), *r->mesh, toGroup * p->transform()->localToWorldMatrix());
  }
  LeaveMarkers(*group->scene(), pieces);
  AddLook(group, meshes.Join(), meshes.materials(), castShadows);
}

namespace {

// The name a repaint keeps: the paint slot's, before the style's suffix.
std::string_view SlotKey(const std::string& name) {
  // "Seat_Red" gives "Seat"; a name without an underscore is kept whole, since substr clamps the
  // npos length.
  return std::string_view(name).substr(0, name.find('_'));
}

}  // namespace

void FoldedLook::LateUpdate() {
  // Bit i stands for variant i, so variants 0 and 2 shown give 5. The mask has room for 64
  // variants.
  uint64_t shown = 0;
  for (size_t i = 0; i < variants.size(); ++i) {
    const GameObject* o = variants[i].object.get();
    if (o && o->activeSelf()) shown |= 1ull << i;
  }
  if (shown != shown_) Rebuild();
}

void FoldedLook::Rebuild() {
  MeshRenderer* r = renderer.get();
  // Repaints since the last build: each replaced material stands for every slot of its paint.
  for (size_t i = 0; i < drawn_.size() && i < r->materials().size(); ++i) {
    // drawn_ tells which slot submesh i was built from, so a different material here means the
    // renderer was repainted. On the first build drawn_ is empty and the loop does nothing.
    const MaterialRef& now = r->materials()[i];
    if (now == slots[size_t(drawn_[i])]) continue;
    const std::string_view key = SlotKey(slots[size_t(drawn_[i])]->name);
    for (MaterialRef& s : slots)
      if (SlotKey(s->name) == key) s = now;
  }
  uint64_t shown = 0;
  std::vector<const Piece*> pieces;
  for (const Piece& p : always) pieces.push_back(&p);
  for (size_t i = 0; i < variants.size(); ++i) {
    const GameObject* o = variants[i].object.get();
    if (!o || !o->activeSelf()) continue;
    shown |= 1ull << i;
    for (const Piece& p : variants[i].pieces) pieces.push_back(&p);
  }
  shown_ = shown;
  MaterialMeshes meshes;
  for (const Piece* p : pieces) meshes.Add(slots[size_t(p->slot)], *p->mesh, p->pose);
  if (meshes.empty()) {
    r->SetEnabled(false);
    return;
  }
  // Must match the material list set below, because the next Rebuild compares the two entry by
  // entry to find repaints.
  drawn_.clear();
  for (const MaterialRef& m : meshes.materials())
    drawn_.push_back(int(std::find(slots.begin(), slots.end(), m) - slots.begin()));
  r->mesh = meshes.Join();
  r->SetMaterials(meshes.materials());
}

void FoldModelPieces(GameObject* group, const std::vector<GameObject*>& apart,
                     const std::vector<GameObject*>& variants) {
  std::vector<GameObject*> skip = apart;
  // Variants are kept out of the base search, or their pieces would be drawn even while hidden.
  skip.insert(skip.end(), variants.begin(), variants.end());
  std::vector<GameObject*> base;
  Collect(group, skip, base);
  const Mat4 toGroup = glm::inverse(group->transform()->localToWorldMatrix());
  std::vector<MaterialRef> slots;
  bool castShadows = false;
  // Files the object's material among the slots and returns its record: materials A, B, A give
  // slots 0, 1, 0. It also adds the object's shadow setting to the shared flag.
  auto piece = [&](GameObject* obj) {
    const MeshRenderer* r = obj->GetComponent<MeshRenderer>();
    castShadows = castShadows || r->castShadows;
    auto it = std::find(slots.begin(), slots.end(), r->sharedMaterial());
    if (it == slots.end()) it = slots.insert(slots.end(), r->sharedMaterial());
    return FoldedLook::Piece{int(it - slots.begin()), r->mesh,
                             toGroup * obj->transform()->localToWorldMatrix()};
  };
  std::vector<FoldedLook::Piece> always;
  for (GameObject* p : base) always.push_back(piece(p));
  std::vector<FoldedLook::Variant> folded;
  std::vector<GameObject*> gone = base;
  for (GameObject* v : variants) {
    FoldedLook::Variant fv;
    fv.object = v;
    std::vector<GameObject*> pieces;
    // Collects only what lies below the holder, shown or not, so the holder itself survives and
    // its active flag can be followed.
    Collect(v, {}, pieces);
    for (GameObject* p : pieces) fv.pieces.push_back(piece(p));
    gone.insert(gone.end(), pieces.begin(), pieces.end());
    folded.push_back(std::move(fv));
  }
  if (slots.empty()) return;
  LeaveMarkers(*group->scene(), gone);
  // Starts with an empty mesh and every slot's material; Rebuild below puts in the real ones once
  // all fields are set.
  MeshRenderer* renderer = AddLook(group, std::make_shared<Mesh>(), slots, castShadows);
  auto* look = group->AddComponent<FoldedLook>();
  look->renderer = renderer;
  look->slots = std::move(slots);
  look->always = std::move(always);
  look->variants = std::move(folded);
  look->Rebuild();
}

}  // namespace rs
