#pragma once
// How a traffic car drives, as small rules: the speed a bend or a stop ahead allows, the gap
// kept to what is in front, the steering that follows the lane, the throttle and brakes that
// reach a speed, and who may go at a crossing or onto a roundabout.

#include <vector>

#include "core/math.h"

namespace rs {

class TrafficPath;

struct DriverTuning {
  float comfortBraking = 2.0f;  // m/s^2 a driver plans to brake with
  float stopGap = 2.5f;         // m kept, bumper to bumper, to what stands in front
  float headway = 1.2f;         // s kept behind what moves in front
  float halfLength = 2.2f;      // m, centre to bumper
  float halfWidth = 0.9f;       // m
  float wheelbase = 2.6f;       // m
  float maxSteer = 30.0f;       // degrees of wheel at a steering input of 1
  float lineGain = 2.0f;        // how hard the steering pulls back to the line (m/s per m)
  float steerPreview = 0.25f;   // s ahead the steering takes its bend from
  float speedPreview = 0.5f;    // s ahead the speed takes its limits from
  float scan = 45.0f;           // m of road looked along for what is in the way
  // The car's answer to its inputs (set from its mass, torques and wheels): m/s^2 of speed
  // gained per unit of throttle, and lost per unit of brake input while rolling forward.
  float motorAcceleration = 6.0f;
  float brakeDeceleration = 10.0f;
  float speedGain = 2.0f;  // m/s^2 asked per m/s short of the target
};

// What a driver asks of its car, in the car's own input terms.
struct TrafficDrive {
  float accelerationInput = 0.0f;  // > 0 throttle; < 0 brakes while rolling forward, else reverses
  float steeringInput = 0.0f;      // -1 (left) .. 1 (right)
  float handbrakeInput = 0.0f;     // 1 holds the rear wheels
};

// The fastest speed from which `limit` is still reached `distance` m on, braking at `braking`.
float ApproachSpeed(float limit, float distance, float braking);
// The fastest speed allowed behind something `gap` m in front (bumper to bumper).
float FollowSpeed(float gap, const DriverTuning& t);
// The slowest of the path's limits ahead, each braked to from `s` (index: the point at or
// before s), looking `range` m on.
float PathSpeedAhead(const TrafficPath& path, int index, float s, float range,
                     const DriverTuning& t);
// Steering input that keeps a car (its middle at `position`, heading `forward`, at `speed`
// m/s) on the path: the wheel angle the path's bend asks for, plus the heading's error, plus a
// pull towards the line that weakens with speed. `hint` is a point index near the car,
// updated.
float SteerAlong(const TrafficPath& path, Vec2 position, Vec2 forward, float speed, int& hint,
                 const DriverTuning& t);
// Throttle, brake and handbrake that bring `speed` (m/s, negative backwards) to `target`.
TrafficDrive SpeedControl(float target, float speed, const DriverTuning& t);

// Something a car must not run into, as a capsule along its heading.
struct TrafficBody {
  Vec2 position{0.0f};
  Vec2 forward{0.0f, 1.0f};
  float halfLength = 0.5f;  // m along forward, centre to end
  float radius = 0.5f;      // m, half its width
  float speed = 0.0f;       // m/s along forward
  int car = -1;             // the traffic car's index, -1 for anyone else
};
// Distance from p to the body's capsule (negative inside).
float DistanceTo(const TrafficBody& body, Vec2 p);
// The metres along the path from s to the first point ahead, within `range`, whose corridor
// (`halfWidth` each side) the body reaches; a large number when none.
float GapAlongPath(const TrafficPath& path, int index, float s, const TrafficBody& body,
                   float halfWidth, float range);

// Who may go at each crossing: movements (a lane in and a lane out) whose ways through the
// box keep clear of each other go together, any number of cars of one movement behind each
// other, and the car that has waited longest next.
class CrossingBook {
 public:
  static constexpr int kMaxHolders = 6;
  // Whether two movements through a crossing may go at once.
  using Compatible = bool (*)(const void* context, int inA, int outA, int inB, int outB);

  void Reset(int nodes, Compatible compatible = nullptr, const void* context = nullptr);
  // Whether `car`, going from lane `laneIn` to `laneOut`, may enter `node` now (`now` in s); a
  // car let in holds it until it leaves. A car turned away is the next one let in once what
  // holds the crossing lets it, unless one waits already; a waiting car that stops asking for
  // a second loses its turn. A car that has no room beyond the crossing (`room` false) is never
  // let in, but it keeps its place as the next one, so a stream of others cannot shut it out.
  bool Ask(int node, int car, int laneIn, int laneOut, double now, bool room = true);
  void Leave(int node, int car);
  int holders(int node) const { return entries_.at(node).count; }

 private:
  struct Holder {
    int car, laneIn, laneOut;
  };
  struct Entry {
    Holder holders[kMaxHolders];
    int count = 0;
    int waiting = -1;  // the car turned away first, -1 for none
    double waitingAsked = 0.0;
  };
  std::vector<Entry> entries_;
  Compatible compatible_ = nullptr;
  const void* context_ = nullptr;
};

// Whether a car may join a roundabout's ring at `entryAngle` (radians about the centre): no
// one on the ring (between the island and the outer kerb) within `clearBehind` m before the
// entry, going round towards it, nor within `clearAt` m of it.
bool RingClear(Vec2 centre, float islandRadius, float outerRadius, float entryAngle,
               const TrafficBody* bodies, int count, int self, float clearBehind, float clearAt);

}  // namespace rs
