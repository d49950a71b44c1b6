#include "platform/traffic/lanes.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace rs {

namespace {

Vec2 Flat(Vec3 p) {
  return Vec2(p.x, p.z);
}

float Cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}

}  // namespace

LaneNetwork::LaneNetwork(TrafficRoads roads) : roads_(std::move(roads)) {
  const RoadGraph& g = *roads_.graph;
  const int nodes = g.nodeCount();
  ringOfNode_.assign(size_t(nodes), -1);
  for (int n = 0; n < nodes; ++n)
    for (size_t r = 0; r < roads_.rings.size(); ++r)
      if (glm::distance(Flat(g.node(n)), roads_.rings[r].center) < roads_.rings[r].outerRadius)
        ringOfNode_[n] = int(r);

  // Leave out what leads nowhere: a node with one way in and out is a dead end, and taking it
  // away may make its neighbour one.
  std::vector<char> edgeKept(size_t(g.edgeCount()), 1);
  kept_.assign(size_t(nodes), 1);
  degree_.assign(size_t(nodes), 0);
  for (const RoadGraph::Edge& e : g.edges()) ++degree_[e.a], ++degree_[e.b];
  for (bool changed = true; changed;) {
    changed = false;
    for (int n = 0; n < nodes; ++n) {
      if (!kept_[n] || degree_[n] > 1) continue;
      kept_[n] = 0;
      changed = true;
      for (int e : g.edgesAt(n))
        if (edgeKept[e]) {
          edgeKept[e] = 0;
          --degree_[g.Other(e, n)];
          --degree_[n];
        }
    }
  }

  auto addLane = [&](int from, int to, int edge, int ring, float offset) {
    Lane l;
    l.from = from;
    l.to = to;
    l.edge = edge;
    l.ring = ring;
    const Vec2 a = Flat(g.node(from)), b = Flat(g.node(to));
    l.length = glm::distance(a, b);
    l.dir = l.length > 0.0f ? (b - a) / l.length : Vec2(0.0f, 1.0f);
    const Vec2 side = RightOf(l.dir) * offset;
    l.a = a + side;
    l.b = b + side;
    lanes_.push_back(l);
  };
  for (int e = 0; e < g.edgeCount(); ++e) {
    if (!edgeKept[e]) continue;
    const RoadGraph::Edge& edge = g.edge(e);
    const int ring = ringOfNode_[edge.a];
    if (ring >= 0 && ring == ringOfNode_[edge.b]) {
      // One way round the island: anticlockwise seen from above, so the island is on the left.
      const Vec2 c = roads_.rings[ring].center;
      const bool forward = Cross(Flat(g.node(edge.a)) - c, Flat(g.node(edge.b)) - c) > 0.0f;
      addLane(forward ? edge.a : edge.b, forward ? edge.b : edge.a, e, ring, 0.0f);
    } else {
      addLane(edge.a, edge.b, e, -1, kLaneOffset);
      addLane(edge.b, edge.a, e, -1, kLaneOffset);
    }
  }

  std::vector<std::vector<int>> out(static_cast<size_t>(nodes));
  for (int i = 0; i < laneCount(); ++i) out[lanes_[i].from].push_back(i);
  next_.resize(lanes_.size());
  for (int i = 0; i < laneCount(); ++i) {
    const Lane& l = lanes_[i];
    for (int j : out[l.to])
      if (lanes_[j].edge != l.edge) next_[i].push_back(j);
    if (next_[i].empty())  // no way on but back: turn round rather than stop for good
      for (int j : out[l.to]) next_[i].push_back(j);
  }
}

bool LaneNetwork::crossing(int node) const {
  return kept_.at(node) && ringOfNode_.at(node) < 0 && degree_.at(node) >= 3;
}

float LaneNetwork::widthOf(int edge) const {
  return size_t(edge) < roads_.edgeWidth.size() ? roads_.edgeWidth[edge] : 10.0f;
}

bool LaneNetwork::Compatible(int inA, int outA, int inB, int outB, float clearance) const {
  if (outA == outB) return false;
  if (inA == inB) return true;  // one behind the other
  constexpr int kSteps = 8;
  // Each way through the box as a curve from the box's edge on the lane in, bent towards where
  // the two lanes' lines meet, to the box's edge on the lane out.
  auto way = [&](int in, int out, Vec2* pts) {
    const Lane& a = lanes_.at(in);
    const Lane& b = lanes_.at(out);
    float widest = 0.0f;
    for (int e : graph().edgesAt(a.to)) widest = std::max(widest, widthOf(e));
    const float box = 0.5f * widest + 0.5f;
    const Vec2 p0 = a.b - a.dir * box, p2 = b.a + b.dir * box;
    Vec2 c = 0.5f * (a.b + b.a);
    const float d = Cross(a.dir, b.dir);
    if (std::abs(d) > 0.02f) c = a.a + a.dir * (Cross(b.a - a.a, b.dir) / d);
    for (int i = 0; i <= kSteps; ++i) {
      const float t = float(i) / kSteps, u = 1.0f - t;
      pts[i] = u * u * p0 + 2.0f * u * t * c + t * t * p2;
    }
  };
  Vec2 wa[kSteps + 1], wb[kSteps + 1];
  way(inA, outA, wa);
  way(inB, outB, wb);
  for (const Vec2& p : wa)
    for (const Vec2& q : wb)
      if (glm::distance(p, q) < clearance) return false;
  return true;
}

int LaneNetwork::NearestLane(Vec2 p, Vec2 heading) const {
  int best = -1;
  float bestScore = std::numeric_limits<float>::infinity();
  for (int i = 0; i < laneCount(); ++i) {
    const Lane& l = lanes_[i];
    const float t = std::clamp(glm::dot(p - l.a, l.dir), 0.0f, l.length);
    float score = glm::distance(p, l.a + l.dir * t);
    // A lane the wrong way round counts as 6 m further off: the other side of the street is
    // 5 m away, so a car between the two takes its own.
    if (heading != Vec2(0.0f)) score += 3.0f * (1.0f - glm::dot(heading, l.dir));
    if (score < bestScore) bestScore = score, best = i;
  }
  return best;
}

bool LaneNetwork::Route(int from, int to, Search& search, std::vector<int>& out) const {
  out.clear();
  if (from < 0 || to < 0 || from >= laneCount() || to >= laneCount()) return false;
  if (from == to) {
    out.push_back(from);
    return true;
  }
  const int n = laneCount();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  search.cost.assign(size_t(n), kInf);
  search.parent.assign(size_t(n), -1);
  search.open.clear();
  const std::greater<> later;
  const Vec2 goal = lanes_[to].a;
  // cost[i]: metres from the end of `from` to the end of lane i; the estimate is the line from
  // a lane's end to the goal lane's start, never more than the way by road.
  auto push = [&](int i, float cost, int parent) {
    if (cost >= search.cost[i]) return;
    search.cost[i] = cost;
    search.parent[i] = parent;
    search.open.push_back({cost + glm::distance(lanes_[i].b, goal), i});
    std::push_heap(search.open.begin(), search.open.end(), later);
  };
  search.cost[from] = 0.0f;
  search.open.push_back({0.0f, from});
  while (!search.open.empty()) {
    std::pop_heap(search.open.begin(), search.open.end(), later);
    const auto [f, i] = search.open.back();
    search.open.pop_back();
    if (i == to) break;
    if (f - glm::distance(lanes_[i].b, goal) > search.cost[i] + 1e-3f) continue;  // stale
    for (int j : next_[i]) push(j, search.cost[i] + lanes_[j].length, i);
  }
  if (search.parent[to] < 0) return false;
  for (int i = to; i != from; i = search.parent[i]) out.push_back(i);
  out.push_back(from);
  std::reverse(out.begin(), out.end());
  return true;
}

bool LaneNetwork::BuildLoop(int start, int waypoints, float radius, TrafficRandom& random,
                            Search& search, std::vector<int>& loop) const {
  loop.clear();
  if (start < 0 || start >= laneCount()) return false;
  const Vec2 centre = lanes_[start].a;
  int at = start;
  loop.push_back(start);
  // Waypoints out of reach (the other way round a one-way ring, say) are passed over: a few
  // more are tried in their place.
  for (int w = 0, reached = 0; w <= 4 * waypoints && reached <= waypoints; ++w) {
    int target = start;
    if (reached < waypoints && w < 4 * waypoints) {
      // A lane within reach of the start, other than where the round stands now.
      for (int tries = 0; tries < 64; ++tries) {
        const int pick = random.Below(laneCount());
        if (pick == at || pick == start) continue;
        if (glm::distance(lanes_[pick].a, centre) > radius) continue;
        target = pick;
        break;
      }
      if (target == start) continue;
    }
    if (!Route(at, target, search, search.leg)) {
      if (target != start) continue;
      loop.clear();
      return false;
    }
    loop.insert(loop.end(), search.leg.begin() + 1, search.leg.end());
    at = target;
    if (++reached > waypoints || target == start) break;
  }
  if (at != start) {
    loop.clear();
    return false;
  }
  loop.pop_back();  // the start again, which the round begins with
  // Every lane leads into the next, and the last into the first.
  return loop.size() >= 2;
}

}  // namespace rs
