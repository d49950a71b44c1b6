// Any stored customisation of a bike (absent, any number or any text under each part and
// paint key): loading it shows the stored variant of each group and no other, paints only
// finite opaque colours, leaves every renderer with its materials, and what is then saved
// loads back as the same bike.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "core/log.h"
#include "customisation/moto_customs_ref.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "platform/rendering/components.h"
#include "platform/rendering/material.h"
#include "platform/scene.h"
#include "platform/store.h"

using rs::fuzz::Check;

namespace {

rs::GameObject* Piece(rs::Scene& scene, rs::GameObject* parent, const std::string& name,
                      const char* material) {
  rs::GameObject* obj = scene.CreateGameObject(name, parent);
  obj->AddComponent<rs::MeshRenderer>()->SetMaterials(
      {std::make_shared<rs::Material>(material, rs::Vec4(0.5f, 0.5f, 0.5f, 1.0f))});
  return obj;
}

// A bike of three groups: exhausts (three variants and an empty entry), seats (two) and a
// group with no variants, painted in all three slots.
rs::MotoCustonsRef* Bike(rs::Scene& scene, int index) {
  rs::GameObject* root = scene.CreateGameObject("bike");
  auto* custom = root->AddComponent<rs::MotoCustonsRef>();
  Piece(scene, root, "frame", "ColorPrimary_Frame");
  Piece(scene, root, "tank", "ColorSecondary_Tank");
  rs::Parts exhausts{"Escapamento", {}, 0};
  for (int i = 0; i < 3; ++i)
    exhausts.parts.push_back(
        Piece(scene, root, "exhaust" + std::to_string(i), "ColorTerciary_Pipe"));
  exhausts.parts.push_back(nullptr);
  rs::Parts seats{
      "Banco",
      {Piece(scene, root, "seat0", "Leather"), Piece(scene, root, "seat1", "ColorPrimary_Seat")},
      0};
  custom->modifications = {exhausts, seats, rs::Parts{"Adesivo", {}, 0}};
  custom->indexBike = index;
  return custom;
}

bool Inside(rs::Vec4 c) {
  for (int i = 0; i < 3; ++i)
    if (!(c[i] >= 0.0f && c[i] <= 1.0f)) return false;
  return true;
}

void CheckLoaded(rs::MotoCustonsRef& bike, const rs::KeyValueStore& store) {
  for (const rs::Parts& group : bike.modifications) {
    const auto it = store.values().find(rs::PartKey(bike.indexBike, group.PartName));
    const auto* stored = it == store.values().end() ? nullptr : std::get_if<int32_t>(&it->second);
    Check(group.atualIndex == (stored ? *stored : 0));
    for (int j = 0; j < int(group.parts.size()); ++j)
      if (const rs::GameObject* variant = group.parts[size_t(j)])
        Check(variant->activeSelf() == (j == group.atualIndex));
  }
  for (int slot = 0; slot < rs::kPaintSlots; ++slot) {
    const rs::Vec4 c = *bike.CurrentColor(slot);
    for (int i = 0; i < 3; ++i) Check(std::isfinite(c[i]));
    Check(c[3] == 1.0f);
  }
  for (rs::MeshRenderer* r : bike.gameObject()->GetComponentsInChildren<rs::MeshRenderer>(true))
    for (const rs::MaterialRef& m : r->materials()) Check(m != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rs::fuzz::Input in(data, size);
  rs::fuzz::Fresh fresh("Customisation");
  rs::KeyValueStore& store = *fresh.store;
  const int index = in.Byte() % 4;
  rs::MotoCustonsRef& bike = *Bike(fresh.scene(), index);
  for (const rs::Parts& group : bike.modifications)
    in.StoreValue(store, rs::PartKey(index, group.PartName));
  for (int slot = 0; slot < rs::kPaintSlots; ++slot)
    in.StoreValue(store, rs::PaintKey(index, slot));

  bike.LoadModifications();
  CheckLoaded(bike, store);
  bike.LoadModifications();  // as the workshop does on leaving: the same bike again
  CheckLoaded(bike, store);

  // Saved and loaded onto a fresh copy of the bike: the same variants, and the same paint
  // wherever it lies in the range the text keeps exactly.
  bike.SaveModifications();
  rs::MotoCustonsRef& again = *Bike(fresh.scene(), index);
  again.LoadModifications();
  CheckLoaded(again, store);
  for (size_t g = 0; g < bike.modifications.size(); ++g)
    Check(again.modifications[g].atualIndex == bike.modifications[g].atualIndex);
  for (int slot = 0; slot < rs::kPaintSlots; ++slot) {
    const rs::Vec4 c = *bike.CurrentColor(slot);
    if (Inside(c)) Check(rs::ColorToText(*again.CurrentColor(slot)) == rs::ColorToText(c));
  }
  return 0;
}
