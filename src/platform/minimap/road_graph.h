#pragma once
// The road network as a graph: nodes on the centre lines of the streets, two-way edges
// between neighbours along a street. The town builds it; routes and traffic read it.

#include <cstdint>
#include <vector>

#include "core/math.h"

namespace rs {

class RoadGraph {
 public:
  struct Edge {
    int a = 0;
    int b = 0;
    float length = 0.0f;  // m, straight-line distance between the two nodes
  };
  // The closest point of the network to a query: on edge `edge` at fraction t from its
  // node a to its node b.
  struct Place {
    int edge = -1;  // -1 when the graph has no edge
    float t = 0.0f;
    Vec3 point{0.0f};
    float distance = 0.0f;  // m, horizontal, from the query to point
  };

  int AddNode(Vec3 position);
  // Adds a two-way edge; joining a node to itself or twice to the same node is ignored.
  void AddEdge(int a, int b);

  int nodeCount() const { return int(nodes_.size()); }
  int edgeCount() const { return int(edges_.size()); }
  Vec3 node(int i) const { return nodes_.at(i); }
  const std::vector<Vec3>& nodes() const { return nodes_; }
  const Edge& edge(int i) const { return edges_.at(i); }
  const std::vector<Edge>& edges() const { return edges_; }
  // Indices of the edges that touch node i.
  const std::vector<int>& edgesAt(int i) const { return links_.at(i); }
  int Other(int edge, int node) const {
    return edges_[edge].a == node ? edges_[edge].b : edges_[edge].a;
  }

  // Nearest node by horizontal distance, -1 for an empty graph.
  int NearestNode(Vec3 p) const;
  // Nearest point on any edge by horizontal distance (height is ignored so that a point
  // above a road, such as a rider's head, finds the road below it).
  Place NearestPlace(Vec3 p) const;

 private:
  std::vector<Vec3> nodes_;
  std::vector<Edge> edges_;
  std::vector<std::vector<int>> links_;
};

// A route along the roads: the points to draw, from the start place to the goal place.
struct RoadRoute {
  std::vector<int> nodes;    // the graph nodes passed, in order
  std::vector<Vec3> points;  // start place, the nodes, goal place
  float length = 0.0f;       // m, along the roads from start place to goal place
  bool found = false;
};

// Shortest route by A* with the straight-line distance as the estimate, which never
// overestimates because every edge is at least as long as the line between its nodes.
RoadRoute FindRoute(const RoadGraph& graph, const RoadGraph::Place& from,
                    const RoadGraph::Place& to);

// The search's working lists, kept by a caller that searches again and again (the minimap
// as the player rides), so a search reuses them and the route's own lists.
struct RouteSearch {
  std::vector<float> g;
  std::vector<int> parent;
  std::vector<char> closed;
  std::vector<std::pair<float, int>> open;  // a heap of (g + estimate, node)
};
void FindRoute(const RoadGraph& graph, const RoadGraph::Place& from, const RoadGraph::Place& to,
               RouteSearch& search, RoadRoute& route);
// Node to node.
RoadRoute FindRoute(const RoadGraph& graph, int fromNode, int toNode);

}  // namespace rs
