// What dresses the town's streets: the paint on the asphalt (centre dashes, edge lines,
// zebra crossings and stop lines at the junctions), street lights, trees, benches with a bin
// beside them, street-name signs at the corners, the skate ramps and the gate's rails. None of
// it has a collider: it is for the eye, and the rides keep the streets they were written on.

#include <algorithm>
#include <cmath>
#include <map>

#include "world/town/town_mesh_tools.h"
#include "world/town/town_meshes.h"

namespace rs {

namespace {

using namespace town_mesh;

constexpr float kMarkLift = 0.035f;     // m, paint above the asphalt
constexpr float kCrossingBack = 0.5f;   // m from the crossing street's kerb line to the zebra
constexpr float kCrossingDepth = 2.5f;  // m, a zebra's length along the street
constexpr float kLine = 0.15f;          // m, the width of a painted line

uint32_t Hash(float x, float z) {
  uint32_t h = uint32_t(int32_t(std::lround(x * 10.0f))) * 73856093u ^
               uint32_t(int32_t(std::lround(z * 10.0f))) * 19349663u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Points where three or more streets meet, by their rounded (x, z).
std::map<std::pair<long, long>, int> JunctionCounts(const TownLayout& town) {
  std::map<std::pair<long, long>, int> ends;
  for (const RoadPiece& r : town.roads) {
    ++ends[{std::lround(r.a.x), std::lround(r.a.z)}];
    ++ends[{std::lround(r.b.x), std::lround(r.b.z)}];
  }
  return ends;
}

bool NearRoundabout(const TownLayout& town, Vec3 p) {
  for (const Roundabout& r : town.roundabouts)
    if (glm::distance(Vec2(p.x, p.z), r.center) < r.outerRadius + 2.0f) return true;
  return false;
}

// Half the width of the widest street that crosses this one at p, the street running along dir.
float CrossingHalfWidth(const TownLayout& town, Vec3 p, Vec3 dir) {
  float half = 0.0f;
  for (const RoadPiece& r : town.roads) {
    const bool here = glm::distance(r.a, p) < 0.5f || glm::distance(r.b, p) < 0.5f;
    if (!here || std::abs(glm::dot(glm::normalize(r.b - r.a), dir)) > 0.5f) continue;
    half = std::max(half, 0.5f * r.width);
  }
  return half;
}

// The zebra and the stop line where a street meets a junction at `end`, the street running
// away from it along `dir`; `back` is how far from the junction's middle the zebra starts.
void Crossing(Mesh& paint, Vec3 end, Vec3 dir, float width, float back) {
  const Vec3 side(dir.z, 0.0f, -dir.x);  // to the right when facing along dir
  const Vec3 from = end + dir * back;
  for (float o = -width * 0.5f + 0.8f; o <= width * 0.5f - 0.6f; o += 1.1f)
    Strip(paint, from + side * o, from + side * o + dir * kCrossingDepth, 0.55f, kMarkLift);
  // Traffic towards the junction keeps to its right: the stop line spans the half on the far
  // side of the centre from `side`.
  const Vec3 stop = from + dir * (kCrossingDepth + 0.7f);
  Strip(paint, stop - side * (width * 0.5f - 0.3f), stop - side * 0.1f, 0.35f, kMarkLift);
}

void RoadPaint(Mesh& paint, const TownLayout& town) {
  const auto ends = JunctionCounts(town);
  auto isJunction = [&](Vec3 p) {
    auto it = ends.find({std::lround(p.x), std::lround(p.z)});
    return it != ends.end() && it->second >= 3 && !NearRoundabout(town, p);
  };
  for (const RoadPiece& road : town.roads) {
    const float len = glm::distance(road.a, road.b);
    if (len < 40.0f || road.a.y != 0.0f || road.b.y != 0.0f) continue;
    const Vec3 dir = (road.b - road.a) / len;
    const Vec3 side(dir.z, 0.0f, -dir.x);
    const float backA = isJunction(road.a) ? CrossingHalfWidth(town, road.a, dir) : 0.0f;
    const float backB = isJunction(road.b) ? CrossingHalfWidth(town, road.b, dir) : 0.0f;
    if (backA > 0.0f) Crossing(paint, road.a, dir, road.width, backA + kCrossingBack);
    if (backB > 0.0f) Crossing(paint, road.b, -dir, road.width, backB + kCrossingBack);
    // Centre dashes, and a solid line along each edge, clear of the crossings.
    const float clear = kCrossingBack + kCrossingDepth + 2.0f;
    const float e0 = backA > 0.0f ? backA + clear : 2.0f;
    const float e1 = backB > 0.0f ? len - backB - clear : len - 2.0f;
    for (float s = e0 + 2.0f; s + 3.0f < e1; s += 8.0f)
      Strip(paint, road.a + dir * s, road.a + dir * (s + 3.0f), 0.18f, kMarkLift);
    if (e1 <= e0) continue;
    for (float o : {-1.0f, 1.0f}) {
      const Vec3 off = side * (o * (road.width * 0.5f - 0.45f));
      Strip(paint, road.a + off + dir * e0, road.a + off + dir * e1, kLine, kMarkLift);
    }
  }
}

// Which way a thing on the pavement at p faces the nearest street.
float YawToRoad(const TownLayout& town, Vec3 p) {
  const Vec3 q = town.graph->NearestPlace(p).point;
  const Vec3 toRoad = glm::normalize(Vec3(q.x - p.x, 0.0f, q.z - p.z) + Vec3(1e-6f));
  return std::atan2(toRoad.x, toRoad.z) * kRad2Deg;
}

struct Shapes {
  Mesh pole = Mesh::Cylinder(0.09f, 6.0f, 6);
  Mesh arm = Mesh::Box(Vec3(0.08f, 0.08f, 1.2f));
  Mesh head = Mesh::Box(Vec3(0.35f, 0.14f, 0.6f));
  Mesh trunk = Mesh::Cylinder(0.2f, 3.2f, 5);
  Mesh crown = Mesh::Sphere(1.0f, 7, 5);
  Mesh smallCrown = Mesh::Sphere(1.0f, 6, 4);
  Mesh slat = Mesh::Box(Vec3(1.6f, 0.05f, 0.42f));
  Mesh back = Mesh::Box(Vec3(1.6f, 0.32f, 0.05f));
  Mesh leg = Mesh::Box(Vec3(0.06f, 0.42f, 0.4f));
  Mesh bin = Mesh::Cylinder(0.25f, 0.8f, 8);
  Mesh signPole = Mesh::Cylinder(0.04f, 2.8f, 6);
  Mesh plate = Mesh::Box(Vec3(0.9f, 0.24f, 0.03f));
  Mesh plateEdge = Mesh::Box(Vec3(0.94f, 0.28f, 0.02f));
};

// A bench facing along its yaw's forward (the street), with a bin at its side.
void Bench(Mesh& solid, const Shapes& s, Vec3 foot, float yaw) {
  const Mat4 at = Place(foot, yaw);
  auto put = [&](const Mesh& m, Vec3 local, Paint colour) {
    AppendPainted(solid, m, at * glm::translate(Mat4(1.0f), local), colour);
  };
  put(s.slat, {0.0f, 0.45f, 0.0f}, Paint::BenchWood);
  put(s.back, {0.0f, 0.75f, -0.2f}, Paint::BenchWood);
  put(s.leg, {-0.7f, 0.21f, 0.0f}, Paint::Iron);
  put(s.leg, {0.7f, 0.21f, 0.0f}, Paint::Iron);
  put(s.bin, {1.25f, 0.4f, 0.0f}, Paint::Pole);
}

void StreetLights(MeshSet& set, const TownLayout& town, const TownMaterials& mat, const Shapes& s) {
  Mesh& solid = set.Get(mat.solid);
  int k = 0;
  for (Vec3 p : town.streetLights) {
    // The arm reaches over the street.
    const float yaw = YawToRoad(town, p);
    AppendPainted(solid, s.pole, Place(p + Vec3(0, 3.0f, 0)), Paint::Pole);
    AppendPainted(solid, s.arm, Place(p, yaw) * glm::translate(Mat4(1.0f), Vec3(0, 5.95f, 0.6f)),
                  Paint::Pole);
    set.Get(mat.lamp).Append(s.head,
                             Place(p, yaw) * glm::translate(Mat4(1.0f), Vec3(0, 5.85f, 1.1f)));
    // A bench by every third light, a few metres along the pavement, facing the street.
    if (k++ % 3 != 1 || p.y < kKerbHeight - 0.01f) continue;
    const Mat4 frame = Place(p, yaw);
    const Vec3 along = Vec3(frame * Vec4(1.0f, 0.0f, 0.0f, 0.0f));
    const Vec3 back = -Vec3(frame * Vec4(0.0f, 0.0f, 1.0f, 0.0f));
    const Vec3 foot = p + along * 3.0f + back * 0.6f;
    if (!town.InsideBuilding(foot + Vec3(0, 1, 0)) &&
        !town.InsideBuilding(foot + back * 0.6f + Vec3(0, 1, 0)))
      Bench(solid, s, foot, yaw);
  }
}

void Trees(Mesh& solid, const TownLayout& town, const Shapes& s) {
  const Paint leaves[] = {Paint::LeavesDark, Paint::LeavesLight, Paint::LeavesDry};
  for (Vec3 p : town.trees) {
    const uint32_t h = Hash(p.x, p.z);
    const float size = 0.85f + 0.3f * float(h & 255u) / 255.0f;
    const Paint colour = leaves[(h >> 8) % 3];
    const Mat4 grow = glm::scale(Mat4(1.0f), Vec3(size));
    AppendPainted(solid, s.trunk, Place(p) * grow * glm::translate(Mat4(1.0f), Vec3(0, 1.6f, 0)),
                  Paint::Trunk);
    // A crown of two round clumps, the smaller one to a side, a little squashed.
    const float turn = float((h >> 12) % 360u);
    const Mat4 crown = Place(p, turn) * grow;
    AppendPainted(solid, s.crown,
                  crown * glm::translate(Mat4(1.0f), Vec3(0, 4.4f, 0)) *
                      glm::scale(Mat4(1.0f), Vec3(2.3f, 1.9f, 2.3f)),
                  colour);
    AppendPainted(solid, s.smallCrown,
                  crown * glm::translate(Mat4(1.0f), Vec3(1.1f, 3.7f, 0.3f)) *
                      glm::scale(Mat4(1.0f), Vec3(1.5f, 1.3f, 1.5f)),
                  colour);
  }
}

// A street-name sign on one corner of every junction that has a pavement there.
void Signs(Mesh& solid, const TownLayout& town, const Shapes& s) {
  for (const auto& [key, count] : JunctionCounts(town)) {
    if (count < 3) continue;
    const Vec3 j(float(key.first), 0.0f, float(key.second));
    if (NearRoundabout(town, j) || town.GroundHeight(j.x, j.z) != 0.0f) continue;
    const float d = (j.z == 0.0f ? 8.0f : 5.0f) + 1.2f;  // past the avenue's wider kerb
    const Vec3 foot = j + Vec3(6.2f, kKerbHeight, -d);
    bool onPavement = false;
    for (const TownBlock& b : town.blocks)
      onPavement = onPavement || (b.raised() && b.rect.Contains(Vec2(foot.x, foot.z)));
    if (!onPavement || town.InsideBuilding(foot + Vec3(0, 1, 0))) continue;
    AppendPainted(solid, s.signPole, Place(foot + Vec3(0, 1.4f, 0)), Paint::Pole);
    for (float yaw : {0.0f, 90.0f}) {
      const Mat4 at = Place(foot, yaw);
      const float y = yaw == 0.0f ? 2.55f : 2.25f;
      AppendPainted(solid, s.plateEdge, at * glm::translate(Mat4(1.0f), Vec3(0.45f, y, 0.0f)),
                    Paint::SignWhite);
      AppendPainted(solid, s.plate, at * glm::translate(Mat4(1.0f), Vec3(0.45f, y, 0.012f)),
                    Paint::SignBlue);
      AppendPainted(solid, s.plate, at * glm::translate(Mat4(1.0f), Vec3(0.45f, y, -0.012f)),
                    Paint::SignBlue);
    }
  }
}

}  // namespace

void AddTownDressing(MeshSet& set, const TownLayout& town, const TownMaterials& mat) {
  RoadPaint(set.Get(mat.paint), town);
  const Shapes shapes;
  StreetLights(set, town, mat, shapes);
  Mesh& solid = set.Get(mat.solid);
  Trees(solid, town, shapes);
  Signs(set.Get(mat.flat), town, shapes);
  for (const TownLayout::Ramp& r : town.ramps)
    AppendPainted(solid, Mesh::Ramp(r.size.x, r.size.y, r.size.z),
                  Place(r.position + Vec3(0, 0.01f, 0), r.yaw), Paint::RampWood);
  // The gate's rails, along the fence's street side.
  const GatePlacement& g = town.gate;
  const Mesh rail = Mesh::Box(Vec3(0.12f, 0.06f, 2.0f * g.size.z + 1.0f));
  const Vec3 mid = Vec3(g.closedLocal.x, 0.03f, 0.5f * (g.closedLocal.z + town::kGateOpenLocalZ));
  AppendPainted(solid, rail, Place(g.parentPosition, g.parentYaw) * glm::translate(Mat4(1.0f), mid),
                Paint::Iron);
}

}  // namespace rs
