#include "platform/minimap/road_graph.h"

#include <gtest/gtest.h>

#include <limits>
#include <queue>
#include <random>

#include "world/town/town.h"

namespace rs {
namespace {

// Plain Dijkstra node to node, as the yardstick A* must match.
float DijkstraLength(const RoadGraph& g, int from, int to) {
  std::vector<float> d(g.nodeCount(), std::numeric_limits<float>::infinity());
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  d[from] = 0.0f;
  open.push({0.0f, from});
  while (!open.empty()) {
    auto [dist, i] = open.top();
    open.pop();
    if (dist > d[i]) continue;
    for (int e : g.edgesAt(i)) {
      int j = g.Other(e, i);
      if (float nd = dist + g.edge(e).length; nd < d[j]) d[j] = nd, open.push({nd, j});
    }
  }
  return d[to];
}

TEST(RoadGraph, AStarMatchesDijkstraOnRandomPairsOfTheTown) {
  const RoadGraph& g = *Town().graph;
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> pick(0, g.nodeCount() - 1);
  for (int i = 0; i < 200; ++i) {
    int a = pick(rng), b = pick(rng);
    RoadRoute r = FindRoute(g, a, b);
    ASSERT_TRUE(r.found) << a << " -> " << b;
    EXPECT_NEAR(r.length, DijkstraLength(g, a, b), 1e-2f) << a << " -> " << b;
    // The route is a walk along edges, and the lines it draws add up to its length.
    for (size_t k = 0; k + 1 < r.nodes.size(); ++k) {
      bool linked = false;
      for (int e : g.edgesAt(r.nodes[k]))
        linked = linked || g.Other(e, r.nodes[k]) == r.nodes[k + 1];
      ASSERT_TRUE(linked) << "step " << k << " of " << a << " -> " << b;
    }
    float sum = 0.0f;
    for (size_t k = 0; k + 1 < r.points.size(); ++k)
      sum += glm::distance(r.points[k], r.points[k + 1]);
    EXPECT_NEAR(sum, r.length, 1e-2f);
  }
}

// A square with a long way and a short way round, and a node on its own.
class SmallGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    //  3 ---- 2
    //  |      |      5 (alone)
    //  0 ---- 1 ---- 4
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(10, 0, 10), Vec3(0, 0, 10), Vec3(20, 0, 0),
                   Vec3(50, 0, 50)})
      g.AddNode(p);
    g.AddEdge(0, 1);
    g.AddEdge(1, 2);
    g.AddEdge(2, 3);
    g.AddEdge(3, 0);
    g.AddEdge(1, 4);
  }
  RoadGraph g;
};

TEST_F(SmallGraph, DuplicateAndSelfEdgesAreIgnored) {
  g.AddEdge(1, 0);
  g.AddEdge(2, 2);
  EXPECT_EQ(g.edgeCount(), 5);
}

TEST_F(SmallGraph, PlaceToPlaceRoutes) {
  struct Case {
    const char* name;
    Vec3 from, to;
    float length;
    std::vector<int> nodes;
  };
  const Case cases[] = {
      // On one edge the route is the stretch between the two places, through no node.
      {"same edge", {2, 0, 1}, {8, 0, -1}, 6.0f, {}},
      // Height is ignored when finding the road below a point.
      {"from above", {5, 30, 0}, {18, 0, 0}, 13.0f, {1}},
      // Along 0-1 then up 1-2 is 5 + 5 = 10; round by 3 would be 30.
      {"short way round", {5, 0, 0}, {10, 0, 5}, 10.0f, {1}},
      {"via two nodes", {0, 0, 5}, {10, 0, 4}, 19.0f, {0, 1}},
  };
  for (const Case& c : cases) {
    RoadRoute r = FindRoute(g, g.NearestPlace(c.from), g.NearestPlace(c.to));
    ASSERT_TRUE(r.found) << c.name;
    EXPECT_NEAR(r.length, c.length, 1e-4f) << c.name;
    EXPECT_EQ(r.nodes, c.nodes) << c.name;
    EXPECT_EQ(r.points.size(), c.nodes.size() + 2) << c.name;
  }
}

TEST_F(SmallGraph, NoRouteToALoneNodeOrOnAnEmptyGraph) {
  EXPECT_FALSE(FindRoute(g, 0, 5).found);
  RoadGraph empty;
  EXPECT_EQ(empty.NearestNode({0, 0, 0}), -1);
  RoadGraph::Place none = empty.NearestPlace({0, 0, 0});
  EXPECT_EQ(none.edge, -1);
  EXPECT_FALSE(FindRoute(empty, none, none).found);
}

}  // namespace
}  // namespace rs
