#include "world/town/town_meshes.h"

#include <algorithm>
#include <cmath>

#include "platform/rendering/components.h"
#include "platform/rendering/material.h"
#include "platform/rendering/mesh.h"
#include "world/town/town_mesh_tools.h"
#include "world/town/town_textures.h"

namespace rs {

namespace {

using namespace town_mesh;

constexpr float kRoadLift = 0.02f;    // m the asphalt sits above the ground, against z-fighting
constexpr float kTerrainCell = 5.0f;  // m, the hill's mesh spacing
constexpr float kStorey = 3.5f;       // m of wall per storey
constexpr float kKerbStone = 0.3f;    // m, the kerb's top along a pavement's edge

Vec4 Rgb(int r, int g, int b) {
  return Vec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
}

uint32_t Mix(uint32_t h) {
  h = (h ^ (h >> 16)) * 0x45d9f3bu;
  h = (h ^ (h >> 16)) * 0x45d9f3bu;
  return h ^ (h >> 16);
}

// A vertical wall from a to b (the foot's ends, seen from outside a on the left), from y0 to
// y1, storey by storey in the façade texture.
void Facade(Mesh& m, Vec3 a, Vec3 b, float y0, float y1, Vec3 outward, int colour, bool street,
            uint32_t hash) {
  const float len = glm::distance(Vec2(a.x, a.z), Vec2(b.x, b.z));
  // A whole number of 4 m bays, so a storey's windows end square at the corners.
  const float repeats = std::max(1.0f, std::round(len / 4.0f)) * 0.5f;
  const int storeys = std::max(1, int(std::lround((y1 - y0) / kStorey)));
  const float h = (y1 - y0) / float(storeys);
  const FacadeKind upper = hash & 1u ? FacadeKind::Balconies : FacadeKind::Windows;
  const FacadeKind ground = hash & 2u ? FacadeKind::Doorway : FacadeKind::Shopfront;
  for (int s = 0; s < storeys; ++s) {
    const Vec2 band = FacadeBand(colour, s == 0 && street ? ground : upper);
    const float lo = y0 + h * float(s), hi = lo + h;
    Quad(m, {a.x, lo, a.z}, {b.x, lo, b.z}, {b.x, hi, b.z}, {a.x, hi, a.z}, outward, {0.0f, band.x},
         {repeats, band.x}, {repeats, band.y}, {0.0f, band.y});
  }
}

// A building: its four walls in the façade texture, a flat roof with a parapet round it and,
// on some, a water tank.
void Building(Mesh& walls, Mesh& solid, const TownBox& b, int colour, uint32_t hash) {
  const Vec3 lo = b.center - b.size * 0.5f, hi = b.center + b.size * 0.5f;
  const bool street = lo.y < 0.5f;
  const Vec3 c00(lo.x, 0, lo.z), c10(hi.x, 0, lo.z), c11(hi.x, 0, hi.z), c01(lo.x, 0, hi.z);
  Facade(walls, c00, c10, lo.y, hi.y, {0, 0, -1}, colour, street, hash);
  Facade(walls, c10, c11, lo.y, hi.y, {1, 0, 0}, colour, street, hash >> 2);
  Facade(walls, c11, c01, lo.y, hi.y, {0, 0, 1}, colour, street, hash >> 4);
  Facade(walls, c01, c00, lo.y, hi.y, {-1, 0, 0}, colour, street, hash >> 6);
  const size_t first = solid.vertices.size();
  FlatQuad(solid, {lo.x, lo.z}, {hi.x, hi.z}, hi.y, 1.0f);
  Recolour(solid, first, hash & 8u ? Paint::RoofTiles : Paint::RoofGravel);
  if (hi.y - lo.y < 6.0f) return;
  // A parapet round the roof: the walls carried up a little, seen from the street and from
  // above.
  constexpr float kParapet = 0.6f;
  const size_t rim = solid.vertices.size();
  const Vec3 corners[] = {c00, c10, c11, c01};
  const Vec3 out[] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
  for (int k = 0; k < 4; ++k) {
    const Vec3 a = corners[k] + Vec3(0, hi.y, 0), d = corners[(k + 1) % 4] + Vec3(0, hi.y, 0);
    const Vec3 up(0, kParapet, 0);
    Quad(solid, a, d, d + up, a + up, out[k], {}, {}, {}, {});
    Quad(solid, a, d, d + up, a + up, -out[k], {}, {}, {}, {});
  }
  Recolour(solid, rim, Paint::Kerb);
  if ((hash & 48u) == 0 || hi.x - lo.x < 8.0f || hi.z - lo.z < 8.0f) return;
  // A water tank on legs, as on most roofs of the town.
  const Vec3 at(lo.x + 3.0f, hi.y, hi.z - 3.0f);
  PaintedBox(solid, at + Vec3(-0.9f, 0.8f, -0.9f), at + Vec3(0.9f, 2.2f, 0.9f), Paint::SignBlue);
  PaintedBox(solid, at + Vec3(-0.7f, 0.0f, -0.7f), at + Vec3(0.7f, 0.8f, 0.7f), Paint::Iron);
}

// A raised pavement slab: the paving on top, kerb stone round its sides and top edge.
void Slab(Mesh& top, Mesh& solid, const TownRect& r, float height) {
  FlatQuad(top, r.min, r.max, height, 0.25f);
  const size_t first = solid.vertices.size();
  const Vec3 lo(r.min.x, 0.0f, r.min.y), hi(r.max.x, height, r.max.y);
  Quad(solid, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
       {0, 0, -1}, {}, {}, {}, {});
  Quad(solid, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z},
       {1, 0, 0}, {}, {}, {}, {});
  Quad(solid, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z},
       {0, 0, 1}, {}, {}, {}, {});
  Quad(solid, {lo.x, lo.y, hi.z}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z},
       {-1, 0, 0}, {}, {}, {}, {});
  // The kerb stones along the top edge, a hair over the paving.
  const float y = height + 0.004f, k = std::min(kKerbStone, 0.25f * (r.max.x - r.min.x));
  FlatQuad(solid, r.min, {r.max.x, r.min.y + k}, y, 1.0f);
  FlatQuad(solid, {r.min.x, r.max.y - k}, r.max, y, 1.0f);
  FlatQuad(solid, {r.min.x, r.min.y + k}, {r.min.x + k, r.max.y - k}, y, 1.0f);
  FlatQuad(solid, {r.max.x - k, r.min.y + k}, {r.max.x, r.max.y - k}, y, 1.0f);
  Recolour(solid, first, Paint::Kerb);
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

void Ring(Mesh& m, Vec2 c, float inner, float outer, float y, int segments) {
  for (int k = 0; k < segments; ++k) {
    float a0 = 2.0f * kPi * k / segments, a1 = 2.0f * kPi * (k + 1) / segments;
    Vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
    Vec2 p0 = c + d0 * inner, p1 = c + d0 * outer, p2 = c + d1 * outer, p3 = c + d1 * inner;
    Quad(m, {p0.x, y, p0.y}, {p1.x, y, p1.y}, {p2.x, y, p2.y}, {p3.x, y, p3.y}, kUp, p0 * 0.125f,
         p1 * 0.125f, p2 * 0.125f, p3 * 0.125f);
  }
}

}  // namespace

TownMaterials MakeTownMaterials() {
  TownMaterials m;
  auto make = [](const char* name, Vec4 colour) {
    auto mat = std::make_shared<Material>(name, colour);
    mat->SetFloat("_Glossiness", 0.15f);
    return mat;
  };
  m.ground = make("Grass", Rgb(92, 142, 72));
  m.ground->mainTexture = GrassTexture();
  m.asphalt = make("Asphalt", Rgb(66, 68, 72));
  m.asphalt->mainTexture = AsphaltTexture();
  m.paint = make("LanePaint", Rgb(232, 232, 220));
  m.pavement = make("Pavement", Rgb(190, 182, 168));
  m.pavement->mainTexture = PavingTexture();
  m.facades = make("Facades", Vec4(1.0f));
  m.facades->mainTexture = FacadeTexture();
  m.facades->SetFloat("_Glossiness", 0.25f);
  m.solid = make("TownPaint", Vec4(1.0f));
  m.solid->mainTexture = PaintTexture();
  m.solid->SetFloat("_Glossiness", 0.2f);
  m.flat = std::make_shared<Material>(*m.solid);
  m.flat->name = "TownPaintFlat";
  m.lamp = make("Lamp", Rgb(255, 244, 214));
  m.lamp->emission = Vec4(0.9f, 0.85f, 0.7f, 0.0f);
  m.gate = make("GateSteel", Rgb(60, 96, 150));
  m.gate->SetFloat("_Metallic", 0.7f);
  // The grass of the park and the stone of the plaza are the ground's and the pavement's.
  m.park = m.ground;
  m.plaza = m.pavement;
  return m;
}

TownMeshes BuildTownMeshes(const TownLayout& town, const TownMaterials& mat) {
  MeshSet set;
  Mesh& solid = set.Get(mat.solid);
  Mesh& flat = set.Get(mat.flat);

  // The ground, and the hill over it.
  FlatQuad(set.Get(mat.ground), town.worldMin, town.worldMax, 0.0f, 0.125f);
  {
    const Vec2 c(town::kGarageSpot.x, town::kGarageSpot.z);
    const float r = 192.0f;
    Heightfield(set.Get(mat.ground), town, c - Vec2(r), c + Vec2(r), kTerrainCell, 0.0f);
  }

  // Streets and the roundabouts; their paint is dressing.
  for (const RoadPiece& road : town.roads)
    Strip(set.Get(mat.asphalt), road.a, road.b, road.width, kRoadLift);
  for (const Roundabout& r : town.roundabouts) {
    Ring(set.Get(mat.asphalt), r.center, r.islandRadius - 0.5f, r.outerRadius, kRoadLift + 0.005f,
         32);
    // The island: a kerb round it, grass on top.
    AppendPainted(flat, Mesh::Cylinder(r.islandRadius, 0.3f, 32),
                  Place(Vec3(r.center.x, 0.15f, r.center.y)), Paint::Kerb);
    Ring(set.Get(mat.park), r.center, 0.01f, r.islandRadius - kKerbStone, 0.305f, 32);
  }

  // Pavements, the park, the plaza, the yard.
  for (const TownBlock& b : town.blocks) {
    if (!b.raised()) {
      const size_t first = flat.vertices.size();
      FlatQuad(flat, b.rect.min, b.rect.max, 0.01f, 0.25f);
      Recolour(flat, first, Paint::Concrete);
      continue;
    }
    const MaterialRef& top = b.kind == TownBlock::Kind::Park    ? mat.park
                             : b.kind == TownBlock::Kind::Plaza ? mat.plaza
                                                                : mat.pavement;
    for (const TownRect& r : b.SlabRects()) Slab(set.Get(top), flat, r, kKerbHeight);
    for (const TownRect& cut : b.cuts)
      if (b.kind == TownBlock::Kind::Workshop) {
        const size_t first = flat.vertices.size();
        FlatQuad(flat, cut.min, cut.max, 0.01f, 0.25f);
        Recolour(flat, first, Paint::Concrete);
      }
  }
  // The skate bowl and the garage's forecourt.
  {
    const size_t first = flat.vertices.size();
    Vec2 c(town.bowlCenter.x, town.bowlCenter.z);
    Heightfield(flat, town, c - Vec2(17.5f), c + Vec2(17.5f), 1.0f, 0.02f);
    Vec2 g(town::kGarageSpot.x, town::kGarageSpot.z);
    FlatQuad(flat, g + Vec2(-30.0f, -14.0f), g + Vec2(8.0f, 14.0f), town::kGarageSpot.y + 0.015f,
             0.25f);
    Recolour(flat, first, Paint::Concrete);
  }

  // Buildings in their façades; the workshop's walls and roof, fences and the wall round the
  // edge in paint (TownBox::colour 0-7 plaster, 8 workshop walls, 9 their roofs, 10 fences).
  for (size_t i = 0; i < town.buildings.size(); ++i) {
    const TownBox& b = town.buildings[i];
    if (b.colour >= 0 && b.colour < kFacadeColours) {
      Building(set.Get(mat.facades), flat, b, b.colour, Mix(uint32_t(i) * 2654435761u + 17u));
      continue;
    }
    const Paint colour = b.colour == 8   ? Paint::WorkshopWall
                         : b.colour == 9 ? Paint::RoofGravel
                                         : Paint::Fence;
    PaintedBox(solid, b.center - b.size * 0.5f, b.center + b.size * 0.5f, colour);
  }
  for (const TownBox& w : town.edgeWalls)
    PaintedBox(solid, w.center - w.size * 0.5f, w.center + w.size * 0.5f, Paint::Fence);

  AddTownDressing(set, town, mat);

  TownMeshes out;
  for (auto& [material, mesh] : set.parts()) {
    if (mesh.indices.empty()) continue;
    mesh.MarkChanged();
    out.triangles += mesh.triangleCount();
    // Only the walls and what stands up from the ground (trees, fences, ramps) cast shadows.
    const bool casts = material == mat.facades || material == mat.solid;
    out.parts.push_back({material, std::make_shared<Mesh>(std::move(mesh)), casts});
  }
  return out;
}

Mesh BuildFieldsMesh(const TownLayout& town) {
  constexpr float kReach = 2500.0f;  // m past the town's edge
  const Vec2 lo = town.worldMin, hi = town.worldMax;
  const Vec2 farLo = lo - Vec2(kReach), farHi = hi + Vec2(kReach);
  Mesh m;
  FlatQuad(m, farLo, {farHi.x, lo.y}, 0.0f, 0.125f);
  FlatQuad(m, {farLo.x, hi.y}, farHi, 0.0f, 0.125f);
  FlatQuad(m, {farLo.x, lo.y}, {lo.x, hi.y}, 0.0f, 0.125f);
  FlatQuad(m, {hi.x, lo.y}, {farHi.x, hi.y}, 0.0f, 0.125f);
  m.MarkChanged();
  return m;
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
