/*
 * Turns a bike's stored numbers and colour texts into visible variants and repainted materials,
 * and writes them back. Loading sends each readable colour through ApplyColor, which copies a
 * material of the slot, records the colour and swaps the copy in. Saving reads only the recorded
 * colours and each group's atualIndex, never the materials or the active objects, so a change made
 * elsewhere must update those fields to be kept.
 */
#include "customisation/moto_customs_ref.h"

#include <string>

#include "core/log.h"
#include "platform/rendering/components.h"
#include "platform/rendering/material.h"
#include "platform/store.h"

namespace rs {

namespace {

bool HasPrefix(const std::string& name, std::string_view prefix) {
  return std::string_view(name).substr(0, prefix.size()) == prefix;
}

}  // namespace

Vec4* MotoCustonsRef::CurrentColor(int id) {
  switch (id) {
    case 0:
      return &atualpColor;
    case 1:
      return &atualsColor;
    case 2:
      return &atualtColor;
    default:
      return nullptr;
  }
}

void MotoCustonsRef::LoadModifications() {
  KeyValueStore& store = KeyValueStore::Get();
  // Variants first, so that the paint below reaches the ones now visible.
  for (Parts& group : modifications) {
    // A group never stored shows variant 0. An index past the end, say 5 with three variants,
    // equals no j and hides them all.
    const int k = store.GetInt(PartKey(indexBike, group.PartName), 0);
    group.atualIndex = k;
    for (int j = 0; j < int(group.parts.size()); ++j)
      if (GameObject* variant = group.parts[j]) variant->SetActive(j == k);
  }
  for (int slot = 0; slot < kPaintSlots; ++slot) {
    const std::string key = PaintKey(indexBike, slot);
    // With nothing stored the slot is painted white; it does not keep the colour its materials
    // came with.
    const std::string text = store.GetString(key, std::string(kWhiteText));
    if (const auto color = ColorFromText(text)) {
      ApplyColor(*color, slot);
    } else {
      Log::Warning("Cor inválida em " + key + ": " + text);
    }
  }
}

void MotoCustonsRef::SaveModifications() {
  KeyValueStore& store = KeyValueStore::Get();
  for (const Parts& group : modifications)
    store.SetInt(PartKey(indexBike, group.PartName), group.atualIndex);
  for (int slot = 0; slot < kPaintSlots; ++slot)
    store.SetString(PaintKey(indexBike, slot), ColorToText(*CurrentColor(slot)));
  if (!store.Save())
    Log::Error("Customisation of bike " + std::to_string(indexBike) +
               " could not be written to the save file");
}

void MotoCustonsRef::ApplyColor(Vec4 color, int id) {
  std::shared_ptr<Material> repainted = CopyStandardMat(color, 0.6f, id);
  // The colour counts as the slot's even when no visible material carries the slot's name,
  // so that the next save keeps the player's choice.
  if (Vec4* current = CurrentColor(id)) *current = color;
  ApplyMaterial(repainted, id);
}

std::shared_ptr<Material> MotoCustonsRef::CopyStandardMat(Vec4 color, float metallic, int id) {
  const std::string_view slot = PaintSlotName(id);
  // Hidden variants are passed over here and in ApplyMaterial, so one shown later keeps its old
  // paint until the slot is painted again.
  for (MeshRenderer* renderer : gameObject()->GetComponentsInChildren<MeshRenderer>(false)) {
    for (const MaterialRef& material : renderer->materials()) {
      if (!material || !HasPrefix(material->name, slot)) continue;
      // The material is held through a shared pointer and other renderers may use it, so changing
      // it in place could recolour them too.
      auto copy = std::make_shared<Material>(*material);
      // The bare slot name keeps the copy findable: the next repaint looks for the same prefix.
      copy->name = std::string(slot);
      copy->color = color;
      copy->SetFloat("_Metallic", metallic);
      copy->SetFloat("_Glossiness", material->GetFloat("_Glossiness"));
      return copy;
    }
  }
  return nullptr;
}

void MotoCustonsRef::ApplyMaterial(const std::shared_ptr<Material>& newMaterial, int id) {
  // No material of the slot was found: there is nothing to put in place (a null entry
  // would leave the renderer without a material).
  if (!newMaterial) return;
  const std::string_view slot = PaintSlotName(id);
  for (MeshRenderer* renderer : gameObject()->GetComponentsInChildren<MeshRenderer>(false)) {
    // Edits go into a local list, so other materials on the same renderer keep their positions,
    // and a renderer without the slot is never written to.
    std::vector<MaterialRef> list = renderer->materials();
    bool changed = false;
    for (MaterialRef& entry : list) {
      if (entry && HasPrefix(entry->name, slot)) {
        entry = newMaterial;
        changed = true;
      }
    }
    if (changed) renderer->SetMaterials(std::move(list));
  }
}

}  // namespace rs
