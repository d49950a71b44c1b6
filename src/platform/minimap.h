#pragma once
// The minimap: a north-up map of the roads and blocks around the player, drawn on the CPU
// into a texture that a raw image shows, with the player's marker and heading, a
// destination and the route to it along the roads.
//
// The route runs from the road point nearest the player to the road point nearest the
// destination, found by A* on the town's road graph. The minimap keeps it up to date
// itself: it searches again once the player has moved a few metres from where the last
// search started, or the destination has moved. Update runs once per frame on real
// positions; nothing here depends on the time scale, so the map keeps up in drone mode.

#include <memory>
#include <string>
#include <vector>

#include "core/math.h"
#include "platform/minimap/road_graph.h"
#include "platform/not_copied.h"
#include "platform/scene.h"
#include "platform/ui_draw.h"

namespace rs {

// What the map shows besides the roads of the graph. Coordinates are world (x, z).
struct MinimapMap {
  enum class Area : uint8_t { Block, Park, Plaza, Water };
  struct Road {
    Vec2 a, b;
    float width = 8.0f;  // m, kerb to kerb
  };
  struct Patch {
    Vec2 min, max;
    Area area = Area::Block;
  };
  Vec2 worldMin{-100.0f}, worldMax{100.0f};
  std::vector<Road> roads;
  std::vector<Patch> patches;  // drawn in order, then the roads over them
};

class MapRaster;

class Minimap : public Component {
 public:
  // Scene data.
  Ref<Transform> target;  // the player; when none, the object named targetName
  std::string targetName = "Player";
  int size = 256;                 // px, the texture is size x size
  float metresPerPixel = 1.0f;    // m shown by one texture pixel
  float repathDistance = 4.0f;    // m the player moves before the route is searched again
  float destinationMoved = 1.0f;  // m the destination moves before the route is searched again

  Minimap();
  Minimap(const Minimap&) = default;
  ~Minimap() override;

  // The town hands over its roads and what to draw. The road graph is what routes run on.
  void SetMap(const MinimapMap& map, std::shared_ptr<const RoadGraph> roads);
  const RoadGraph* roads() const { return roads_.get(); }

  // The destination as a fixed point, or as a pose that is followed while it moves.
  void SetDestination(Vec3 position);
  void SetDestination(Transform* marker);
  Vec3 destination() const;
  // Starts finding and drawing the route to the destination, kept up to date from now on.
  void StartRoute();
  // Stops the route and hides it and the destination.
  void StopRoute();
  bool routeShown() const { return live_->routing; }
  const RoadRoute& route() const { return live_->route; }
  // Searches made since the route was started (a new search follows the player's moves).
  int routeSearches() const { return live_->searches; }

  // The picture. Redrawn only when what it shows changed: the player moved into another
  // pixel of the map or turned by about two degrees, the route took another way, or the
  // destination's blip moved (texture().version counts the redraws).
  const UiTexture& texture() const { return live_->texture; }
  // Brings route and picture up to date now (Update does this every frame).
  void Refresh();

  void Update() override { Refresh(); }

 private:
  Transform* FindTarget();
  glm::ivec2 CellOf(Vec3 centre) const;
  void Search(Vec3 from, Vec3 to);
  void Draw(Vec3 centre, Vec3 heading);

  std::shared_ptr<const RoadGraph> roads_;
  std::shared_ptr<const MapRaster> raster_;
  Vec3 destinationPoint_{0.0f};
  Ref<Transform> destinationMarker_;  // empty once the marker is destroyed
  // The route being followed and the picture drawn; a copy starts with neither.
  struct Shown {
    bool routing = false;
    bool searched = false;
    Vec3 searchedFrom{0.0f}, searchedTo{0.0f};
    RoadRoute route;
    RoadRoute candidate;  // a new search's result, kept only if it differs
    RouteSearch search;
    int searches = 0;
    bool dirty = true;
    glm::ivec2 drawnCell{0};
    Vec3 drawnHeading{0.0f}, drawnDestination{0.0f};
    UiTexture texture;
  };
  NotCopied<Shown> live_;
};

// Registers the "minimap" section of the state dump (route shown, its length and points
// count, the destination, searches).
void InstallMinimap();

}  // namespace rs
