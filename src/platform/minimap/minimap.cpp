#include "platform/minimap.h"

#include <algorithm>
#include <cmath>

#include "platform/dump.h"
#include "platform/minimap/map_raster.h"

namespace rs {

namespace {

constexpr Rgba kRouteColour{255, 196, 0, 255};
constexpr Rgba kDestinationColour{230, 40, 40, 255};
constexpr Rgba kOutlineColour{255, 255, 255, 255};
constexpr Rgba kPlayerColour{255, 255, 255, 255};
constexpr Rgba kPlayerEdgeColour{20, 20, 20, 255};

constexpr float kRouteWidth = 4.0f;     // px
constexpr float kBlipRadius = 5.0f;     // px
constexpr float kMarkerLength = 14.0f;  // px, nose to tail of the player's arrow

float HorizontalDistance(Vec3 a, Vec3 b) {
  return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

Minimap::Minimap() = default;
Minimap::~Minimap() = default;

void Minimap::SetMap(const MinimapMap& map, std::shared_ptr<const RoadGraph> roads) {
  roads_ = std::move(roads);
  raster_ = std::make_shared<const MapRaster>(map, metresPerPixel);
  live_->searched = false;
  live_->dirty = true;
}

void Minimap::SetDestination(Vec3 position) {
  destinationMarker_ = nullptr;
  destinationPoint_ = position;
  live_->dirty = true;
}

void Minimap::SetDestination(Transform* marker) {
  destinationMarker_ = marker;
  if (marker) destinationPoint_ = marker->position();
  live_->dirty = true;
}

Vec3 Minimap::destination() const {
  // A marker destroyed since it was set leaves the last place it was seen.
  const Transform* marker = destinationMarker_.get();
  return marker ? marker->position() : destinationPoint_;
}

void Minimap::StartRoute() {
  live_->routing = true;
  live_->searched = false;
  live_->searches = 0;
  live_->dirty = true;
}

void Minimap::StopRoute() {
  live_->routing = false;
  live_->searched = false;
  live_->route.nodes.clear();
  live_->route.points.clear();
  live_->route.length = 0.0f;
  live_->route.found = false;
  live_->dirty = true;
}

Transform* Minimap::FindTarget() {
  if (target) return target.get();
  if (targetName.empty() || !gameObject()) return nullptr;
  if (GameObject* o = gameObject()->scene()->FindObject(targetName)) target = o->transform();
  return target.get();
}

void Minimap::Search(Vec3 from, Vec3 to) {
  live_->searched = true;
  live_->searchedFrom = from;
  live_->searchedTo = to;
  ++live_->searches;
  RoadRoute& next = live_->candidate;
  if (roads_) {
    FindRoute(*roads_, roads_->NearestPlace(from), roads_->NearestPlace(to), live_->search, next);
  } else {
    next.nodes.clear();
    next.points.clear();
    next.length = 0.0f;
    next.found = false;
  }
  // The same way again (the usual case as the player rides along it) draws nothing new.
  if (next.found == live_->route.found && next.points == live_->route.points) return;
  std::swap(live_->route, next);
  live_->dirty = true;
}

glm::ivec2 Minimap::CellOf(Vec3 centre) const {
  if (raster_) return raster_->CellOf(Vec2(centre.x, centre.z));
  return {int(std::floor(centre.x / metresPerPixel + 0.5f)),
          int(std::floor(-centre.z / metresPerPixel + 0.5f))};
}

void Minimap::Refresh() {
  Transform* t = FindTarget();
  Vec3 centre = t ? t->position() : Vec3(0.0f);
  Vec3 heading = t ? t->forward() : kForward;
  if (t) destinationPoint_ = destination();
  if (live_->routing && t) {
    Vec3 goal = destination();
    if (!live_->searched || HorizontalDistance(centre, live_->searchedFrom) >= repathDistance ||
        HorizontalDistance(goal, live_->searchedTo) >= destinationMoved)
      Search(centre, goal);
  }
  // Redraw once the map under the player has moved by a pixel, the player has turned by
  // about two degrees or the destination's blip has moved: finer changes do not show on the
  // map, and a redraw copies the whole window.
  const bool blipMoved =
      live_->routing &&
      HorizontalDistance(destinationPoint_, live_->drawnDestination) >= metresPerPixel;
  if (!live_->dirty && !blipMoved && CellOf(centre) == live_->drawnCell &&
      glm::dot(heading, live_->drawnHeading) > 0.9994f)
    return;
  Draw(centre, heading);
}

void Minimap::Draw(Vec3 centre, Vec3 heading) {
  UiTexture& texture = live_->texture;
  live_->dirty = false;
  live_->drawnCell = CellOf(centre);
  live_->drawnHeading = heading;
  live_->drawnDestination = destinationPoint_;
  texture.width = texture.height = std::max(8, size);
  texture.rgba.assign(size_t(texture.width) * texture.height * 4, 0);
  ++texture.version;

  const float half = 0.5f * texture.width;
  auto toPixel = [&](Vec3 w) {
    return Vec2(half + (w.x - centre.x) / metresPerPixel, half - (w.z - centre.z) / metresPerPixel);
  };
  if (raster_) raster_->Blit(texture, Vec2(centre.x, centre.z), metresPerPixel);

  if (live_->routing) {
    // The route starts at the player so the line never floats off the marker.
    Vec2 last = Vec2(half);
    for (Vec3 p : live_->route.points) {
      Vec2 q = toPixel(p);
      paint::Line(texture, last, q, kRouteWidth, kRouteColour);
      last = q;
    }
    // A destination off the map sits on its edge, in its direction.
    Vec2 blip = toPixel(destination());
    Vec2 d = blip - Vec2(half);
    float reach = half - kBlipRadius - 1.0f;
    float over = std::max(std::abs(d.x), std::abs(d.y)) / reach;
    if (over > 1.0f) blip = Vec2(half) + d / over;
    paint::Disc(texture, blip, kBlipRadius + 1.5f, kOutlineColour);
    paint::Disc(texture, blip, kBlipRadius, kDestinationColour);
  }

  // The player's arrow: forward on the map is +z up the picture.
  Vec2 f(heading.x, -heading.z);
  if (glm::dot(f, f) < 1e-8f) f = Vec2(0.0f, -1.0f);
  f = glm::normalize(f);
  Vec2 r(-f.y, f.x);
  Vec2 c(half);
  Vec2 nose = c + f * (0.6f * kMarkerLength), tail = c - f * (0.4f * kMarkerLength);
  Vec2 left = tail - r * (0.4f * kMarkerLength), right = tail + r * (0.4f * kMarkerLength);
  paint::Triangle(texture, nose + f * 1.5f, left - r * 1.2f - f, right + r * 1.2f - f,
                  kPlayerEdgeColour);
  paint::Triangle(texture, nose, left, right, kPlayerColour);
}

void InstallMinimap() {
  StateDump::Get().Add("minimap", []() -> Json {
    Scene* scene = Scene::Active();
    Minimap* m = scene ? scene->FindObjectOfType<Minimap>(true) : nullptr;
    if (!m) return nullptr;
    Vec3 d = m->destination();
    return Json{{"routeShown", m->routeShown()},       {"routeFound", m->route().found},
                {"routeLength", m->route().length},    {"routePoints", m->route().points.size()},
                {"routeSearches", m->routeSearches()}, {"destination", ToJson(d.x, d.y, d.z)}};
  });
}

}  // namespace rs
