#include "platform/traffic/driving.h"

#include <algorithm>
#include <cmath>

#include "platform/traffic/lanes.h"
#include "platform/traffic/path.h"

namespace rs {

float ApproachSpeed(float limit, float distance, float braking) {
  return std::sqrt(limit * limit + 2.0f * braking * std::max(0.0f, distance));
}

float FollowSpeed(float gap, const DriverTuning& t) {
  const float room = gap - t.stopGap;
  if (room <= 0.0f) return 0.0f;
  return std::min(std::sqrt(2.0f * t.comfortBraking * room), room / t.headway);
}

float PathSpeedAhead(const TrafficPath& path, int index, float s, float range,
                     const DriverTuning& t) {
  const std::vector<PathPoint>& points = path.points();
  if (points.empty()) return 0.0f;
  float best = points[size_t(index)].limit;
  for (int k = path.Next(index), guard = 0; guard < int(points.size()); k = path.Next(k), ++guard) {
    const float d = path.Ahead(s, points[k].s);
    if (d > 0.5f * path.length()) continue;  // still behind s (s may lie a little ahead)
    if (d > range) break;
    best = std::min(best, ApproachSpeed(points[k].limit, d, t.comfortBraking));
  }
  return best;
}

float SteerAlong(const TrafficPath& path, Vec2 position, Vec2 forward, float speed, int& hint,
                 const DriverTuning& t) {
  if (path.empty()) return 0.0f;
  // Seen from the car's middle, not its front axle: a front axle held to the line lets the
  // rear wheels cut the bend by most of a metre, onto the kerb of a tight corner.
  const Vec2 front = position;
  hint = path.Nearest(front, hint, 2, 6);
  const float s = path.Project(front, hint);
  auto unit = [](Vec2 v) {
    const float l = glm::length(v);
    return l > 1e-5f ? v / l : Vec2(0.0f, 1.0f);
  };
  int k = hint;
  const Vec2 on = path.At(s, k);
  const Vec2 here = unit(path.At(s + 1.0f, k) - path.At(s - 1.0f, k));
  // The bend a moment ahead (the wheels take that long to bring the car round): its
  // curvature is the turn of the path's heading over 2 m.
  const float preview = t.steerPreview * std::max(speed, 0.0f);
  const Vec2 in = unit(path.At(s + preview, k) - path.At(s + preview - 1.0f, k));
  const Vec2 out = unit(path.At(s + preview + 1.0f, k) - path.At(s + preview, k));
  const float bend = std::atan2(TurnCross(in, out), glm::dot(in, out));  // radians per m
  const float heading = std::atan2(TurnCross(forward, here), glm::dot(forward, here));
  const float cross = glm::dot(on - front, RightOf(forward));  // m, + when the line is right
  const float angle = std::atan(t.wheelbase * bend) + heading +
                      std::atan(t.lineGain * cross / (1.0f + std::abs(speed)));
  return std::clamp(angle * kRad2Deg / t.maxSteer, -1.0f, 1.0f);
}

TrafficDrive SpeedControl(float target, float speed, const DriverTuning& t) {
  TrafficDrive d;
  if (target < 0.2f && std::abs(speed) < 0.6f) {
    d.handbrakeInput = 1.0f;  // standing: hold it there
    return d;
  }
  const float want = std::clamp(t.speedGain * (target - speed), -2.0f * t.comfortBraking, 2.5f);
  if (want >= 0.0f || speed < 0.0f) {
    // A little throttle more than asked holds against the rolling drag.
    d.accelerationInput = std::clamp((want + 0.3f) / t.motorAcceleration, 0.0f, 1.0f);
  } else if (speed > 0.5f) {
    d.accelerationInput = std::clamp(want / t.brakeDeceleration, -2.0f, 0.0f);
  } else {
    d.handbrakeInput = 1.0f;  // a brake input this slow would drive it backwards
  }
  return d;
}

float DistanceTo(const TrafficBody& body, Vec2 p) {
  const float reach = std::max(0.0f, body.halfLength - body.radius);
  const float along = std::clamp(glm::dot(p - body.position, body.forward), -reach, reach);
  return glm::distance(p, body.position + body.forward * along) - body.radius;
}

float GapAlongPath(const TrafficPath& path, int index, float s, const TrafficBody& body,
                   float halfWidth, float range) {
  const std::vector<PathPoint>& points = path.points();
  constexpr float kNone = 1e9f;
  if (points.empty()) return kNone;
  // A quick test first: the body is nowhere near the stretch looked along.
  if (glm::distance(body.position, points[size_t(index)].p) > range + body.halfLength + 2.0f)
    return kNone;
  int k = index;
  for (int guard = 0; guard < int(points.size()); ++guard, k = path.Next(k)) {
    const float d = path.Ahead(s, points[k].s);
    if (k != index && d > range) break;
    if (k == index && d > 1.0f) continue;  // the point behind the car
    if (DistanceTo(body, points[k].p) < halfWidth) return d;
  }
  return kNone;
}

void CrossingBook::Reset(int nodes, Compatible compatible, const void* context) {
  entries_.assign(size_t(std::max(0, nodes)), Entry{});
  compatible_ = compatible;
  context_ = context;
}

bool CrossingBook::Ask(int node, int car, int laneIn, int laneOut, double now, bool room) {
  Entry& e = entries_.at(node);
  if (e.waiting >= 0 && e.waiting != car && now - e.waitingAsked > 1.0) e.waiting = -1;
  bool clear = room && (e.waiting < 0 || e.waiting == car) && e.count < kMaxHolders;
  for (int i = 0; i < e.count && clear; ++i) {
    const Holder& h = e.holders[i];
    if (h.car == car) return true;
    clear = h.laneIn == laneIn ||
            (compatible_ && compatible_(context_, h.laneIn, h.laneOut, laneIn, laneOut));
  }
  if (clear) {
    e.holders[e.count++] = {car, laneIn, laneOut};
    if (e.waiting == car) e.waiting = -1;
    return true;
  }
  if (e.waiting < 0) e.waiting = car;
  if (e.waiting == car) e.waitingAsked = now;
  return false;
}

void CrossingBook::Leave(int node, int car) {
  Entry& e = entries_.at(node);
  for (int i = 0; i < e.count; ++i)
    if (e.holders[i].car == car) {
      e.holders[i] = e.holders[--e.count];
      break;
    }
  if (e.waiting == car) e.waiting = -1;
}

bool RingClear(Vec2 centre, float islandRadius, float outerRadius, float entryAngle,
               const TrafficBody* bodies, int count, int self, float clearBehind, float clearAt) {
  const float ring = 0.5f * (islandRadius + outerRadius);
  for (int i = 0; i < count; ++i) {
    const TrafficBody& b = bodies[i];
    if (b.car == self && self >= 0) continue;
    const Vec2 v = b.position - centre;
    const float r = glm::length(v);
    if (r < islandRadius - 1.0f || r > outerRadius - 0.5f) continue;
    // Going round anticlockwise: the angle grows towards the entry.
    float behind = entryAngle - std::atan2(v.y, v.x);
    behind = std::fmod(behind, 2.0f * kPi);
    if (behind < 0.0f) behind += 2.0f * kPi;
    const float arcBehind = behind * ring;
    const float arcAfter = (2.0f * kPi - behind) * ring;
    if (arcBehind < clearBehind || arcAfter < clearAt || arcBehind < clearAt) return false;
  }
  return true;
}

}  // namespace rs
