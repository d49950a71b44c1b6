#include <cmath>

#include "platform/physics.h"
#include "world/town/town.h"
#include "world/town/town_build.h"

namespace rs {

namespace {

// Triangles gathered for one static collider.
class Solid {
 public:
  void Box(Vec3 lo, Vec3 hi, float yawDegrees = 0.0f) {
    Vec3 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
    Quat q = AngleAxis(yawDegrees, kUp);
    uint32_t base = uint32_t(data_.vertices.size());
    for (int i = 0; i < 8; ++i)
      data_.vertices.push_back(
          c + q * Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
    // Corner index bits: 1 = +x, 2 = +y, 4 = +z.
    static constexpr uint32_t kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                              {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& f : kFaces)
      for (uint32_t k : {f[0], f[1], f[2], f[0], f[2], f[3]}) data_.indices.push_back(base + k);
  }
  // A prism standing on y0 with a regular polygon of `sides` as its foot print.
  void Prism(Vec2 centre, float radius, float y0, float y1, int sides) {
    uint32_t base = uint32_t(data_.vertices.size());
    for (int k = 0; k < sides; ++k) {
      float a = 2.0f * kPi * k / sides;
      Vec2 p = centre + radius * Vec2(std::cos(a), std::sin(a));
      data_.vertices.emplace_back(p.x, y0, p.y);
      data_.vertices.emplace_back(p.x, y1, p.y);
    }
    data_.vertices.emplace_back(centre.x, y1, centre.y);
    uint32_t top = base + 2 * sides;
    for (int k = 0; k < sides; ++k) {
      uint32_t a0 = base + 2 * k, a1 = a0 + 1, b0 = base + 2 * ((k + 1) % sides), b1 = b0 + 1;
      for (uint32_t i : {a0, b0, b1, a0, b1, a1, top, b1, a1}) data_.indices.push_back(i);
    }
  }
  // The wedge of a ramp rising along its forward.
  void Ramp(const TownLayout::Ramp& r) {
    Quat q = AngleAxis(r.yaw, kUp);
    float w = r.size.x * 0.5f, l = r.size.z * 0.5f, h = r.size.y;
    uint32_t base = uint32_t(data_.vertices.size());
    for (Vec3 p : {Vec3(-w, 0, -l), Vec3(w, 0, -l), Vec3(w, 0, l), Vec3(-w, 0, l), Vec3(w, h, l),
                   Vec3(-w, h, l)})
      data_.vertices.push_back(r.position + q * p);
    for (uint32_t i : {0u, 5u, 4u, 0u, 4u, 1u, 3u, 2u, 4u, 3u, 4u, 5u,
                       0u, 1u, 2u, 0u, 2u, 3u, 1u, 4u, 2u, 0u, 3u, 5u})
      data_.indices.push_back(base + i);
  }
  // The ground's height over a rectangle in cells of `cell` metres.
  void Heightfield(const TownLayout& town, Vec2 lo, Vec2 hi, float cell) {
    int nx = std::max(1, int(std::ceil((hi.x - lo.x) / cell)));
    int nz = std::max(1, int(std::ceil((hi.y - lo.y) / cell)));
    uint32_t base = uint32_t(data_.vertices.size());
    for (int j = 0; j <= nz; ++j)
      for (int i = 0; i <= nx; ++i) {
        float x = lo.x + (hi.x - lo.x) * i / nx, z = lo.y + (hi.y - lo.y) * j / nz;
        data_.vertices.emplace_back(x, town.GroundHeight(x, z), z);
      }
    auto at = [&](int i, int j) { return base + uint32_t(j * (nx + 1) + i); };
    for (int j = 0; j < nz; ++j)
      for (int i = 0; i < nx; ++i)
        for (uint32_t k :
             {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i + 1, j)})
          data_.indices.push_back(k);
  }
  // Flat ground at y = 0 in square cells.
  void Flat(Vec2 lo, Vec2 hi, float cell) {
    int nx = std::max(1, int(std::ceil((hi.x - lo.x) / cell)));
    int nz = std::max(1, int(std::ceil((hi.y - lo.y) / cell)));
    uint32_t base = uint32_t(data_.vertices.size());
    for (int j = 0; j <= nz; ++j)
      for (int i = 0; i <= nx; ++i)
        data_.vertices.emplace_back(lo.x + (hi.x - lo.x) * i / nx, 0.0f,
                                    lo.y + (hi.y - lo.y) * j / nz);
    auto at = [&](int i, int j) { return base + uint32_t(j * (nx + 1) + i); };
    for (int j = 0; j < nz; ++j)
      for (int i = 0; i < nx; ++i)
        for (uint32_t k :
             {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i + 1, j)})
          data_.indices.push_back(k);
  }
  bool empty() const { return data_.indices.empty(); }
  size_t triangles() const { return data_.indices.size() / 3; }

  // A static object carrying these triangles as one mesh collider.
  void AddTo(Scene& scene, GameObject* root, const std::string& name) {
    if (empty()) return;
    GameObject* o = scene.CreateGameObject(name, root);
    o->AddComponent<MeshCollider>()->SetMesh(std::make_shared<const MeshData>(std::move(data_)));
    data_ = MeshData{};
  }

 private:
  MeshData data_;
};

}  // namespace

void AddTownColliders(Scene& scene, GameObject* root, GameObject* gateRails,
                      const TownLayout& town) {
  // The plain: flat tiles at y = 0, a little wider than the town. Triangles rather than one
  // huge box: ray casts against a box of a kilometre and more miss or return a wrong normal.
  // Few and large: a wheel at speed still gets a kick where it crosses an edge between two
  // triangles (every 40 m, the fast bikes were thrown off the avenue), and the ray casts
  // against a triangle are exact at any size.
  {
    Solid plain;
    plain.Flat(town.worldMin - Vec2(40.0f), town.worldMax + Vec2(40.0f), 440.0f);
    plain.AddTo(scene, root, "GroundCollider");
  }
  // The hill, in the same cells as its look so the wheels meet what the eye sees.
  {
    Solid hill;
    const Vec2 c(town::kGarageSpot.x, town::kGarageSpot.z);
    hill.Heightfield(town, c - Vec2(192.0f), c + Vec2(192.0f), 5.0f);
    for (const TownBox& b : town.buildings)
      if (b.block < 0) hill.Box(b.center - b.size * 0.5f, b.center + b.size * 0.5f, b.yaw);
    hill.AddTo(scene, root, "HillCollider");
  }
  // Each block: its pavement, what stands on it and, for the yard, its bowl and ramps.
  for (size_t i = 0; i < town.blocks.size(); ++i) {
    const TownBlock& block = town.blocks[i];
    Solid solid;
    if (block.raised())
      for (const TownRect& r : block.SlabRects())
        solid.Box({r.min.x, -0.5f, r.min.y}, {r.max.x, kKerbHeight, r.max.y});
    for (const TownBox& b : town.buildings)
      if (b.block == int(i)) solid.Box(b.center - b.size * 0.5f, b.center + b.size * 0.5f, b.yaw);
    if (block.kind == TownBlock::Kind::SkateYard) {
      Vec2 c(town.bowlCenter.x, town.bowlCenter.z);
      solid.Heightfield(town, c - Vec2(17.5f), c + Vec2(17.5f), 1.0f);
      for (const TownLayout::Ramp& r : town.ramps) solid.Ramp(r);
    }
    solid.AddTo(scene, root, "BlockCollider" + std::to_string(i));
  }
  {
    Solid edge;
    for (const TownBox& w : town.edgeWalls)
      edge.Box(w.center - w.size * 0.5f, w.center + w.size * 0.5f);
    edge.AddTo(scene, root, "EdgeWallCollider");
  }
  // Roundabout islands, street-light poles and tree trunks, each kind as one collider.
  {
    Solid islands, poles, trunks;
    for (const Roundabout& r : town.roundabouts)
      islands.Prism(r.center, r.islandRadius, -0.5f, 0.3f, 16);
    for (Vec3 p : town.streetLights)
      poles.Box(p - Vec3(0.1f, 0.0f, 0.1f), p + Vec3(0.1f, 6.0f, 0.1f));
    for (Vec3 p : town.trees)
      trunks.Box(p - Vec3(0.22f, 0.0f, 0.22f), p + Vec3(0.22f, 3.2f, 0.22f));
    islands.AddTo(scene, root, "RoundaboutColliders");
    poles.AddTo(scene, root, "StreetLightColliders");
    trunks.AddTo(scene, root, "TreeColliders");
  }
  // The gate leaf moves, so it is a kinematic body of its own.
  if (GameObject* leaf = gateRails->Find("Gate")) {
    BoxCollider* box = leaf->AddComponent<BoxCollider>();
    box->SetCenter(Vec3(0.0f, 0.5f * town.gate.size.y, 0.0f));
    box->SetSize(town.gate.size);
    RigidBody* body = leaf->AddComponent<RigidBody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);
  }
}

}  // namespace rs
