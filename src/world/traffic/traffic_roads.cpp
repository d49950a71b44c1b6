/*
 * Turns the town layout into what the lane network is built from: the graph, a width per edge and
 * a ring per roundabout. Widths are found by matching edges to road pieces by position.
 */
#include "world/traffic/traffic_roads.h"

#include <algorithm>

#include "world/town/town.h"

namespace rs {

namespace {

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float lenSq = glm::dot(ab, ab);
  // A segment of no length counts as the point a, which avoids dividing by zero.
  const float t = lenSq > 0.0f ? std::clamp(glm::dot(p - a, ab) / lenSq, 0.0f, 1.0f) : 0.0f;
  return glm::distance(p, a + ab * t);
}

}  // namespace

TrafficRoads TownTrafficRoads(const TownLayout& town) {
  TrafficRoads roads;
  roads.graph = town.graph;
  const RoadGraph& g = *town.graph;
  roads.edgeWidth.assign(size_t(g.edgeCount()), 10.0f);
  for (int e = 0; e < g.edgeCount(); ++e) {
    const Vec3 a3 = g.node(g.edge(e).a), b3 = g.node(g.edge(e).b);
    const Vec2 a(a3.x, a3.z), b(b3.x, b3.z);
    for (const RoadPiece& r : town.roads) {
      const Vec2 ra(r.a.x, r.a.z), rb(r.b.x, r.b.z);
      // Both ends must lie within 0.5 of the piece's centre line; the first match wins, and an
      // unmatched edge keeps 10.
      if (DistanceToSegment(a, ra, rb) < 0.5f && DistanceToSegment(b, ra, rb) < 0.5f) {
        roads.edgeWidth[e] = r.width;
        break;
      }
    }
  }
  for (const Roundabout& r : town.roundabouts)
    roads.rings.push_back({r.center, r.islandRadius, r.outerRadius});
  return roads;
}

std::shared_ptr<const LaneNetwork> TownLanes() {
  static const std::shared_ptr<const LaneNetwork> lanes =
      std::make_shared<const LaneNetwork>(TownTrafficRoads(Town()));
  return lanes;
}

}  // namespace rs
