#pragma once
// The traffic's view of the roads: one-way lanes along the road graph's edges, kept to the
// right of each centre line, the roundabouts' rings driven anticlockwise seen from above
// (keeping the island on the left), and the streets that lead nowhere (the garage's hill road,
// the workshop's drive) left out. Routes run from lane to lane, never turning back on the
// lane they came by.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math.h"
#include "platform/minimap/road_graph.h"

namespace rs {

// What the town tells the traffic about its roads.
struct TrafficRoads {
  std::shared_ptr<const RoadGraph> graph;
  std::vector<float> edgeWidth;  // m kerb to kerb, per graph edge; missing ones read 10
  struct Ring {
    Vec2 center{0.0f};          // world (x, z)
    float islandRadius = 8.0f;  // m, the raised middle
    float outerRadius = 18.0f;  // m, the outer kerb
  };
  std::vector<Ring> rings;
};

// A small deterministic source for route choices (the game's own seed picks its start).
class TrafficRandom {
 public:
  explicit TrafficRandom(uint64_t seed = 1) : s_(seed) {}
  // splitmix64: every bit of every output mixed, whatever the seed.
  uint64_t Next() {
    uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return n > 0 ? int(((Next() >> 32) * uint64_t(n)) >> 32) : 0; }
  float Value() { return float(Next() >> 40) / float(1ull << 24); }  // [0, 1)

 private:
  uint64_t s_;
};

class LaneNetwork {
 public:
  struct Lane {
    int from = 0, to = 0;   // graph nodes, driven from -> to
    int edge = 0;           // graph edge
    int ring = -1;          // the roundabout whose ring it is part of, -1 for a street
    Vec2 a{0.0f}, b{0.0f};  // the lane's line at its two nodes (x, z), offset from the centre
    Vec2 dir{0.0f, 1.0f};   // unit, a to b
    float length = 0.0f;    // m
  };
  // The search's working lists, kept by a caller that routes again and again.
  struct Search {
    std::vector<float> cost;
    std::vector<int> parent;
    std::vector<std::pair<float, int>> open;
    std::vector<int> leg;  // one leg of a round
  };

  // Lane centre offset from a street's centre line (m): the middle of the right half of a
  // 10 m street; wider streets keep their extra width for parking at the kerb.
  static constexpr float kLaneOffset = 2.5f;

  explicit LaneNetwork(TrafficRoads roads);

  const TrafficRoads& roads() const { return roads_; }
  const RoadGraph& graph() const { return *roads_.graph; }
  const std::vector<Lane>& lanes() const { return lanes_; }
  const Lane& lane(int i) const { return lanes_.at(i); }
  int laneCount() const { return int(lanes_.size()); }
  // The lanes a car on lane i may take next (never lane i's own way back).
  const std::vector<int>& next(int i) const { return next_.at(i); }
  // Whether the node is in the network, a crossing of streets (three ways or more, not on a
  // ring), and the roundabout it belongs to (-1 for none).
  bool inNetwork(int node) const { return kept_.at(node) != 0; }
  bool crossing(int node) const;
  int ringOf(int node) const { return ringOfNode_.at(node); }
  float widthOf(int edge) const;

  // Whether two movements through one crossing (each a lane in and the lane out it takes)
  // may go at once: they leave by different lanes and their ways through the box stay
  // `clearance` m apart.
  bool Compatible(int inA, int outA, int inB, int outB, float clearance = 2.4f) const;
  // The lane nearest a point whose direction agrees best with the heading (a unit (x, z),
  // or zero to take any); -1 for an empty network.
  int NearestLane(Vec2 p, Vec2 heading) const;
  // The shortest chain of lanes from lane `from` to lane `to`, both included, into `out`;
  // false when none leads there.
  bool Route(int from, int to, Search& search, std::vector<int>& out) const;
  // A closed round of lanes from `start` through `waypoints` lanes picked at random within
  // `radius` m of the start and back: the last lane leads into the first. Into `loop`
  // (cleared first); false when no round was found.
  bool BuildLoop(int start, int waypoints, float radius, TrafficRandom& random, Search& search,
                 std::vector<int>& loop) const;

 private:
  TrafficRoads roads_;
  std::vector<Lane> lanes_;
  std::vector<std::vector<int>> next_;
  std::vector<char> kept_;
  std::vector<int> degree_;
  std::vector<int> ringOfNode_;
};

// Right of a heading (x, z) in the game's axes (+x right of +z).
inline Vec2 RightOf(Vec2 dir) {
  return Vec2(dir.y, -dir.x);
}
// Positive when b turns right of a.
inline float TurnCross(Vec2 a, Vec2 b) {
  return a.y * b.x - a.x * b.y;
}

}  // namespace rs
