#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

namespace rs {

// Roots by name, inactive ones too (FindObject sees active objects only).
inline GameObject* FindRoot(Scene& scene, const std::string& name) {
  for (GameObject* o : scene.roots())
    if (o->name() == name) return o;
  return nullptr;
}

// One template per catalogue entry, built once per scene inside an inactive holder named
// `name`, so no template ever joins the physics or runs; spawning copies them.
template <class Entry, class Build>
GameObject* TemplateHolder(Scene& scene, const std::string& name, const std::vector<Entry>& entries,
                           Build build) {
  if (GameObject* existing = FindRoot(scene, name)) return existing;
  GameObject* holder = scene.CreateGameObject(name);
  holder->SetActive(false);
  for (size_t i = 0; i < entries.size(); ++i)
    build(entries[i], int(i))->transform()->SetParent(holder->transform(), false);
  return holder;
}

}  // namespace rs
