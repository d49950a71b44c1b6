#include "app/session.h"
#include "app/subsystems.h"
#include "customisation/customizations.h"
#include "customisation/moto_customs_ref.h"
#include "platform/dump.h"

namespace rs {

namespace {

// The bike in the workshop as it looks now: each group's variant and each slot's colour.
Json EditedBikeDump(MotoCustonsRef* customs) {
  if (!customs) return nullptr;
  Json variants = Json::object();
  for (const Parts& group : customs->modifications) variants[group.PartName] = group.atualIndex;
  Json colours = Json::array();
  for (int slot = 0; slot < kPaintSlots; ++slot)
    colours.push_back(ColorToText(*customs->CurrentColor(slot)));
  return Json{{"indexBike", customs->indexBike}, {"variants", variants}, {"colours", colours}};
}

Json WorkshopDump(const Customizations* shop) {
  if (!shop) return nullptr;
  return Json{{"inMenu", shop->inMenu},
              {"atualPartModifying", shop->atualPartModifying},
              {"atualPaintApply", shop->atualPaintApply},
              {"bike", EditedBikeDump(shop->motoCustonsRef)}};
}

}  // namespace

// Start-up work of the workshop: the "workshop" dump field.
void InstallCustomisation(Session& session) {
  (void)session;
  StateDump::Get().Add("workshop", [] { return WorkshopDump(Customizations::instance); });
}

}  // namespace rs
