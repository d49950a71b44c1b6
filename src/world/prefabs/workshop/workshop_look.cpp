/*
 * Repaints the workshop panel's widgets from the state held by the shop and its bike reference.
 * Data flows one way: the button clicks change the shop, and the next Update shows the result
 * here.
 */
#include "world/prefabs/workshop/workshop_look.h"

#include "customisation/customizations.h"
#include "customisation/moto_customs_ref.h"
#include "platform/ui.h"

namespace rs {

namespace {
void Tint(GameObject* button, Vec4 colour) {
  if (Image* image = button ? button->GetComponent<Image>() : nullptr) image->color = colour;
}
}  // namespace

void WorkshopPanelLook::Update() {
  Customizations* s = shop;
  MotoCustonsRef* customs = s ? s->motoCustonsRef.get() : nullptr;
  if (!s || !s->inMenu || !customs) return;
  for (int i = 0; i < int(swatches.size()); ++i) {
    const Vec4* colour = customs->CurrentColor(i);
    // Alpha is forced to 1, so the swatch stays opaque whatever alpha the paint has.
    if (Image* swatch = swatches[size_t(i)]; swatch && colour)
      swatch->color = Vec4(Vec3(*colour), 1.0f);
  }
  for (int i = 0; i < int(activeMarks.size()); ++i)
    if (GameObject* mark = activeMarks[size_t(i)];
        mark && mark->activeSelf() != (i == s->atualPaintApply))
      mark->SetActive(i == s->atualPaintApply);
  // The visible variant list, not the group index, decides whether a group counts as chosen.
  const bool chosen = s->partsParent && s->partsParent->activeSelf();
  // Equal states mean hint and variants are both shown or both hidden, so the hint flips.
  if (GameObject* hint = partsHint; hint && hint->activeSelf() == chosen) hint->SetActive(!chosen);
  for (int i = 0; i < int(s->groupButtons.size()); ++i)
    Tint(s->groupButtons[size_t(i)], chosen && i == s->atualPartModifying
                                         ? workshop_look::kGroupChosen
                                         : workshop_look::kGroup);
  const int group = s->atualPartModifying;
  // The range check must precede the indexing below.
  if (!chosen || group < 0 || group >= int(customs->modifications.size())) return;
  const int shown = customs->modifications[size_t(group)].atualIndex;
  for (int i = 0; i < int(s->buttonsParts.size()); ++i)
    Tint(s->buttonsParts[size_t(i)],
         i == shown ? workshop_look::kVariantShown : workshop_look::kVariant);
}

}  // namespace rs
