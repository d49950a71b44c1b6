/*
 * Stores the street graph, snaps world positions to it and finds the shortest way between two
 * snapped places. A place lies on an edge, often partway along, so a search is seeded from both
 * ends of the start edge and finishes through the ends of the goal edge. A node's index serves
 * nodes_ and links_ alike, and links_ holds edge indices rather than neighbours. Snapping ignores
 * height, but edge lengths and the search's estimate include it.
 */
#include "platform/minimap/road_graph.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace rs {

namespace {

float HorizontalDistanceSq(Vec3 a, Vec3 b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

}  // namespace

int RoadGraph::AddNode(Vec3 position) {
  nodes_.push_back(position);
  links_.emplace_back();
  return int(nodes_.size()) - 1;
}

void RoadGraph::AddEdge(int a, int b) {
  if (a == b) return;
  // Looking at one end is enough, since each edge is listed at both.
  for (int e : links_.at(a))
    if (Other(e, a) == b) return;
  edges_.push_back({a, b, glm::distance(nodes_.at(a), nodes_.at(b))});
  int index = int(edges_.size()) - 1;
  links_[a].push_back(index);
  links_[b].push_back(index);
}

int RoadGraph::NearestNode(Vec3 p) const {
  int best = -1;
  float bestSq = std::numeric_limits<float>::infinity();
  for (int i = 0; i < nodeCount(); ++i) {
    float d = HorizontalDistanceSq(p, nodes_[i]);
    if (d < bestSq) bestSq = d, best = i;
  }
  return best;
}

RoadGraph::Place RoadGraph::NearestPlace(Vec3 p) const {
  Place best;
  float bestSq = std::numeric_limits<float>::infinity();
  for (int i = 0; i < edgeCount(); ++i) {
    Vec3 a = nodes_[edges_[i].a], b = nodes_[edges_[i].b];
    Vec2 ab(b.x - a.x, b.z - a.z), ap(p.x - a.x, p.z - a.z);
    float lenSq = glm::dot(ab, ab);
    float t = lenSq > 0.0f ? std::clamp(glm::dot(ap, ab) / lenSq, 0.0f, 1.0f) : 0.0f;
    // t comes from the flat projection but is applied in 3D, so the point takes the road's height:
    // on an edge from (0,0,0) to (10,2,0), a query at (5,9,3) gives t 0.5, point (5,1,0) and
    // distance 3.
    Vec3 q = a + (b - a) * t;
    float d = HorizontalDistanceSq(p, q);
    if (d < bestSq) {
      bestSq = d;
      best = {i, t, q, 0.0f};
    }
  }
  if (best.edge >= 0) best.distance = std::sqrt(bestSq);
  return best;
}

RoadRoute FindRoute(const RoadGraph& graph, const RoadGraph::Place& from,
                    const RoadGraph::Place& to) {
  RouteSearch search;
  RoadRoute route;
  FindRoute(graph, from, to, search, route);
  return route;
}

void FindRoute(const RoadGraph& graph, const RoadGraph::Place& from, const RoadGraph::Place& to,
               RouteSearch& search, RoadRoute& route) {
  route.nodes.clear();
  route.points.clear();
  route.length = 0.0f;
  route.found = false;
  if (from.edge < 0 || to.edge < 0) return;
  const int n = graph.nodeCount();
  const int goal = n;  // a virtual node standing for the goal place
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr int kStart = -1;  // parent of the nodes reached straight from the start place
  std::vector<float>& g = search.g;
  std::vector<int>& parent = search.parent;
  std::vector<char>& closed = search.closed;
  g.assign(size_t(n + 1), kInf);
  parent.assign(size_t(n + 1), kStart);
  closed.assign(size_t(n + 1), 0);

  // A min-heap on (g + estimate, node), as a priority queue with std::greater orders it.
  std::vector<std::pair<float, int>>& open = search.open;
  open.clear();
  const std::greater<> later;
  auto estimate = [&](int i) { return i == goal ? 0.0f : glm::distance(graph.node(i), to.point); };
  auto reach = [&](int i, float cost, int from) {
    // A cheaper way pushes a second heap entry instead of changing the first; the closed test in
    // the loop drops the outdated one.
    if (cost >= g[i]) return;
    g[i] = cost;
    parent[i] = from;
    open.push_back({cost + estimate(i), i});
    std::push_heap(open.begin(), open.end(), later);
  };

  const RoadGraph::Edge& se = graph.edge(from.edge);
  const RoadGraph::Edge& ge = graph.edge(to.edge);
  reach(se.a, from.t * se.length, kStart);
  reach(se.b, (1.0f - from.t) * se.length, kStart);
  // Without this, two places on one street would be joined by way of a node: on a 100 m edge with
  // t 0.3 and 0.8, this costs 50 and going by b costs 90.
  if (from.edge == to.edge) reach(goal, std::abs(from.t - to.t) * se.length, kStart);

  while (!open.empty()) {
    const int i = open.front().second;
    std::pop_heap(open.begin(), open.end(), later);
    open.pop_back();
    if (closed[i]) continue;
    closed[i] = 1;
    // The search ends when the goal is taken off the heap, not when it is first reached: a cheaper
    // way to it may still be waiting.
    if (i == goal) break;
    if (i == ge.a) reach(goal, g[i] + to.t * ge.length, i);
    if (i == ge.b) reach(goal, g[i] + (1.0f - to.t) * ge.length, i);
    for (int e : graph.edgesAt(i)) {
      int j = graph.Other(e, i);
      if (!closed[j]) reach(j, g[i] + graph.edge(e).length, i);
    }
  }
  if (!closed[goal]) return;

  route.found = true;
  route.length = g[goal];
  // A route straight along one edge has kStart as the goal's parent, so nodes stays empty and
  // points holds just the two places.
  for (int i = parent[goal]; i != kStart; i = parent[i]) route.nodes.push_back(i);
  std::reverse(route.nodes.begin(), route.nodes.end());
  route.points.push_back(from.point);
  for (int i : route.nodes) route.points.push_back(graph.node(i));
  route.points.push_back(to.point);
}

RoadRoute FindRoute(const RoadGraph& graph, int fromNode, int toNode) {
  auto placeAt = [&](int node) {
    RoadGraph::Place p;
    const std::vector<int>& links = graph.edgesAt(node);
    // A node with no edges keeps edge -1, so the search reports no route.
    if (links.empty()) return p;
    p.edge = links.front();
    p.t = graph.edge(p.edge).a == node ? 0.0f : 1.0f;
    p.point = graph.node(node);
    return p;
  };
  return FindRoute(graph, placeAt(fromNode), placeAt(toNode));
}

}  // namespace rs
