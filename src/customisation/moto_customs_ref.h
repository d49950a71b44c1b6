#pragma once
// A bike's customisation: which variant of each part group is shown and its three paint
// colours, painted onto its materials and kept in the store under the bike's index.
//
// Sits on the root of every bike (the play scene's templates and spawned bikes, the menu's
// showroom bikes). Painting changes only this component and the bike's materials; nothing
// reaches the store until SaveModifications. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "core/math.h"
#include "customisation/parts.h"
#include "platform/scene.h"

namespace rs {

class Material;

class MotoCustonsRef : public Component {
 public:
  std::vector<Parts> modifications;  ///< Part groups, in button and storage order
  int indexBike = 0;                 ///< The bike's index; set before loading
  Vec4 atualpColor{1.0f};            ///< Primary paint, RGBA 0..1
  Vec4 atualsColor{1.0f};            ///< Secondary paint
  Vec4 atualtColor{1.0f};            ///< Tertiary paint

  // Shows the stored variants, then paints the stored colours. A stored colour text that
  // cannot be read is logged ("Cor inválida em <key>: <text>") and leaves its slot as it is.
  void LoadModifications();
  // The current colour of slot id (0, 1 or 2); null for any other slot.
  Vec4* CurrentColor(int id);
  // Stores the current variants and colours and saves the store.
  void SaveModifications();
  // Paints slot id (0 primary, 1 secondary, 2 tertiary) and records the colour, even when
  // no material of the slot is visible. Any other id matches every material.
  void ApplyColor(Vec4 color, int id);
  // A new copy of the slot's first visible material, named after the slot, in this colour.
  std::shared_ptr<Material> CopyStandardMat(Vec4 color, float metallic, int id);
  // Puts newMaterial in place of every visible material of the slot.
  void ApplyMaterial(const std::shared_ptr<Material>& newMaterial, int id);
};

}  // namespace rs
