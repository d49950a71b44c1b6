/*
 * Flattens the town's roads, roundabouts and blocks onto the ground plane (x, z) as strips and
 * patches. A Minimap component takes these with the road graph, and its texture is then shown in a
 * panel that must already be in the scene.
 */
#include "core/log.h"
#include "platform/minimap.h"
#include "platform/ui.h"
#include "world/town/town.h"
#include "world/town/town_build.h"

namespace rs {

namespace {

MinimapMap TownMap(const TownLayout& town) {
  MinimapMap map;
  map.worldMin = town.worldMin;
  map.worldMax = town.worldMax;
  for (const RoadPiece& r : town.roads)
    map.roads.push_back({Vec2(r.a.x, r.a.z), Vec2(r.b.x, r.b.z), r.width});
  for (const Roundabout& r : town.roundabouts) {
    constexpr int kSides = 16;
    // A strip along the ring's middle, as wide as the ring: radii 6 and 14 give mid 10 and width
    // 8.
    float mid = 0.5f * (r.islandRadius + r.outerRadius), width = r.outerRadius - r.islandRadius;
    for (int k = 0; k < kSides; ++k) {
      float a0 = 2.0f * kPi * k / kSides, a1 = 2.0f * kPi * (k + 1) / kSides;
      map.roads.push_back({r.center + mid * Vec2(std::cos(a0), std::sin(a0)),
                           r.center + mid * Vec2(std::cos(a1), std::sin(a1)), width});
    }
  }
  for (const TownBlock& b : town.blocks) {
    MinimapMap::Area area = b.kind == TownBlock::Kind::Park        ? MinimapMap::Area::Park
                            : b.kind == TownBlock::Kind::Plaza     ? MinimapMap::Area::Plaza
                            : b.kind == TownBlock::Kind::SkateYard ? MinimapMap::Area::Plaza
                                                                   : MinimapMap::Area::Block;
    // A raised block is drawn as its slab rectangles, any other as its one whole rectangle.
    for (const TownRect& r : b.raised() ? b.SlabRects() : std::vector<TownRect>{b.rect})
      map.patches.push_back({r.min, r.max, area});
  }
  return map;
}

}  // namespace

void AddTownMinimap(Scene& scene, const TownLayout& town) {
  GameObject* o = scene.CreateGameObject("MinimapDisplay");
  Minimap* minimap = o->AddComponent<Minimap>();
  minimap->SetMap(TownMap(town), town.graph);
  // Shown inside the controls' minimap panel, which the game hides and shows as a whole.
  GameObject* panel = scene.FindObject("Minimap");
  // Without the panel the Minimap component stays, with its map set; only the image is not made.
  if (!panel || !panel->GetComponent<RectTransform>()) {
    Log::Info("The town's minimap has no \"Minimap\" panel to show in.");
    return;
  }
  RawImage* image = ui::CreateRawImage(panel, "MinimapImage", &minimap->texture());
  image->GetComponent<RectTransform>()->Stretch();
  // Pointer hits pass through the image to whatever else is there.
  image->raycastTarget = false;
}

}  // namespace rs
