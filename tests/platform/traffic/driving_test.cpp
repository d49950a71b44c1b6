// The traffic's driving rules by themselves: speeds for stops and gaps, the steering's
// sign, throttle and brakes that never reverse a car meant to stop, the crossings' turns and
// the roundabout's give-way, on a small square of streets.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/traffic/driving.h"
#include "platform/traffic/lanes.h"
#include "platform/traffic/path.h"

namespace rs {
namespace {

// A square block of 100 m streets, corners at (0, 0) and (100, 100), nodes every 50 m.
std::shared_ptr<LaneNetwork> Square() {
  auto g = std::make_shared<RoadGraph>();
  std::vector<int> ring;
  const Vec2 corners[] = {{0, 0},     {50, 0},   {100, 0}, {100, 50},
                          {100, 100}, {50, 100}, {0, 100}, {0, 50}};
  for (Vec2 c : corners) ring.push_back(g->AddNode(Vec3(c.x, 0.0f, c.y)));
  for (size_t i = 0; i < ring.size(); ++i) g->AddEdge(ring[i], ring[(i + 1) % ring.size()]);
  TrafficRoads roads;
  roads.graph = g;
  return std::make_shared<LaneNetwork>(roads);
}

TEST(DrivingRules, SpeedsForStopsAndGaps) {
  const DriverTuning t;
  // v^2 = u^2 + 2 a d: to 0 within 20 m at 2.5 m/s^2 from 10 m/s.
  EXPECT_NEAR(ApproachSpeed(0.0f, 20.0f, 2.5f), 10.0f, 1e-4f);
  EXPECT_NEAR(ApproachSpeed(3.0f, -5.0f, 2.5f), 3.0f, 1e-4f);  // already there: the limit
  struct Case {
    float gap, speed;
  } cases[] = {
      {1.0f, 0.0f},    // closer than the stop gap: stand
      {2.5f, 0.0f},    // at it: stand
      {4.9f, 2.0f},    // 2.4 m of room over a 1.2 s headway
      {52.5f, 14.14f}  // 50 m of room: braking at 2 m/s^2 from 14.1 m/s stops in it
  };
  for (const Case& c : cases) EXPECT_NEAR(FollowSpeed(c.gap, t), c.speed, 0.05f) << c.gap;
}

TEST(DrivingRules, SteeringAlongAPathHoldsTheLineThroughABend) {
  auto net = Square();
  TrafficRandom random(1);
  LaneNetwork::Search search;
  std::vector<int> loop;
  ASSERT_TRUE(net->BuildLoop(net->NearestLane(Vec2(25.0f, -2.5f), Vec2(1.0f, 0.0f)), 2, 500.0f,
                             random, search, loop));
  TrafficPath path;
  path.Build(*net, loop, PathTuning{});
  DriverTuning t;
  t.wheelbase = 3.0f;
  // The corner at (100, 0) seen from outside: an 8 m arc left about (94.5, 5.5) from
  // (94.5, -2.5) to (102.5, 5.5). A car on it, heading along it.
  const Vec2 centre(94.5f, 5.5f);
  struct Case {
    float degrees;  // where the car is, round the arc from its start
    float offset;   // m outside the line
    float expect;   // steering input
  } cases[] = {
      // On the line: the bend's own wheel angle, atan(3 / 8) = 20.6 degrees of 30, to the left.
      {45.0f, 0.0f, -20.56f / 30.0f},
      // Outside the line: more to the left; inside: less.
      {45.0f, 0.5f, -1.0f},
      {45.0f, -0.5f, -0.25f},
  };
  for (const Case& c : cases) {
    const float a = (-90.0f + c.degrees) * kDeg2Rad;
    const Vec2 radial(std::cos(a), std::sin(a));
    const Vec2 at = centre + radial * (8.0f + c.offset);
    const Vec2 forward(-radial.y, radial.x);  // anticlockwise
    int hint = path.Nearest(at);
    const float steer = SteerAlong(path, at, forward, 4.0f, hint, t);
    if (c.offset == 0.0f)
      EXPECT_NEAR(steer, c.expect, 0.08f) << c.degrees;
    else if (c.offset > 0.0f)
      EXPECT_LT(steer, cases[0].expect - 0.1f);
    else
      EXPECT_GT(steer, cases[0].expect + 0.1f);
  }
}

TEST(DrivingRules, SpeedControlNeverReversesACarMeantToStop) {
  const DriverTuning t;
  struct Case {
    float target, speed;
    bool throttle, brake, handbrake;
  } cases[] = {
      {10.0f, 0.0f, true, false, false},   // pulling away
      {10.0f, 10.0f, true, false, false},  // cruising holds a little throttle
      {5.0f, 10.0f, false, true, false},   // slowing from speed brakes
      {0.0f, 0.3f, false, false, true},    // standing: the handbrake, not a reverse input
      {0.0f, 0.55f, false, false, true},   // all but stopped
      {3.0f, 0.4f, true, false, false},
      {5.0f, -1.0f, true, false, false},  // rolling back: drive forward
  };
  for (const Case& c : cases) {
    const TrafficDrive d = SpeedControl(c.target, c.speed, t);
    EXPECT_EQ(d.accelerationInput > 0.0f, c.throttle) << c.target << " from " << c.speed;
    EXPECT_EQ(d.accelerationInput < 0.0f, c.brake) << c.target << " from " << c.speed;
    EXPECT_EQ(d.handbrakeInput > 0.0f, c.handbrake) << c.target << " from " << c.speed;
    EXPECT_GE(d.accelerationInput, -2.0f);
    EXPECT_LE(d.accelerationInput, 1.0f);
  }
}

TEST(DrivingRules, CrossingLetsOneMovementAtATimeAndTheLongestWaiterNext) {
  CrossingBook book;
  book.Reset(4);
  const int north = 10, east = 11;
  EXPECT_TRUE(book.Ask(2, 1, north, north, 0.0));   // car 1 from the south, heading north
  EXPECT_TRUE(book.Ask(2, 2, north, north, 0.1));   // car 2 behind it, the same way
  EXPECT_FALSE(book.Ask(2, 3, east, east, 0.2));    // car 3 across them waits
  EXPECT_FALSE(book.Ask(2, 4, north, north, 0.3));  // and now car 4 behind car 2 waits its turn too
  book.Leave(2, 1);
  EXPECT_FALSE(book.Ask(2, 3, east, east, 0.4));  // car 2 still in it
  book.Leave(2, 2);
  EXPECT_TRUE(book.Ask(2, 3, east, east, 0.5));
  EXPECT_FALSE(book.Ask(2, 4, north, north, 0.6));
  book.Leave(2, 3);
  EXPECT_TRUE(book.Ask(2, 4, north, north, 0.7));
  book.Leave(2, 4);
  EXPECT_EQ(book.holders(2), 0);
  // A waiting car that went away (respawned, removed) loses its turn after a second.
  EXPECT_TRUE(book.Ask(1, 5, north, north, 1.0));
  EXPECT_FALSE(book.Ask(1, 6, east, east, 1.0));
  book.Leave(1, 5);
  EXPECT_FALSE(book.Ask(1, 7, north, north, 1.5));
  EXPECT_TRUE(book.Ask(1, 7, north, north, 2.1));
  book.Leave(1, 7);
  // A car with no room beyond keeps its turn: the stream it waits across cannot go on.
  EXPECT_TRUE(book.Ask(3, 8, east, east, 3.0));
  EXPECT_FALSE(book.Ask(3, 9, north, north, 3.0, false));
  book.Leave(3, 8);
  EXPECT_FALSE(book.Ask(3, 10, east, east, 3.1));
  EXPECT_FALSE(book.Ask(3, 9, north, north, 3.2, false));
  EXPECT_TRUE(book.Ask(3, 9, north, north, 3.3, true));
}

TEST(DrivingRules, RingGivesWayToCarsComingRound) {
  const Vec2 c(0.0f);
  auto body = [](float angleDeg, float radius) {
    TrafficBody b;
    b.position = radius * Vec2(std::cos(angleDeg * kDeg2Rad), std::sin(angleDeg * kDeg2Rad));
    b.car = 1;
    return b;
  };
  const float entry = 0.0f;  // joining at angle 0; traffic comes round from negative angles
  struct Case {
    float angle, radius;
    bool clear;
  } cases[] = {
      {-30.0f, 13.0f, false},  // 6.8 m before the entry, on the ring
      {-80.0f, 13.0f, true},   // 18 m off
      {20.0f, 13.0f, true},    // past the entry, going away
      {2.0f, 13.0f, false},    // at the entry itself
      {-30.0f, 21.0f, true},   // waiting at the next entry, off the ring
  };
  for (const Case& k : cases) {
    TrafficBody b = body(k.angle, k.radius);
    EXPECT_EQ(RingClear(c, 8.0f, 18.0f, entry, &b, 1, 0, 14.0f, 4.0f), k.clear) << k.angle;
    EXPECT_TRUE(RingClear(c, 8.0f, 18.0f, entry, &b, 1, 1, 14.0f, 4.0f)) << "itself";
  }
}

TEST(DrivingRules, PathAroundASquareMindsWhatIsInItsLane) {
  auto net = Square();
  TrafficRandom random(1);
  LaneNetwork::Search search;
  std::vector<int> loop;
  // East along the south side, outside the block: the only round there is goes anticlockwise
  // all the way round, turning left at each corner.
  const int start = net->NearestLane(Vec2(25.0f, -2.5f), Vec2(1.0f, 0.0f));
  ASSERT_TRUE(net->BuildLoop(start, 2, 500.0f, random, search, loop));
  EXPECT_EQ(loop.size(), 8u);
  TrafficPath path;
  path.Build(*net, loop, PathTuning{});
  // Sides of 105 m (the lanes 2.5 m outside), each corner an 8 m left-turn arc.
  EXPECT_NEAR(path.length(), 4.0f * (105.0f - 2.0f * 8.0f) + 2.0f * kPi * 8.0f, 0.5f);
  EXPECT_TRUE(path.spans().empty());  // no crossings on a lone block
  const int k = path.Nearest(Vec2(20.0f, -2.5f));
  const float s = path.Project(Vec2(20.0f, -2.5f), k);
  TrafficBody ahead;
  ahead.position = Vec2(40.0f, -2.5f);
  ahead.forward = Vec2(1.0f, 0.0f);
  ahead.halfLength = 2.2f;
  ahead.radius = 0.9f;
  EXPECT_NEAR(GapAlongPath(path, k, s, ahead, 1.2f, 45.0f), 17.8f, 2.0f);  // 20 m less its rear
  TrafficBody oncoming = ahead;
  oncoming.position = Vec2(40.0f, 2.5f);  // the other side of the street
  EXPECT_GT(GapAlongPath(path, k, s, oncoming, 1.2f, 45.0f), 1e8f);
  TrafficBody far = ahead;
  far.position = Vec2(80.0f, -2.5f);  // beyond the 45 m looked along
  EXPECT_GT(GapAlongPath(path, k, s, far, 1.2f, 45.0f), 1e8f);
}

}  // namespace
}  // namespace rs
