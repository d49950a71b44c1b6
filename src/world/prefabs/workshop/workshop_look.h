#pragma once
// The workshop panel's colours, and what keeps its buttons telling the truth: each paint-slot
// button shows its slot's current colour and a bar marks the slot the picker paints; the
// chosen group and the variant now on the bike stand out in their lists.

#include <vector>

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class Customizations;
class Image;

namespace workshop_look {
inline const Vec4 kGroup{0.18f, 0.21f, 0.27f, 0.95f};
inline const Vec4 kGroupChosen{0.30f, 0.36f, 0.48f, 0.95f};
inline const Vec4 kVariant{0.24f, 0.27f, 0.34f, 0.95f};
inline const Vec4 kVariantShown{0.90f, 0.48f, 0.10f, 0.95f};
inline const Vec4 kSlot{0.16f, 0.18f, 0.22f, 0.95f};
inline const Vec4 kActive{1.0f, 0.62f, 0.12f, 1.0f};
inline const Vec4 kPay{0.13f, 0.52f, 0.25f, 0.95f};
inline const Vec4 kApply{0.90f, 0.48f, 0.10f, 0.95f};
inline const Vec4 kExit{0.50f, 0.14f, 0.12f, 0.95f};
inline const Vec4 kEnter{0.90f, 0.48f, 0.10f, 0.90f};
inline const Vec4 kMarker{1.0f, 0.55f, 0.08f, 1.0f};
}  // namespace workshop_look

// Frame step, while the workshop is open.
class WorkshopPanelLook : public Component {
 public:
  WorkshopPanelLook() = default;
  WorkshopPanelLook(const WorkshopPanelLook&) = delete;  // part of the one panel, never cloned

  Ref<Customizations> shop;
  std::vector<Ref<Image>> swatches;          // one per slot: the slot's colour
  std::vector<Ref<GameObject>> activeMarks;  // one per slot: shown on the active slot
  Ref<GameObject> partsHint;                 // shown while no group's variants are

  void Update() override;
};

}  // namespace rs
