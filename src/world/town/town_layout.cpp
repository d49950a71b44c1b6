#include "world/town/town.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace rs {

namespace {

// ---- the fixed street plan ----

// North-south streets (constant x) and east-west streets (constant z), centre lines.
constexpr float kStreetX[] = {-480, -360, -240, -120, 0, 120, 240, 360, 480, 600, 720};
constexpr float kStreetZ[] = {-270, -180, -90, 0, 90, 180, 270};
constexpr float kStreetWidth = 10.0f;  // m
constexpr float kAvenueWidth = 16.0f;  // m, the long straight along z = 0
constexpr float kNodeSpacing = 30.0f;  // m, at most, between graph nodes along a street

// The hill: a flat top holding the garage, falling smoothly to the plain.
constexpr float kHillTopRadius = 35.0f;    // m, flat
constexpr float kHillFootRadius = 190.0f;  // m, where it meets the plain
// The skate bowl: a flat bottom, a curved wall up to a deck, a gentle outer slope.
constexpr float kBowlBottom = 5.0f, kBowlWall = 11.0f, kBowlDeck = 13.0f, kBowlFoot = 17.0f;
constexpr float kBowlHeight = 2.0f;

constexpr float kRingRadius = 13.0f;  // m, the centre line of a roundabout's ring road

float StreetWidthZ(float z) {
  return z == 0.0f ? kAvenueWidth : kStreetWidth;
}

// Deterministic across platforms (std distributions are not): a small xorshift.
class LayoutRandom {
 public:
  explicit LayoutRandom(uint64_t seed) : s_(seed ? seed : 0x9e3779b97f4a7c15ull) {}
  uint64_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return s_;
  }
  float Value() { return float(Next() >> 40) / float(1ull << 24); }  // [0, 1)
  float Range(float a, float b) { return a + (b - a) * Value(); }
  int Range(int a, int b) { return a + int(Next() % uint64_t(b - a + 1)); }

 private:
  uint64_t s_;
};

// The rectangle a less b, as up to four rectangles.
void Subtract(const TownRect& a, const TownRect& b, std::vector<TownRect>& out) {
  if (!a.Overlaps(b)) {
    out.push_back(a);
    return;
  }
  TownRect rest = a;
  if (b.min.x > rest.min.x) {
    out.push_back({rest.min, {b.min.x, rest.max.y}});
    rest.min.x = b.min.x;
  }
  if (b.max.x < rest.max.x) {
    out.push_back({{b.max.x, rest.min.y}, rest.max});
    rest.max.x = b.max.x;
  }
  if (b.min.y > rest.min.y) {
    out.push_back({rest.min, {rest.max.x, b.min.y}});
    rest.min.y = b.min.y;
  }
  if (b.max.y < rest.max.y) out.push_back({{rest.min.x, b.max.y}, rest.max});
}

// Builds the road graph with one node per junction (shared between streets) and nodes every
// kNodeSpacing along each street; roundabout centres become rings of eight nodes.
class GraphBuilder {
 public:
  GraphBuilder(TownLayout& town) : town_(town), graph_(*town.graph) {}

  int Node(Vec2 p) {
    auto key = std::make_pair(std::lround(p.x * 10.0f), std::lround(p.y * 10.0f));
    auto it = nodes_.find(key);
    if (it != nodes_.end()) return it->second;
    int n = graph_.AddNode(Vec3(p.x, town_.GroundHeight(p.x, p.y), p.y));
    nodes_[key] = n;
    return n;
  }

  const Roundabout* RoundaboutAt(Vec2 p) const {
    for (const Roundabout& r : town_.roundabouts)
      if (glm::distance(r.center, p) < 0.5f) return &r;
    return nullptr;
  }

  // The ring node of the roundabout at c that faces direction d (a multiple of 45 degrees).
  int RingNode(Vec2 c, Vec2 d) {
    float angle = std::atan2(d.y, d.x);
    int k = int(std::lround(angle / (kPi / 4.0f)));
    k = ((k % 8) + 8) % 8;
    return ring_.at(std::make_pair(std::lround(c.x), std::lround(c.y)))[k];
  }

  void AddRings() {
    for (const Roundabout& r : town_.roundabouts) {
      std::vector<int> ring;
      for (int k = 0; k < 8; ++k) {
        float a = k * kPi / 4.0f;
        ring.push_back(Node(r.center + kRingRadius * Vec2(std::cos(a), std::sin(a))));
      }
      for (int k = 0; k < 8; ++k) graph_.AddEdge(ring[k], ring[(k + 1) % 8]);
      ring_[std::make_pair(std::lround(r.center.x), std::lround(r.center.y))] = ring;
    }
  }

  // A street through the given junction points, in order.
  void Street(const std::vector<Vec2>& points, float width) {
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      Vec2 a = points[i], b = points[i + 1];
      town_.roads.push_back({Vec3(a.x, town_.GroundHeight(a.x, a.y), a.y),
                             Vec3(b.x, town_.GroundHeight(b.x, b.y), b.y), width});
      float len = glm::distance(a, b);
      int n = std::max(1, int(std::ceil(len / kNodeSpacing - 1e-3f)));
      Vec2 dir = (b - a) / len;
      int prev = RoundaboutAt(a) ? RingNode(a, dir) : Node(a);
      for (int k = 1; k <= n; ++k) {
        int cur = k == n ? (RoundaboutAt(b) ? RingNode(b, -dir) : Node(b))
                         : Node(a + (b - a) * (float(k) / n));
        graph_.AddEdge(prev, cur);
        prev = cur;
      }
    }
  }

 private:
  TownLayout& town_;
  RoadGraph& graph_;
  std::map<std::pair<long, long>, int> nodes_;
  std::map<std::pair<long, long>, std::vector<int>> ring_;
};

// Drops buildings into a block's lots, avoiding its cuts and the keep-out rectangles.
void FillBlock(TownLayout& town, int blockIndex, LayoutRandom& rng,
               const std::vector<TownRect>& keepOut) {
  const TownBlock& block = town.blocks[blockIndex];
  constexpr float kPavement = 3.0f;  // m between the kerb and the building line
  TownRect inner{block.rect.min + Vec2(kPavement), block.rect.max - Vec2(kPavement)};
  Vec2 size = inner.max - inner.min;
  bool alongX = size.x >= size.y;
  int cols = std::max(1, int(std::lround((alongX ? size.x : size.y) / 26.0f)));
  int rows = 2;
  // Taller towers in the middle of town, low houses towards the edges.
  Vec2 mid = (block.rect.min + block.rect.max) * 0.5f;
  float downtown =
      std::clamp(1.0f - glm::length(Vec2(mid.x - 180.0f, mid.y * 1.8f)) / 420.0f, 0.0f, 1.0f);
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < rows; ++r) {
      if (rng.Value() < 0.12f) continue;  // an empty lot: a car park, a yard
      float u0 = float(c) / cols, u1 = float(c + 1) / cols;
      float v0 = float(r) / rows, v1 = float(r + 1) / rows;
      Vec2 lo = alongX ? Vec2(inner.min.x + size.x * u0, inner.min.y + size.y * v0)
                       : Vec2(inner.min.x + size.x * v0, inner.min.y + size.y * u0);
      Vec2 hi = alongX ? Vec2(inner.min.x + size.x * u1, inner.min.y + size.y * v1)
                       : Vec2(inner.min.x + size.x * v1, inner.min.y + size.y * u1);
      // Set back from the lot's edges by a little, the outer faces close to the pavement.
      float gap = rng.Range(1.0f, 3.0f);
      TownRect lot{lo + Vec2(gap * 0.5f), hi - Vec2(gap * 0.5f)};
      bool blocked = false;
      for (const TownRect& cut : block.cuts)
        if (lot.Overlaps({cut.min - Vec2(2.0f), cut.max + Vec2(2.0f)})) blocked = true;
      for (const TownRect& k : keepOut)
        if (lot.Overlaps(k)) blocked = true;
      if (blocked) continue;
      float t = rng.Value();
      float height = 6.0f + t * t * (18.0f + 42.0f * downtown);
      Vec2 c2 = (lot.min + lot.max) * 0.5f, s2 = lot.max - lot.min;
      town.buildings.push_back({Vec3(c2.x, kKerbHeight + height * 0.5f, c2.y),
                                Vec3(s2.x, height, s2.y), 0.0f, rng.Range(0, 7), blockIndex});
    }
}

void AddBox(TownLayout& town, Vec3 min, Vec3 max, int colour, int block) {
  town.buildings.push_back({(min + max) * 0.5f, max - min, 0.0f, colour, block});
}

}  // namespace

std::vector<TownRect> TownBlock::SlabRects() const {
  std::vector<TownRect> rects{rect};
  for (const TownRect& cut : cuts) {
    std::vector<TownRect> next;
    for (const TownRect& r : rects) Subtract(r, cut, next);
    rects.swap(next);
  }
  return rects;
}

float TownLayout::GroundHeight(float x, float z) const {
  float h = 0.0f;
  float r = glm::distance(Vec2(x, z), Vec2(town::kGarageSpot.x, town::kGarageSpot.z));
  if (r <= kHillTopRadius)
    h = town::kGarageSpot.y;
  else if (r < kHillFootRadius)
    h = town::kGarageSpot.y * 0.5f *
        (1.0f + std::cos(kPi * (r - kHillTopRadius) / (kHillFootRadius - kHillTopRadius)));
  float b = glm::distance(Vec2(x, z), Vec2(bowlCenter.x, bowlCenter.z));
  if (b < kBowlFoot && b > kBowlBottom) {
    if (b <= kBowlWall) {
      float s = (b - kBowlBottom) / (kBowlWall - kBowlBottom);
      h += kBowlHeight * s * s;
    } else if (b <= kBowlDeck) {
      h += kBowlHeight;
    } else {
      h += kBowlHeight * (kBowlFoot - b) / (kBowlFoot - kBowlDeck);
    }
  }
  return h;
}

bool TownLayout::InsideBuilding(Vec3 p) const {
  for (const TownBox& b : buildings) {
    Vec3 d = p - b.center;
    if (b.yaw != 0.0f) d = glm::inverse(AngleAxis(b.yaw, kUp)) * d;
    Vec3 h = b.size * 0.5f;
    if (std::abs(d.x) <= h.x && std::abs(d.y) <= h.y && std::abs(d.z) <= h.z) return true;
  }
  return false;
}

TownLayout BuildTownLayout(uint64_t seed) {
  TownLayout town;
  town.seed = seed;
  town.worldMin = Vec2(-900.0f, -320.0f);
  town.worldMax = Vec2(780.0f, 320.0f);
  {
    // Thick enough that a fast bike meets it within a physics step, high enough that no
    // jump clears it.
    const float t = 2.0f, h = 3.0f;
    const Vec2 lo = town.worldMin, hi = town.worldMax, mid = (lo + hi) * 0.5f, span = hi - lo;
    for (float z : {lo.y + t * 0.5f, hi.y - t * 0.5f})
      town.edgeWalls.push_back({Vec3(mid.x, h * 0.5f, z), Vec3(span.x, h, t), 0.0f, 10});
    for (float x : {lo.x + t * 0.5f, hi.x - t * 0.5f})
      town.edgeWalls.push_back({Vec3(x, h * 0.5f, mid.y), Vec3(t, h, span.y - 2.0f * t), 0.0f, 10});
  }
  town.graph = std::make_shared<RoadGraph>();
  town.bowlCenter = Vec3(-430.0f, 0.0f, 135.0f);
  LayoutRandom rng(seed);

  town.roundabouts = {{{240.0f, 180.0f}}, {{-120.0f, -180.0f}}, {{480.0f, -90.0f}}};

  // ---- streets and the graph ----
  GraphBuilder g(town);
  g.AddRings();
  const float xMin = kStreetX[0];
  const Vec2 hillJunction(xMin, town::kGarageSpot.z);
  const Vec2 workshopJunction(120.0f, town::kWorkshopSpot.z);
  for (float x : kStreetX) {
    std::vector<Vec2> pts;
    for (float z : kStreetZ) {
      pts.emplace_back(x, z);
      if (x == xMin && z == -90.0f) pts.push_back(hillJunction);
      if (x == 120.0f && z == 90.0f) pts.push_back(workshopJunction);
    }
    if (x == -240.0f) {
      // The park takes the block pair either side of x = -240 between z = 90 and 180.
      g.Street({pts.begin(), pts.begin() + 5}, kStreetWidth);
      g.Street({pts.begin() + 5, pts.end()}, kStreetWidth);
    } else {
      g.Street(pts, kStreetWidth);
    }
  }
  for (float z : kStreetZ) {
    std::vector<Vec2> pts;
    for (float x : kStreetX) pts.emplace_back(x, z);
    g.Street(pts, StreetWidthZ(z));
  }
  // The road up the hill, in short steps so it follows the slope, ending at the garage.
  {
    std::vector<Vec2> pts;
    for (float x = xMin; x > town::kGarageSpot.x + 5.0f; x -= 10.0f)
      pts.emplace_back(x, hillJunction.y);
    pts.emplace_back(town::kGarageSpot.x, town::kGarageSpot.z);
    g.Street(pts, kStreetWidth);
  }
  // The workshop's drive, from the street to its open front.
  const float workshopFront = 108.0f;  // x of the open east side
  g.Street({workshopJunction, Vec2(workshopFront + 3.0f, workshopJunction.y)}, 8.0f);

  // ---- blocks ----
  const TownRect park{{-355.0f, 95.0f}, {-125.0f, 175.0f}};
  const TownRect yard{{-475.0f, 95.0f}, {-365.0f, 175.0f}};
  const TownRect plaza{{5.0f, -85.0f}, {115.0f, -8.0f}};
  const TownRect workshopFloor{{80.0f, 115.0f}, {115.0f, 138.0f}};
  std::vector<int> fillable;
  for (size_t i = 0; i + 1 < std::size(kStreetX); ++i)
    for (size_t j = 0; j + 1 < std::size(kStreetZ); ++j) {
      TownBlock b;
      b.rect.min =
          Vec2(kStreetX[i] + kStreetWidth * 0.5f, kStreetZ[j] + StreetWidthZ(kStreetZ[j]) * 0.5f);
      b.rect.max = Vec2(kStreetX[i + 1] - kStreetWidth * 0.5f,
                        kStreetZ[j + 1] - StreetWidthZ(kStreetZ[j + 1]) * 0.5f);
      Vec2 mid = (b.rect.min + b.rect.max) * 0.5f;
      if (park.Contains(mid)) {
        if (kStreetX[i] != -360.0f) continue;  // the park is one block, made once
        b.rect = park;
        b.kind = TownBlock::Kind::Park;
      } else if (yard.Contains(mid)) {
        b.kind = TownBlock::Kind::SkateYard;
      } else if (plaza.Contains(mid)) {
        b.kind = TownBlock::Kind::Plaza;
      } else if (b.rect.Contains(Vec2(town::kWorkshopSpot.x, town::kWorkshopSpot.z))) {
        b.kind = TownBlock::Kind::Workshop;
        b.cuts.push_back(workshopFloor);
      }
      for (const Roundabout& r : town.roundabouts) {
        constexpr float kClear = 19.0f;  // m from the centre, past the ring's outer kerb
        TownRect corner{r.center - Vec2(kClear), r.center + Vec2(kClear)};
        if (b.rect.Overlaps(corner)) b.cuts.push_back(corner);
      }
      town.blocks.push_back(b);
      int index = int(town.blocks.size()) - 1;
      if (b.kind == TownBlock::Kind::Buildings || b.kind == TownBlock::Kind::Workshop)
        fillable.push_back(index);
    }

  auto blockOf = [&](TownBlock::Kind kind) {
    for (size_t i = 0; i < town.blocks.size(); ++i)
      if (town.blocks[i].kind == kind) return int(i);
    return -1;
  };

  // ---- the workshop: three walls and a roof, open to the east ----
  {
    int wb = blockOf(TownBlock::Kind::Workshop);
    constexpr float kWall = 0.4f, kHeight = 6.0f;
    const float x0 = workshopFloor.min.x, x1 = workshopFront;
    const float z0 = workshopFloor.min.y, z1 = workshopFloor.max.y;
    AddBox(town, {x0 - kWall, 0, z0 - kWall}, {x0, kHeight, z1 + kWall}, 8, wb);
    AddBox(town, {x0, 0, z0 - kWall}, {x1, kHeight, z0}, 8, wb);
    AddBox(town, {x0, 0, z1}, {x1, kHeight, z1 + kWall}, 8, wb);
    AddBox(town, {x0 - kWall, kHeight, z0 - kWall}, {x1 + 0.5f, kHeight + 0.3f, z1 + kWall}, 9, wb);
  }
  // ---- the garage on the hill: the same, open to the east, the spot in front of it ----
  {
    constexpr float kWall = 0.4f, kHeight = 5.0f;
    const float y = town::kGarageSpot.y;
    const float x0 = -712.0f, x1 = -696.0f, z0 = town::kGarageSpot.z - 12.0f,
                z1 = town::kGarageSpot.z + 12.0f;
    AddBox(town, {x0 - kWall, y, z0 - kWall}, {x0, y + kHeight, z1 + kWall}, 8, -1);
    AddBox(town, {x0, y, z0 - kWall}, {x1, y + kHeight, z0}, 8, -1);
    AddBox(town, {x0, y, z1}, {x1, y + kHeight, z1 + kWall}, 8, -1);
    AddBox(town, {x0 - kWall, y + kHeight, z0 - kWall}, {x1 + 1.0f, y + kHeight + 0.3f, z1 + kWall},
           9, -1);
  }

  // ---- the skate yard: a fence with a gated gap on the street side ----
  {
    int yb = blockOf(TownBlock::Kind::SkateYard);
    constexpr float kFence = 0.2f, kHeight = 1.5f;
    const float gapZ0 = 130.0f, gapZ1 = 140.0f;
    const TownRect& r = yard;
    AddBox(town, {r.min.x, 0, r.min.y}, {r.max.x, kHeight, r.min.y + kFence}, 10, yb);
    AddBox(town, {r.min.x, 0, r.max.y - kFence}, {r.max.x, kHeight, r.max.y}, 10, yb);
    AddBox(town, {r.min.x, 0, r.min.y}, {r.min.x + kFence, kHeight, r.max.y}, 10, yb);
    AddBox(town, {r.max.x - kFence, 0, r.min.y}, {r.max.x, kHeight, gapZ0}, 10, yb);
    AddBox(town, {r.max.x - kFence, 0, gapZ1}, {r.max.x, kHeight, r.max.y}, 10, yb);
    // The gate slides along the fence's street side, its parent's -z running south.
    town.gate.parentPosition =
        Vec3(r.max.x, 0.0f, 0.5f * (gapZ0 + gapZ1) - (town::kGateOpenLocalZ + 10.0f));
    town.gate.parentYaw = 0.0f;
    town.gate.closedLocal = Vec3(0.5f, 0.0f, town::kGateOpenLocalZ + 10.0f);
    town.gate.size = Vec3(0.15f, 1.8f, gapZ1 - gapZ0);
    town.ramps = {{{-395.0f, 0.0f, 108.0f}, 0.0f, {4.0f, 1.2f, 6.0f}},
                  {{-395.0f, 0.0f, 162.0f}, 180.0f, {4.0f, 1.2f, 6.0f}},
                  {{-462.0f, 0.0f, 112.0f}, 90.0f, {5.0f, 0.8f, 5.0f}}};
    town.looseObjects = {{-405.0f, 0.0f, 122.0f},
                         {-407.0f, 0.0f, 125.0f},
                         {-403.0f, 0.0f, 126.0f},
                         {-455.0f, 0.0f, 165.0f},
                         {-385.0f, 0.0f, 150.0f}};
  }

  // ---- buildings on the ordinary blocks ----
  for (int b : fillable)
    FillBlock(town, b, rng,
              {{workshopFloor.min - Vec2(3.0f), workshopFloor.max + Vec2(3.0f, 3.0f)}});

  // ---- park, plaza, props ----
  const TownBlock& parkBlock = town.blocks[blockOf(TownBlock::Kind::Park)];
  town.loudspeaker = Vec3(45.0f, kKerbHeight, -45.0f);
  town.ball = Vec3(-300.0f, kKerbHeight + 0.11f, 150.0f);
  for (int i = 0; i < 48; ++i) {
    Vec2 p(rng.Range(parkBlock.rect.min.x + 4.0f, parkBlock.rect.max.x - 4.0f),
           rng.Range(parkBlock.rect.min.y + 4.0f, parkBlock.rect.max.y - 4.0f));
    if (glm::distance(p, Vec2(town.ball.x, town.ball.z)) < 15.0f) continue;
    if (std::abs(p.y - 135.0f) < 3.0f) continue;  // the path through the middle
    town.trees.emplace_back(p.x, kKerbHeight, p.y);
  }
  for (int i = 0; i < 10; ++i) {
    Vec2 p(rng.Range(plaza.min.x + 6.0f, plaza.max.x - 6.0f),
           rng.Range(plaza.min.y + 6.0f, plaza.max.y - 6.0f));
    if (glm::distance(p, Vec2(town.loudspeaker.x, town.loudspeaker.z)) < 8.0f) continue;
    town.trees.emplace_back(p.x, kKerbHeight, p.y);
  }
  // Trees on the hill's slopes, clear of its road and its top.
  for (int i = 0; i < 90; ++i) {
    float a = rng.Range(0.0f, 2.0f * kPi), r = rng.Range(kHillTopRadius + 8.0f, kHillFootRadius);
    Vec2 p = Vec2(town::kGarageSpot.x, town::kGarageSpot.z) + r * Vec2(std::cos(a), std::sin(a));
    if (std::abs(p.y - town::kGarageSpot.z) < 9.0f && p.x > town::kGarageSpot.x) continue;
    if (p.x > xMin - 10.0f || p.x < town.worldMin.x + 5.0f || p.y < town.worldMin.y + 5.0f)
      continue;
    town.trees.emplace_back(p.x, town.GroundHeight(p.x, p.y), p.y);
  }

  // ---- street lights along every street, clear of junctions ----
  for (const RoadPiece& road : town.roads) {
    Vec2 a(road.a.x, road.a.z), b(road.b.x, road.b.z);
    float len = glm::distance(a, b);
    if (len < 20.0f) continue;
    Vec2 dir = (b - a) / len, side(-dir.y, dir.x);
    int k = 0;
    for (float s = 15.0f; s < len - 12.0f; s += 40.0f, ++k) {
      Vec2 p = a + dir * s + side * ((k % 2 ? 1.0f : -1.0f) * (road.width * 0.5f + 1.0f));
      Vec3 foot(p.x, town.GroundHeight(p.x, p.y), p.y);
      bool clear = true;
      for (const Roundabout& r : town.roundabouts)
        if (glm::distance(p, r.center) < r.outerRadius + 3.0f) clear = false;
      if (yard.Contains(p) || workshopFloor.Contains(p)) clear = false;
      for (const TownBlock& blk : town.blocks)
        if (blk.raised() && blk.rect.Contains(p)) {
          bool inCut = false;
          for (const TownRect& c : blk.cuts) inCut = inCut || c.Contains(p);
          if (inCut) clear = false;
          foot.y += kKerbHeight;
          break;
        }
      if (clear && !town.InsideBuilding(foot + Vec3(0, 1, 0))) town.streetLights.push_back(foot);
    }
  }

  // ---- spawn slots: bikes in the south parking lane of the long straight facing east, cars
  // in the north lane facing west ----
  for (int i = 0; i < town::kBikeSpawnSlots; ++i)
    town.bikeSpawns.push_back({Vec3(20.0f + 3.0f * i, 0.3f, -5.5f), Vec3(0.0f, 90.0f, 0.0f)});
  for (int i = 0; i < town::kCarSpawnSlots; ++i)
    town.carSpawns.push_back({Vec3(40.0f + 8.0f * i, 0.6f, 5.5f), Vec3(0.0f, 270.0f, 0.0f)});
  // The trailer in the same lane a few metres ahead of car slot 0, its drawbar the way the
  // cars face: a car pulls out past it and backs onto the hitch. Across the road from the
  // first bikes, which ride over to load.
  town.trailerSpawn = {Vec3(30.0f, 0.5f, 5.5f), Vec3(0.0f, 270.0f, 0.0f)};

  // ---- delivery destinations: in a lane of streets all over town ----
  const Vec2 deliveries[] = {{-420, 266.5f}, {-300, -176.5f}, {-116.5f, 45}, {60, -266.5f},
                             {180, 86.5f},   {243.5f, -135},  {420, 176.5f}, {540, -4},
                             {603.5f, 225},  {660, -176.5f},  {716.5f, 45},  {-483.5f, -225},
                             {-600, -70.7f}, {-3.5f, 135},    {356.5f, 45},  {-180, 93.5f}};
  for (Vec2 d : deliveries) town.deliveries.emplace_back(d.x, town.GroundHeight(d.x, d.y), d.y);
  return town;
}

const TownLayout& Town() {
  static const TownLayout town = BuildTownLayout(kTownSeed);
  return town;
}

}  // namespace rs
