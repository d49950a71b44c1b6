#include "platform/traffic/path.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/traffic/lanes.h"

namespace rs {

namespace {

float Cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}

Vec2 Unit(Vec2 v) {
  const float l = glm::length(v);
  return l > 1e-6f ? v / l : Vec2(0.0f, 1.0f);
}

constexpr float kArcStep = 0.15f;  // radians at most between points on an arc

}  // namespace

void TrafficPath::Build(const LaneNetwork& network, const std::vector<int>& loop,
                        const PathTuning& tuning) {
  points_.clear();
  spans_.clear();
  corners_.clear();
  lanes_ = loop;
  length_ = 0.0f;
  const int n = int(loop.size());
  if (n < 2) return;
  const RoadGraph& graph = network.graph();
  auto laneAt = [&](int i) -> const LaneNetwork::Lane& {
    return network.lane(loop[size_t((i % n + n) % n)]);
  };

  // Where each lane's line meets the next one's, at the node between them.
  for (int i = 0; i < n; ++i) {
    const LaneNetwork::Lane& in = laneAt(i);
    const LaneNetwork::Lane& out = laneAt(i + 1);
    Corner c;
    c.at = 0.5f * (in.b + out.a);
    const float d = Cross(in.dir, out.dir);
    if (std::abs(d) > 0.02f) {
      const float t = Cross(out.a - in.a, out.dir) / d;
      const Vec2 meet = in.a + in.dir * t;
      if (glm::distance(meet, in.b) < 15.0f) c.at = meet;
    }
    corners_.push_back(c);
  }
  // A right turn from street to street swings out a little first, as a driver does round a
  // tight kerb: the corner moves out along its bisector so both lines shift by rightTurnOut.
  for (int i = 0; i < n; ++i) {
    if (laneAt(i).ring >= 0 || laneAt(i + 1).ring >= 0) continue;
    Corner& c = corners_[i];
    const Vec2 uIn = laneAt(i).dir, uOut = laneAt(i + 1).dir;
    const float turn = std::atan2(TurnCross(uIn, uOut), glm::dot(uIn, uOut));
    if (turn < 30.0f * kDeg2Rad) continue;
    c.at += Unit(uIn - uOut) * (tuning.rightTurnOut / std::cos(0.5f * turn));
  }
  // Each corner's arc, as large as asked but never taking more than half of either side.
  for (int i = 0; i < n; ++i) {
    Corner& c = corners_[i];
    const Vec2 prev = corners_[(i + n - 1) % n].at, next = corners_[(i + 1) % n].at;
    const Vec2 uIn = Unit(c.at - prev), uOut = Unit(next - c.at);
    const float turn = std::atan2(TurnCross(uIn, uOut), glm::dot(uIn, uOut));  // + right
    if (std::abs(turn) < 2.0f * kDeg2Rad) continue;
    const bool ring = laneAt(i).ring >= 0 && laneAt(i + 1).ring >= 0;
    const float want =
        ring ? tuning.ringRadius : (turn > 0.0f ? tuning.rightTurnRadius : tuning.leftTurnRadius);
    const float half = std::tan(0.5f * std::abs(turn));
    c.tangent =
        std::min({want * half, 0.5f * glm::distance(prev, c.at), 0.5f * glm::distance(c.at, next)});
    c.radius = c.tangent / half;
  }

  // Lane i runs from corner i - 1 to corner i; the round starts where lane 0's straight does.
  auto add = [&](Vec2 p, float limit) {
    if (!points_.empty()) length_ += glm::distance(points_.back().p, p);
    points_.push_back({p, length_, limit});
  };
  for (int i = 0; i < n; ++i) {
    const Corner& from = corners_[(i + n - 1) % n];
    Corner& to = corners_[i];
    const Vec2 u = Unit(to.at - from.at);
    const Vec2 a = from.at + u * from.tangent, b = to.at - u * to.tangent;
    const float len = glm::distance(a, b);
    const int steps = std::max(1, int(std::ceil(len / tuning.spacing)));
    for (int k = 0; k < steps; ++k) add(a + (b - a) * (float(k) / steps), tuning.cruise);
    const Vec2 next = corners_[(i + 1) % n].at;
    const Vec2 uOut = Unit(next - to.at);
    if (to.radius <= 0.0f) {
      to.point = int(points_.size());
      continue;
    }
    const float turn = std::atan2(TurnCross(u, uOut), glm::dot(u, uOut));
    const float side = turn > 0.0f ? 1.0f : -1.0f;
    const Vec2 centre = b + RightOf(u) * (side * to.radius);
    const float limit = std::min(tuning.cruise, std::sqrt(tuning.lateral * to.radius));
    const int arcSteps = std::max(2, int(std::ceil(std::abs(turn) / kArcStep)));
    const Vec2 r0 = b - centre;
    for (int k = 0; k < arcSteps; ++k) {
      // Turning right is clockwise seen from above: a negative angle in (x, z).
      const float angle = -turn * float(k) / arcSteps;
      const float cs = std::cos(angle), sn = std::sin(angle);
      add(centre + Vec2(r0.x * cs - r0.y * sn, r0.x * sn + r0.y * cs), limit);
      if (k == arcSteps / 2) to.point = int(points_.size()) - 1;
    }
  }
  if (points_.size() < 2) return;
  length_ += glm::distance(points_.back().p, points_.front().p);
  const int count = int(points_.size());

  // Where the round must mind others, and how slowly it takes a crossing.
  auto walk = [&](int from, int step, auto&& inside) {
    int k = from;
    for (int guard = 0; guard < count; ++guard) {
      const int j = (k + step + count) % count;
      if (!inside(points_[j].p)) break;
      k = j;
    }
    return k;
  };
  for (int i = 0; i < n; ++i) {
    const LaneNetwork::Lane& in = laneAt(i);
    const LaneNetwork::Lane& out = laneAt(i + 1);
    const int node = in.to;
    const Vec2 at(graph.node(node).x, graph.node(node).z);
    const int mid = std::min(corners_[i].point, count - 1);
    PathSpan span;
    span.laneIn = loop[size_t(i)];
    span.laneOut = loop[size_t((i + 1) % n)];
    if (network.crossing(node)) {
      float widest = 0.0f;
      for (int e : graph.edgesAt(node)) widest = std::max(widest, network.widthOf(e));
      const float box = 0.5f * widest + 0.5f;
      auto inBox = [&](Vec2 p) { return glm::distance(p, at) <= box; };
      const int first = walk(mid, -1, inBox), last = walk(mid, +1, inBox);
      span.kind = PathSpan::Kind::Crossing;
      span.id = node;
      span.entry = points_[first].s;
      span.exit = span.entry + Ahead(points_[first].s, points_[last].s);
      // Slow in the box and for the last stretch before it, slow enough to stop at its edge
      // when the crossing is taken.
      for (int k = walk(first, -1, [&](Vec2 p) { return glm::distance(p, at) <= box + 14.0f; });;
           k = Next(k)) {
        points_[k].limit = std::min(points_[k].limit, tuning.crossingSpeed);
        if (k == last) break;
      }
      spans_.push_back(span);
    } else if (out.ring >= 0 && in.ring < 0) {
      const TrafficRoads::Ring& r = network.roads().rings.at(out.ring);
      auto onRing = [&](Vec2 p) { return glm::distance(p, r.center) < r.outerRadius + 0.5f; };
      int first = mid;
      while (onRing(points_[first].p) && first != Next(mid)) first = (first + count - 1) % count;
      first = Next(first);
      span.kind = PathSpan::Kind::Yield;
      span.id = out.ring;
      span.entry = points_[first].s;
      span.exit = span.entry + Ahead(points_[first].s, points_[mid].s);
      span.ringAngle = std::atan2(at.y - r.center.y, at.x - r.center.x);
      spans_.push_back(span);
    }
  }
  std::sort(spans_.begin(), spans_.end(),
            [](const PathSpan& a, const PathSpan& b) { return a.entry < b.entry; });
}

void TrafficPath::Reserve(int points, int lanes) {
  points_.reserve(size_t(points));
  spans_.reserve(size_t(lanes));
  lanes_.reserve(size_t(lanes));
  corners_.reserve(size_t(lanes));
}

float TrafficPath::Wrap(float s) const {
  if (length_ <= 0.0f) return 0.0f;
  s = std::fmod(s, length_);
  return s < 0.0f ? s + length_ : s;
}

Vec2 TrafficPath::At(float s, int& hint) const {
  const int count = int(points_.size());
  if (count == 0) return Vec2(0.0f);
  s = Wrap(s);
  int k = std::clamp(hint, 0, count - 1);
  // s may have come round past the round's end, or back before its start.
  if (points_[k].s > s + 0.5f * length_) k = 0;
  if (s > points_[k].s + 0.5f * length_) k = count - 1;
  while (k > 0 && points_[k].s > s) --k;
  for (int guard = 0; guard < count; ++guard) {
    const int j = k + 1;
    const float end = j < count ? points_[j].s : length_;
    if (s < end || j >= count) break;
    k = j;
  }
  hint = k;
  const int j = Next(k);
  const float start = points_[k].s, end = k + 1 < count ? points_[k + 1].s : length_;
  const float t = end > start ? (s - start) / (end - start) : 0.0f;
  return points_[k].p + (points_[j].p - points_[k].p) * std::clamp(t, 0.0f, 1.0f);
}

int TrafficPath::Nearest(Vec2 p, int hint, int back, int ahead) const {
  const int count = int(points_.size());
  if (count == 0) return 0;
  int best = std::clamp(hint, 0, count - 1);
  float bestSq = std::numeric_limits<float>::infinity();
  for (int d = -back; d <= ahead; ++d) {
    const int k = ((hint + d) % count + count) % count;
    const Vec2 v = points_[k].p - p;
    const float sq = glm::dot(v, v);
    if (sq < bestSq) bestSq = sq, best = k;
  }
  return best;
}

int TrafficPath::Nearest(Vec2 p) const {
  const int count = int(points_.size());
  return Nearest(p, 0, 0, count - 1);
}

float TrafficPath::Project(Vec2 p, int index) const {
  const int count = int(points_.size());
  if (count < 2) return 0.0f;
  // The foot on the segment after the point, or else on the one before it.
  const int k = std::clamp(index, 0, count - 1), j = Next(k);
  const Vec2 a = points_[k].p, ab = points_[j].p - a;
  const float lenSq = glm::dot(ab, ab);
  const float t = lenSq > 0.0f ? glm::dot(p - a, ab) / lenSq : 0.0f;
  if (t >= 0.0f || count < 3)
    return Wrap(points_[k].s + std::clamp(t, 0.0f, 1.0f) * std::sqrt(lenSq));
  const int h = (k + count - 1) % count;
  const Vec2 b = points_[h].p, bk = a - b;
  const float bkSq = glm::dot(bk, bk);
  const float u = bkSq > 0.0f ? std::clamp(glm::dot(p - b, bk) / bkSq, 0.0f, 1.0f) : 1.0f;
  return Wrap(points_[h].s + u * std::sqrt(bkSq));
}

}  // namespace rs
