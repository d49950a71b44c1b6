#include "world/town/town_meshes.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/rendering/components.h"
#include "platform/rendering/material.h"
#include "platform/rendering/mesh.h"
#include "world/town/town_textures.h"

namespace rs {

namespace {

constexpr float kRoadLift = 0.02f;    // m the asphalt sits above the ground, against z-fighting
constexpr float kMarkLift = 0.035f;   // m, lane paint above the asphalt
constexpr float kTerrainCell = 5.0f;  // m, the hill's mesh spacing
constexpr float kWindowTile = 4.0f;   // m of wall per window, across
constexpr float kStorey = 3.5f;       // m of wall per window, up

Vec4 Rgb(int r, int g, int b) {
  return Vec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
}

// A wall texture of one window: white wall round a darker pane, multiplied by the colour.
std::shared_ptr<Texture> WindowTexture() {
  constexpr int kSize = 32;
  auto t = std::make_shared<Texture>(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      bool pane = x >= 7 && x < 25 && y >= 8 && y < 26;
      bool sill = x >= 6 && x < 26 && y >= 6 && y < 8;
      t->SetPixel(x, y,
                  pane   ? Vec4(0.36f, 0.42f, 0.5f, 1)
                  : sill ? Vec4(0.8f, 0.8f, 0.8f, 1)
                         : Vec4(1));
    }
  t->MarkChanged();
  return t;
}

// One merged mesh per material. A deque, so the mesh one Get returned stays put while the
// next Get adds another (a box's walls and its roof go to two meshes in one call).
class MeshSet {
 public:
  Mesh& Get(const MaterialRef& m) {
    auto it = std::find_if(parts_.begin(), parts_.end(), [&](auto& p) { return p.first == m; });
    if (it != parts_.end()) return it->second;
    parts_.emplace_back(m, Mesh());
    return parts_.back().second;
  }
  std::deque<std::pair<MaterialRef, Mesh>>& parts() { return parts_; }

 private:
  std::deque<std::pair<MaterialRef, Mesh>> parts_;
};

// A quad facing `outward`, whichever way round the corners come.
void Quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, Vec2 uva, Vec2 uvb, Vec2 uvc,
          Vec2 uvd) {
  Vec3 n = glm::cross(b - a, c - a);
  if (glm::dot(n, outward) < 0.0f) {
    std::swap(b, d);
    std::swap(uvb, uvd);
  }
  n = glm::normalize(outward);
  uint32_t base = uint32_t(m.vertices.size());
  m.vertices.push_back({a, n, uva});
  m.vertices.push_back({b, n, uvb});
  m.vertices.push_back({c, n, uvc});
  m.vertices.push_back({d, n, uvd});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

void FlatQuad(Mesh& m, Vec2 lo, Vec2 hi, float y, float uvScale) {
  Quad(m, {lo.x, y, lo.y}, {lo.x, y, hi.y}, {hi.x, y, hi.y}, {hi.x, y, lo.y}, kUp,
       Vec2(lo.x, lo.y) * uvScale, Vec2(lo.x, hi.y) * uvScale, Vec2(hi.x, hi.y) * uvScale,
       Vec2(hi.x, lo.y) * uvScale);
}

// An axis-aligned box with its four walls in `sides` (window uvs in metres) and its top in
// `top`; the bottom only when it is off the ground (a roof seen from inside).
void Box(Mesh& sides, Mesh* top, Vec3 lo, Vec3 hi) {
  auto wallUv = [](float across, float up) { return Vec2(across / kWindowTile, up / kStorey); };
  float h = hi.y - lo.y;
  float dx = hi.x - lo.x, dz = hi.z - lo.z;
  // South (-z), east (+x), north (+z), west (-x).
  Quad(sides, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
       {0, 0, -1}, wallUv(0, 0), wallUv(dx, 0), wallUv(dx, h), wallUv(0, h));
  Quad(sides, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z},
       {1, 0, 0}, wallUv(0, 0), wallUv(dz, 0), wallUv(dz, h), wallUv(0, h));
  Quad(sides, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z},
       {0, 0, 1}, wallUv(0, 0), wallUv(dx, 0), wallUv(dx, h), wallUv(0, h));
  Quad(sides, {lo.x, lo.y, hi.z}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z},
       {-1, 0, 0}, wallUv(0, 0), wallUv(dz, 0), wallUv(dz, h), wallUv(0, h));
  FlatQuad(top ? *top : sides, {lo.x, lo.z}, {hi.x, hi.z}, hi.y, 0.25f);
  if (lo.y > 0.5f)
    Quad(sides, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
         -kUp, Vec2(lo.x, lo.z) * 0.25f, Vec2(hi.x, lo.z) * 0.25f, Vec2(hi.x, hi.z) * 0.25f,
         Vec2(lo.x, hi.z) * 0.25f);
}

// The ground's height field over a rectangle, normals from the slope.
void Heightfield(Mesh& m, const TownLayout& town, Vec2 lo, Vec2 hi, float cell, float lift) {
  int nx = std::max(1, int(std::ceil((hi.x - lo.x) / cell)));
  int nz = std::max(1, int(std::ceil((hi.y - lo.y) / cell)));
  uint32_t base = uint32_t(m.vertices.size());
  for (int j = 0; j <= nz; ++j)
    for (int i = 0; i <= nx; ++i) {
      float x = lo.x + (hi.x - lo.x) * i / nx, z = lo.y + (hi.y - lo.y) * j / nz;
      constexpr float e = 0.5f;
      float hx = town.GroundHeight(x + e, z) - town.GroundHeight(x - e, z);
      float hz = town.GroundHeight(x, z + e) - town.GroundHeight(x, z - e);
      Vec3 n = glm::normalize(Vec3(-hx, 2.0f * e, -hz));
      m.vertices.push_back({{x, town.GroundHeight(x, z) + lift, z}, n, Vec2(x, z) * 0.125f});
    }
  auto at = [&](int i, int j) { return base + uint32_t(j * (nx + 1) + i); };
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i) {
      // Counter-clockwise from above.
      for (uint32_t k :
           {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i + 1, j)})
        m.indices.push_back(k);
    }
}

// A strip of road from a to b, lifted over the ground's height.
void RoadStrip(Mesh& m, Vec3 a, Vec3 b, float width, float lift) {
  Vec3 d = b - a;
  Vec3 side = glm::normalize(Vec3(-d.z, 0.0f, d.x)) * (width * 0.5f);
  Vec3 up(0.0f, lift, 0.0f);
  float len = glm::length(d);
  Vec3 n = glm::normalize(glm::cross(side, d));
  if (n.y < 0.0f) n = -n;
  Quad(m, a - side + up, a + side + up, b + side + up, b - side + up, n, {0, 0}, {1, 0},
       {1, len / 8.0f}, {0, len / 8.0f});
}

void Ring(Mesh& m, Vec2 c, float inner, float outer, float y, int segments) {
  for (int k = 0; k < segments; ++k) {
    float a0 = 2.0f * kPi * k / segments, a1 = 2.0f * kPi * (k + 1) / segments;
    Vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
    Vec2 p0 = c + d0 * inner, p1 = c + d0 * outer, p2 = c + d1 * outer, p3 = c + d1 * inner;
    Quad(m, {p0.x, y, p0.y}, {p1.x, y, p1.y}, {p2.x, y, p2.y}, {p3.x, y, p3.y}, kUp, p0 * 0.125f,
         p1 * 0.125f, p2 * 0.125f, p3 * 0.125f);
  }
}

Mat4 Place(Vec3 at, float yawDegrees = 0.0f) {
  Mat4 t = glm::translate(Mat4(1.0f), at);
  if (yawDegrees != 0.0f) t = t * glm::mat4_cast(AngleAxis(yawDegrees, kUp));
  return t;
}

}  // namespace

TownMaterials MakeTownMaterials() {
  TownMaterials m;
  auto make = [](const char* name, Vec4 colour) {
    auto mat = std::make_shared<Material>(name, colour);
    mat->SetFloat("_Glossiness", 0.15f);
    return mat;
  };
  m.ground = make("Grass", Rgb(96, 138, 74));
  m.ground->mainTexture = GrassTexture();
  m.asphalt = make("Asphalt", Rgb(66, 68, 72));
  m.asphalt->mainTexture = AsphaltTexture();
  m.paint = make("LanePaint", Rgb(232, 232, 220));
  m.pavement = make("Pavement", Rgb(184, 178, 168));
  m.pavement->mainTexture = PavingTexture();
  m.park = make("ParkGrass", Rgb(84, 150, 70));
  m.park->mainTexture = m.ground->mainTexture;
  m.plaza = make("PlazaStone", Rgb(196, 186, 166));
  m.concrete = make("Concrete", Rgb(150, 150, 146));
  m.roof = make("Roof", Rgb(92, 88, 86));
  m.trunk = make("Trunk", Rgb(100, 72, 48));
  m.leaves = make("Leaves", Rgb(52, 112, 52));
  m.pole = make("LampPost", Rgb(70, 74, 80));
  m.pole->SetFloat("_Metallic", 0.6f);
  m.lamp = make("Lamp", Rgb(255, 244, 214));
  m.lamp->emission = Vec4(0.9f, 0.85f, 0.7f, 0.0f);
  m.ramp = make("RampWood", Rgb(176, 128, 74));
  m.gate = make("GateSteel", Rgb(60, 96, 150));
  m.gate->SetFloat("_Metallic", 0.7f);
  auto windows = WindowTexture();
  const Vec4 palette[] = {Rgb(214, 196, 160), Rgb(184, 110, 92),  Rgb(226, 220, 206),
                          Rgb(126, 150, 170), Rgb(230, 186, 110), Rgb(150, 168, 132),
                          Rgb(200, 140, 150), Rgb(170, 160, 190)};
  for (size_t i = 0; i < std::size(palette); ++i) {
    auto mat = make(("Building" + std::to_string(i)).c_str(), palette[i]);
    mat->mainTexture = windows;
    m.buildings.push_back(mat);
  }
  m.buildings.push_back(make("WorkshopWall", Rgb(210, 80, 40)));  // 8: workshop and garage walls
  m.buildings.push_back(m.roof);                                  // 9: their roofs
  m.buildings.push_back(make("Fence", Rgb(120, 124, 128)));       // 10: fences
  return m;
}

TownMeshes BuildTownMeshes(const TownLayout& town, const TownMaterials& mat) {
  MeshSet set;

  // The ground, and the hill over it.
  FlatQuad(set.Get(mat.ground), town.worldMin, town.worldMax, 0.0f, 0.125f);
  {
    const Vec2 c(town::kGarageSpot.x, town::kGarageSpot.z);
    const float r = 192.0f;
    Heightfield(set.Get(mat.ground), town, c - Vec2(r), c + Vec2(r), kTerrainCell, 0.0f);
  }

  // Streets, their centre lines and the roundabouts.
  for (const RoadPiece& road : town.roads) {
    RoadStrip(set.Get(mat.asphalt), road.a, road.b, road.width, kRoadLift);
    float len = glm::distance(road.a, road.b);
    if (len < 40.0f || road.a.y != 0.0f || road.b.y != 0.0f) continue;
    Vec3 dir = (road.b - road.a) / len;
    for (float s = 14.0f; s + 3.0f < len - 14.0f; s += 8.0f)
      RoadStrip(set.Get(mat.paint), road.a + dir * s, road.a + dir * (s + 3.0f), 0.18f, kMarkLift);
  }
  for (const Roundabout& r : town.roundabouts) {
    Ring(set.Get(mat.asphalt), r.center, r.islandRadius - 0.5f, r.outerRadius, kRoadLift + 0.005f,
         32);
    Mesh island = Mesh::Cylinder(r.islandRadius, 0.3f, 32);
    set.Get(mat.park).Append(island, Place(Vec3(r.center.x, 0.15f, r.center.y)));
  }

  // Pavements, the park, the plaza, the yard.
  for (const TownBlock& b : town.blocks) {
    if (!b.raised()) {
      FlatQuad(set.Get(mat.concrete), b.rect.min, b.rect.max, 0.01f, 0.25f);
      continue;
    }
    MaterialRef top = b.kind == TownBlock::Kind::Park    ? mat.park
                      : b.kind == TownBlock::Kind::Plaza ? mat.plaza
                                                         : mat.pavement;
    for (const TownRect& r : b.SlabRects())
      Box(set.Get(mat.pavement), &set.Get(top), {r.min.x, 0.0f, r.min.y},
          {r.max.x, kKerbHeight, r.max.y});
    for (const TownRect& cut : b.cuts)
      if (b.kind == TownBlock::Kind::Workshop)
        FlatQuad(set.Get(mat.concrete), cut.min, cut.max, 0.01f, 0.25f);
  }
  // The skate bowl and the garage's forecourt.
  {
    Vec2 c(town.bowlCenter.x, town.bowlCenter.z);
    Heightfield(set.Get(mat.concrete), town, c - Vec2(17.5f), c + Vec2(17.5f), 1.0f, 0.02f);
    Vec2 g(town::kGarageSpot.x, town::kGarageSpot.z);
    FlatQuad(set.Get(mat.concrete), g + Vec2(-30.0f, -14.0f), g + Vec2(8.0f, 14.0f),
             town::kGarageSpot.y + 0.015f, 0.25f);
  }

  // Buildings, walls, fences.
  for (const TownBox& b : town.buildings) {
    int c = std::clamp(b.colour, 0, int(mat.buildings.size()) - 1);
    bool tower = c < 8;
    Vec3 lo = b.center - b.size * 0.5f, hi = b.center + b.size * 0.5f;
    Box(set.Get(mat.buildings[c]), tower ? &set.Get(mat.roof) : nullptr, lo, hi);
  }

  // The wall round the edge, in the fences' grey.
  for (const TownBox& w : town.edgeWalls) {
    int c = std::clamp(w.colour, 0, int(mat.buildings.size()) - 1);
    Box(set.Get(mat.buildings[c]), nullptr, w.center - w.size * 0.5f, w.center + w.size * 0.5f);
  }

  // Street lights, trees and ramps.
  {
    Mesh pole = Mesh::Cylinder(0.09f, 6.0f, 6);
    Mesh arm = Mesh::Box(Vec3(0.08f, 0.08f, 1.2f));
    Mesh head = Mesh::Box(Vec3(0.35f, 0.14f, 0.6f));
    for (Vec3 p : town.streetLights) {
      // The arm reaches over the road: towards the nearest point of the road graph.
      Vec3 q = town.graph->NearestPlace(p).point;
      Vec3 toRoad = glm::normalize(Vec3(q.x - p.x, 0.0f, q.z - p.z) + Vec3(1e-6f));
      float yaw = std::atan2(toRoad.x, toRoad.z) * kRad2Deg;
      set.Get(mat.pole).Append(pole, Place(p + Vec3(0, 3.0f, 0)));
      set.Get(mat.pole).Append(arm,
                               Place(p, yaw) * glm::translate(Mat4(1.0f), Vec3(0, 5.95f, 0.6f)));
      set.Get(mat.lamp).Append(head,
                               Place(p, yaw) * glm::translate(Mat4(1.0f), Vec3(0, 5.85f, 1.1f)));
    }
    Mesh trunk = Mesh::Cylinder(0.22f, 3.2f, 6);
    Mesh crown = Mesh::Sphere(2.3f, 8, 6);
    for (Vec3 p : town.trees) {
      set.Get(mat.trunk).Append(trunk, Place(p + Vec3(0, 1.6f, 0)));
      set.Get(mat.leaves).Append(crown, Place(p + Vec3(0, 4.6f, 0)));
    }
    for (const TownLayout::Ramp& r : town.ramps) {
      Mesh ramp = Mesh::Ramp(r.size.x, r.size.y, r.size.z);
      set.Get(mat.ramp).Append(ramp, Place(r.position + Vec3(0, 0.01f, 0), r.yaw));
    }
    // The gate's rails, along the fence's street side.
    const GatePlacement& g = town.gate;
    Mesh rail = Mesh::Box(Vec3(0.12f, 0.06f, 2.0f * g.size.z + 1.0f));
    Vec3 mid = Vec3(g.closedLocal.x, 0.03f, 0.5f * (g.closedLocal.z + town::kGateOpenLocalZ));
    set.Get(mat.pole).Append(
        rail, Place(g.parentPosition, g.parentYaw) * glm::translate(Mat4(1.0f), mid));
  }

  TownMeshes out;
  for (auto& [material, mesh] : set.parts()) {
    mesh.MarkChanged();
    out.triangles += mesh.triangleCount();
    bool flat = material == mat.ground || material == mat.asphalt || material == mat.paint ||
                material == mat.pavement || material == mat.park || material == mat.plaza ||
                material == mat.concrete || material == mat.lamp;
    out.parts.push_back({material, std::make_shared<Mesh>(std::move(mesh)), !flat});
  }
  return out;
}

void AddTownRenderers(Scene& scene, GameObject* parent, const TownMeshes& meshes) {
  for (const TownMeshes::Part& p : meshes.parts) {
    GameObject* o = scene.CreateGameObject(p.material->name, parent);
    MeshRenderer* r = o->AddComponent<MeshRenderer>(p.mesh, p.material);
    r->isStatic = true;
    r->castShadows = p.castShadows;
  }
}

GameObject* AddGateLeaf(Scene& scene, GameObject* rails, const GatePlacement& gate,
                        const TownMaterials& mat) {
  GameObject* leaf = scene.CreateGameObject("Gate", rails);
  leaf->transform()->SetLocalPosition(gate.closedLocal);
  // Bars in a frame, centred on the leaf's foot so the gate's position stays at ground level.
  Mesh m;
  const float h = gate.size.y, len = gate.size.z, t = gate.size.x;
  Mesh rail = Mesh::Box(Vec3(t, 0.12f, len));
  m.Append(rail, glm::translate(Mat4(1.0f), Vec3(0, 0.15f, 0)));
  m.Append(rail, glm::translate(Mat4(1.0f), Vec3(0, h - 0.06f, 0)));
  Mesh bar = Mesh::Box(Vec3(t * 0.6f, h, 0.06f));
  for (float z = -len * 0.5f + 0.05f; z <= len * 0.5f; z += 0.25f)
    m.Append(bar, glm::translate(Mat4(1.0f), Vec3(0, h * 0.5f, z)));
  m.MarkChanged();
  leaf->AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(m)), mat.gate);
  return leaf;
}

}  // namespace rs
