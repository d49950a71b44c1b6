// The traffic's lanes and rounds on the game's town: the lanes lie on the road, rings run
// round their island the right way, rounds close without turning back, and the path a car
// follows keeps half a car's width clear of every kerb and island.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/traffic/lanes.h"
#include "platform/traffic/path.h"
#include "world/town/town.h"
#include "world/traffic/traffic_roads.h"

namespace rs {
namespace {

// m from p to the nearest kerb it must keep away from: a raised block's pavement or a
// roundabout's island; negative on them.
float KerbClearance(const TownLayout& town, Vec2 p) {
  float best = 1e9f;
  for (const TownBlock& b : town.blocks) {
    if (!b.raised()) continue;
    for (const TownRect& r : b.SlabRects()) {
      const Vec2 q = glm::clamp(p, r.min, r.max);
      const float d = glm::distance(p, q);
      best = std::min(best, r.Contains(p) ? -1.0f : d);
    }
  }
  for (const Roundabout& r : town.roundabouts)
    best = std::min(best, glm::distance(p, r.center) - r.islandRadius);
  return best;
}

class TownLanesTest : public ::testing::Test {
 protected:
  const TownLayout& town = Town();
  const LaneNetwork& lanes = *TownLanes();
};

TEST_F(TownLanesTest, LanesLieOnTheRoadAndRingsRunAnticlockwise) {
  ASSERT_GT(lanes.laneCount(), 200);
  int ringLanes = 0;
  for (int i = 0; i < lanes.laneCount(); ++i) {
    const LaneNetwork::Lane& l = lanes.lane(i);
    EXPECT_FALSE(lanes.next(i).empty()) << "lane " << i << " leads nowhere";
    for (float t : {0.0f, 0.5f, 1.0f})
      EXPECT_GT(KerbClearance(town, l.a + (l.b - l.a) * t), 1.0f) << "lane " << i;
    if (l.ring < 0) continue;
    ++ringLanes;
    // Anticlockwise seen from above: the angle about the centre grows along the lane.
    const Vec2 c = town.roundabouts[l.ring].center;
    const Vec2 a = l.a - c, b = l.b - c;
    EXPECT_GT(a.x * b.y - a.y * b.x, 0.0f) << "ring lane " << i;
  }
  EXPECT_EQ(ringLanes, 8 * int(town.roundabouts.size()));
  // The garage's hill road leads nowhere else, so no traffic goes up it.
  EXPECT_FALSE(lanes.inNetwork(lanes.graph().NearestNode(town::kGarageSpot)));
  // Lanes keep to the right: a lane heading +z (north) lies east (+x) of its centre line.
  for (const LaneNetwork::Lane& l : lanes.lanes())
    if (l.ring < 0 && l.dir.y > 0.99f) {
      EXPECT_NEAR(l.a.x - lanes.graph().node(l.from).x, LaneNetwork::kLaneOffset, 1e-3f);
      break;
    }
}

TEST_F(TownLanesTest, RoundsCloseWithoutTurningBackAndKeepClearOfKerbs) {
  TrafficRandom random(7);
  LaneNetwork::Search search;
  std::vector<int> loop;
  TrafficPath path;
  const PathTuning tuning;
  int crossings = 0, yields = 0;
  for (int round = 0; round < 40; ++round) {
    const int start = random.Below(lanes.laneCount());
    ASSERT_TRUE(lanes.BuildLoop(start, 3, 400.0f, random, search, loop)) << "from " << start;
    for (size_t i = 0; i < loop.size(); ++i) {
      const int a = loop[i], b = loop[(i + 1) % loop.size()];
      const std::vector<int>& next = lanes.next(a);
      EXPECT_NE(std::find(next.begin(), next.end(), b), next.end()) << a << " -> " << b;
      EXPECT_NE(lanes.lane(a).edge, lanes.lane(b).edge) << "a turn back at lane " << a;
    }
    path.Build(lanes, loop, tuning);
    ASSERT_FALSE(path.empty());
    const std::vector<PathPoint>& pts = path.points();
    for (size_t k = 0; k < pts.size(); ++k) {
      // Half a car (0.93 m) and its tracking's slack between the path and any kerb or island.
      ASSERT_GT(KerbClearance(town, pts[k].p), 1.6f)
          << "round " << round << " point " << k << " at " << pts[k].p.x << ", " << pts[k].p.y;
      const Vec2 next = pts[path.Next(k)].p;
      ASSERT_LT(glm::distance(pts[k].p, next), tuning.spacing + 0.1f);
      ASSERT_LE(pts[k].limit, tuning.cruise);
    }
    for (const PathSpan& s : path.spans()) {
      EXPECT_LE(s.entry, s.exit);
      EXPECT_LT(s.exit - s.entry, 25.0f);
      (s.kind == PathSpan::Kind::Crossing ? crossings : yields) += 1;
    }
  }
  EXPECT_GT(crossings, 40);
  EXPECT_GT(yields, 0);
}

TEST_F(TownLanesTest, BendsAndCrossingsAreTakenSlowly) {
  // Two lanes of the long straight meeting at the crossing at x = 120: straight on east, and
  // a right turn south, each as a short round closed through the rest of the town.
  TrafficRandom random(3);
  LaneNetwork::Search search;
  std::vector<int> loop;
  const int east = lanes.NearestLane(Vec2(105.0f, -2.5f), Vec2(1.0f, 0.0f));
  ASSERT_GE(east, 0);
  ASSERT_EQ(lanes.lane(east).to, lanes.graph().NearestNode(Vec3(120.0f, 0.0f, 0.0f)));
  const int south = lanes.NearestLane(Vec2(117.5f, -15.0f), Vec2(0.0f, -1.0f));
  ASSERT_TRUE(lanes.Route(south, east, search, loop));
  TrafficPath path;
  path.Build(lanes, loop, PathTuning{});
  // The right turn's arc allows about sqrt(2.5 m/s^2 x 6 m) = 3.9 m/s.
  float slowest = 1e9f;
  for (const PathPoint& p : path.points())
    if (glm::distance(p.p, Vec2(120.0f, 0.0f)) < 8.0f) slowest = std::min(slowest, p.limit);
  EXPECT_NEAR(slowest, std::sqrt(2.5f * 6.0f), 0.05f);
  bool crossingFound = false;
  for (const PathSpan& s : path.spans())
    if (s.kind == PathSpan::Kind::Crossing &&
        s.id == lanes.graph().NearestNode(Vec3(120.0f, 0.0f, 0.0f)))
      crossingFound = true;
  EXPECT_TRUE(crossingFound);
}

TEST_F(TownLanesTest, MovementsThatKeepClearOfEachOtherShareACrossing) {
  // The crossing of two 10 m streets at (120, -90), its lanes in and out by compass point.
  auto lane = [&](float x, float z, float dx, float dz) {
    return lanes.NearestLane(Vec2(x, z), Vec2(dx, dz));
  };
  const int fromS = lane(122.5f, -100.0f, 0, 1), fromN = lane(117.5f, -80.0f, 0, -1);
  const int fromW = lane(110.0f, -92.5f, 1, 0), fromE = lane(130.0f, -87.5f, -1, 0);
  const int toN = lane(122.5f, -80.0f, 0, 1), toS = lane(117.5f, -100.0f, 0, -1);
  const int toE = lane(130.0f, -92.5f, 1, 0), toW = lane(110.0f, -87.5f, -1, 0);
  struct Case {
    int inA, outA, inB, outB;
    bool together;
    const char* what;
  } cases[] = {
      {fromS, toN, fromN, toS, true, "both straight on, opposite ways"},
      {fromS, toE, fromN, toW, true, "both turning right, opposite ways"},
      {fromS, toE, fromE, toW, true, "a right turn and the straight beyond it"},
      {fromS, toN, fromW, toE, false, "straight across each other"},
      {fromS, toE, fromW, toE, false, "a right turn into the lane a straight one takes"},
      {fromS, toW, fromN, toS, false, "a left turn across the oncoming straight"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lanes.Compatible(c.inA, c.outA, c.inB, c.outB), c.together) << c.what;
    EXPECT_EQ(lanes.Compatible(c.inB, c.outB, c.inA, c.outA), c.together) << c.what;
  }
}

}  // namespace
}  // namespace rs
