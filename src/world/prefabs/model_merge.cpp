#include "world/prefabs/model_merge.h"

#include <algorithm>

#include "platform/rendering/components.h"
#include "platform/scene.h"

namespace rs {

void MaterialMeshes::Add(const MaterialRef& material, const Mesh& mesh, const Mat4& pose) {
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
    if (child->transform()->childCount() > 0) {
      Collect(child, apart, out);
      continue;
    }
    MeshRenderer* r = child->GetComponent<MeshRenderer>();
    if (!r || !r->mesh || r->materials().empty() || Glows(r->sharedMaterial())) continue;
    if (r->mesh->submeshCount() != 1 || child->components().size() != 1) continue;
    out.push_back(child);
  }
}

}  // namespace

void MergeModelPieces(GameObject* group, const std::vector<GameObject*>& apart) {
  std::vector<GameObject*> pieces;
  Collect(group, apart, pieces);
  if (pieces.size() < 2) return;
  const Mat4 toGroup = glm::inverse(group->transform()->localToWorldMatrix());
  MaterialMeshes meshes;
  bool castShadows = false;
  for (GameObject* p : pieces) {
    const MeshRenderer* r = p->GetComponent<MeshRenderer>();
    castShadows = castShadows || r->castShadows;
    meshes.Add(r->sharedMaterial(), *r->mesh, toGroup * p->transform()->localToWorldMatrix());
  }
  // Each piece leaves an empty object of its name and pose behind: other parts of the bike
  // find their places by them (the rider's hands by the grips).
  Scene* scene = group->scene();
  for (GameObject* p : pieces) {
    GameObject* marker = scene->CreateGameObject(p->name(), p->transform()->parent()->gameObject());
    marker->transform()->SetLocalPosition(p->transform()->localPosition());
    marker->transform()->SetLocalRotation(p->transform()->localRotation());
    marker->transform()->SetLocalScale(p->transform()->localScale());
    scene->DestroyImmediate(p);
  }
  GameObject* look = scene->CreateGameObject("Look", group);
  look->SetLayer(group->layer());
  auto* renderer = look->AddComponent<MeshRenderer>(meshes.Join(), meshes.materials().front());
  renderer->SetMaterials(meshes.materials());
  renderer->castShadows = castShadows;
}

}  // namespace rs
