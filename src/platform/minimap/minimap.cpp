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
Minimap::Minimap(const Minimap& other)
    : Component(other),
      target(other.target),
      targetName(other.targetName),
      size(other.size),
      metresPerPixel(other.metresPerPixel),
      repathDistance(other.repathDistance),
      destinationMoved(other.destinationMoved),
      roads_(other.roads_),
      raster_(other.raster_),
      destinationPoint_(other.destinationPoint_),
      destinationMarker_(other.destinationMarker_) {}
Minimap::~Minimap() = default;

void Minimap::SetMap(const MinimapMap& map, std::shared_ptr<const RoadGraph> roads) {
  roads_ = std::move(roads);
  raster_ = std::make_shared<const MapRaster>(map, metresPerPixel);
  searched_ = false;
  dirty_ = true;
}

void Minimap::SetDestination(Vec3 position) {
  destinationMarker_ = nullptr;
  destinationPoint_ = position;
  dirty_ = true;
}

void Minimap::SetDestination(Transform* marker) {
  destinationMarker_ = marker;
  if (marker) destinationPoint_ = marker->position();
  dirty_ = true;
}

Vec3 Minimap::destination() const {
  // A marker destroyed since it was set leaves the last place it was seen.
  const Transform* marker = destinationMarker_.get();
  return marker ? marker->position() : destinationPoint_;
}

void Minimap::StartRoute() {
  routing_ = true;
  searched_ = false;
  searches_ = 0;
  dirty_ = true;
}

void Minimap::StopRoute() {
  routing_ = false;
  searched_ = false;
  route_.nodes.clear();
  route_.points.clear();
  route_.length = 0.0f;
  route_.found = false;
  dirty_ = true;
}

Transform* Minimap::FindTarget() {
  if (target) return target.get();
  if (targetName.empty() || !gameObject()) return nullptr;
  if (GameObject* o = gameObject()->scene()->FindObject(targetName)) target = o->transform();
  return target.get();
}

void Minimap::Search(Vec3 from, Vec3 to) {
  searched_ = true;
  searchedFrom_ = from;
  searchedTo_ = to;
  ++searches_;
  RoadRoute& next = candidate_;
  if (roads_) {
    FindRoute(*roads_, roads_->NearestPlace(from), roads_->NearestPlace(to), search_, next);
  } else {
    next.nodes.clear();
    next.points.clear();
    next.length = 0.0f;
    next.found = false;
  }
  // The same way again (the usual case as the player rides along it) draws nothing new.
  if (next.found == route_.found && next.points == route_.points) return;
  std::swap(route_, next);
  dirty_ = true;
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
  if (routing_ && t) {
    Vec3 goal = destination();
    if (!searched_ || HorizontalDistance(centre, searchedFrom_) >= repathDistance ||
        HorizontalDistance(goal, searchedTo_) >= destinationMoved)
      Search(centre, goal);
  }
  // Redraw once the map under the player has moved by a pixel, the player has turned by
  // about two degrees or the destination's blip has moved: finer changes do not show on the
  // map, and a redraw copies the whole window.
  const bool blipMoved =
      routing_ && HorizontalDistance(destinationPoint_, drawnDestination_) >= metresPerPixel;
  if (!dirty_ && !blipMoved && CellOf(centre) == drawnCell_ &&
      glm::dot(heading, drawnHeading_) > 0.9994f)
    return;
  Draw(centre, heading);
}

void Minimap::Draw(Vec3 centre, Vec3 heading) {
  dirty_ = false;
  drawnCell_ = CellOf(centre);
  drawnHeading_ = heading;
  drawnDestination_ = destinationPoint_;
  texture_.width = texture_.height = std::max(8, size);
  texture_.rgba.assign(size_t(texture_.width) * texture_.height * 4, 0);
  ++texture_.version;

  const float half = 0.5f * texture_.width;
  auto toPixel = [&](Vec3 w) {
    return Vec2(half + (w.x - centre.x) / metresPerPixel, half - (w.z - centre.z) / metresPerPixel);
  };
  if (raster_) raster_->Blit(texture_, Vec2(centre.x, centre.z), metresPerPixel);

  if (routing_) {
    // The route starts at the player so the line never floats off the marker.
    Vec2 last = Vec2(half);
    for (Vec3 p : route_.points) {
      Vec2 q = toPixel(p);
      paint::Line(texture_, last, q, kRouteWidth, kRouteColour);
      last = q;
    }
    // A destination off the map sits on its edge, in its direction.
    Vec2 blip = toPixel(destination());
    Vec2 d = blip - Vec2(half);
    float reach = half - kBlipRadius - 1.0f;
    float over = std::max(std::abs(d.x), std::abs(d.y)) / reach;
    if (over > 1.0f) blip = Vec2(half) + d / over;
    paint::Disc(texture_, blip, kBlipRadius + 1.5f, kOutlineColour);
    paint::Disc(texture_, blip, kBlipRadius, kDestinationColour);
  }

  // The player's arrow: forward on the map is +z up the picture.
  Vec2 f(heading.x, -heading.z);
  if (glm::dot(f, f) < 1e-8f) f = Vec2(0.0f, -1.0f);
  f = glm::normalize(f);
  Vec2 r(-f.y, f.x);
  Vec2 c(half);
  Vec2 nose = c + f * (0.6f * kMarkerLength), tail = c - f * (0.4f * kMarkerLength);
  Vec2 left = tail - r * (0.4f * kMarkerLength), right = tail + r * (0.4f * kMarkerLength);
  paint::Triangle(texture_, nose + f * 1.5f, left - r * 1.2f - f, right + r * 1.2f - f,
                  kPlayerEdgeColour);
  paint::Triangle(texture_, nose, left, right, kPlayerColour);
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
