#pragma once
// A traffic car's round as points to drive through: the lanes' lines joined at every node by
// an arc (a tight one turning right at the kerb's corner, a wide one turning left, the ring's
// own round a roundabout), each point with the speed its bend allows; and the places where
// the car must mind others: the crossings of streets, which one movement holds at a time, and
// the entries to a roundabout, where cars already on the ring go first.

#include <cstdint>
#include <vector>

#include "core/math.h"

namespace rs {

class LaneNetwork;

struct PathTuning {
  float cruise = 11.0f;          // m/s on the straight (about 40 km/h)
  float lateral = 2.5f;          // m/s^2 of sideways acceleration allowed in a bend
  float crossingSpeed = 7.0f;    // m/s at most through a crossing
  float rightTurnRadius = 6.0f;  // m, round the kerb's corner
  float rightTurnOut = 0.6f;     // m a right turn swings out towards the middle of the road
  float leftTurnRadius = 8.0f;   // m, across the crossing
  float ringRadius = 12.5f;      // m, round a roundabout's island
  float spacing = 2.0f;          // m at most between points on a straight
};

struct PathPoint {
  Vec2 p{0.0f};        // world (x, z)
  float s = 0.0f;      // m along the round from its start
  float limit = 0.0f;  // m/s, the fastest this point may be driven
};

// A stretch of the round where the car must mind others.
struct PathSpan {
  enum class Kind : uint8_t { Crossing, Yield };
  Kind kind = Kind::Crossing;
  int id = 0;          // the crossing's graph node, or the roundabout's index
  float entry = 0.0f;  // m along the round where the stretch begins, in [0, length)
  float exit = 0.0f;   // m where it ends, entry <= exit (it may run past the round's end)
  int laneIn = 0;      // network lanes leading in and out: together, the movement
  int laneOut = 0;
  float ringAngle = 0;  // radians about the ring's centre where the round joins it (Yield)
};

class TrafficPath {
 public:
  // Builds the round of network lanes `loop` (each leading into the next, the last into the
  // first).
  void Build(const LaneNetwork& network, const std::vector<int>& loop, const PathTuning& tuning);

  // Room for a round of up to `points` points and `lanes` lanes, so that building one again
  // (a car starting afresh) allocates nothing.
  void Reserve(int points, int lanes);

  bool empty() const { return points_.size() < 2; }
  float length() const { return length_; }
  const std::vector<PathPoint>& points() const { return points_; }
  const std::vector<PathSpan>& spans() const { return spans_; }
  const std::vector<int>& lanes() const { return lanes_; }

  // s wrapped into [0, length).
  float Wrap(float s) const;
  // Metres from a to b going forward round the loop, in [0, length).
  float Ahead(float a, float b) const { return Wrap(b - a); }
  // The point at s; `hint` is an index near it (best at or just before it), updated.
  Vec2 At(float s, int& hint) const;
  // The point index nearest p within `back` points behind and `ahead` points in front of hint.
  int Nearest(Vec2 p, int hint, int back, int ahead) const;
  // The nearest point index anywhere.
  int Nearest(Vec2 p) const;
  // s of p's foot on the path beside point `index`.
  float Project(Vec2 p, int index) const;
  int Next(int index) const { return index + 1 < int(points_.size()) ? index + 1 : 0; }

 private:
  std::vector<PathPoint> points_;
  std::vector<PathSpan> spans_;
  std::vector<int> lanes_;
  float length_ = 0.0f;
  // Working lists of a build, kept so that building again reuses them.
  struct Corner {
    Vec2 at{0.0f};         // where the two lanes' lines meet
    float tangent = 0.0f;  // m from `at` to where the arc begins and ends
    float radius = 0.0f;   // m, 0 for no arc
    int point = 0;         // the point nearest `at`, once sampled
  };
  std::vector<Corner> corners_;
};

}  // namespace rs
