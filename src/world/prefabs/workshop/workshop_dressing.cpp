// What makes the workshop's floor read as a workshop: the stand's plate under the bike, a
// bench under a tool board on the back wall, a stack of tyres and an oil drum, and a strip
// light under the roof. Scenery only, with no colliders: it all stands against the back wall,
// out of the way (static colliders added here shifted how the town's physics settled a fallen
// rider elsewhere in the town).

#include "world/prefabs/workshop/workshop_dressing.h"

#include <string>

#include "platform/rendering.h"
#include "platform/scene.h"

namespace rs {

namespace {

MaterialRef Flat(const std::string& name, Vec3 rgb, float glow = 0.0f) {
  auto m = std::make_shared<Material>(name, Vec4(rgb, 1.0f));
  m->emission = Vec4(rgb * glow, 0.0f);
  return m;
}

GameObject* Piece(GameObject* parent, Mesh mesh, MaterialRef m, Vec3 at, Quat turn = kIdentity) {
  GameObject* obj = parent->AddChild("dressing");
  obj->transform()->SetLocalPosition(at);
  obj->transform()->SetLocalRotation(turn);
  obj->AddComponent<MeshRenderer>(std::make_shared<const Mesh>(std::move(mesh)), std::move(m));
  return obj;
}

}  // namespace

void AddWorkshopDressing(Scene& scene, Vec3 stand, float standYaw, float backWallX) {
  GameObject* root = scene.CreateGameObject("workshopDressing");
  root->AddComponent<RigidSkin>();
  // The stand: a low steel plate the bike's wheels rest on, along the bike.
  GameObject* plate =
      Piece(root, Mesh::Box({0.7f, 0.03f, 2.5f}), Flat("WorkshopStand", {0.46f, 0.47f, 0.5f}),
            {stand.x, 0.012f, stand.z}, Euler(0.0f, standYaw, 0.0f));
  plate->GetComponent<MeshRenderer>()->castShadows = false;

  // The back wall: a bench and the board of tools over it.
  const float x = backWallX;
  const float z = stand.z - 1.0f;
  Piece(root, Mesh::Box({0.9f, 0.9f, 3.2f}), Flat("WorkshopBench", {0.42f, 0.27f, 0.15f}),
        {x + 0.5f, 0.45f, z});
  Piece(root, Mesh::Box({0.04f, 1.2f, 3.2f}), Flat("WorkshopToolBoard", {0.78f, 0.76f, 0.70f}),
        {x + 0.03f, 1.75f, z});
  const MaterialRef tool = Flat("WorkshopTools", {0.20f, 0.22f, 0.26f});
  for (int i = 0; i < 5; ++i)
    Piece(root, Mesh::Box({0.04f, 0.55f - 0.07f * float(i % 3), 0.09f}), tool,
          {x + 0.07f, 1.8f, z - 1.2f + 0.6f * float(i)}, Euler(float(i % 2) * 20.0f - 10.0f, 0, 0));

  // Tyres stacked by the wall, and an oil drum.
  const MaterialRef rubber = Flat("WorkshopTyres", {0.06f, 0.06f, 0.06f});
  for (int i = 0; i < 4; ++i)
    Piece(root, Mesh::Torus(0.24f, 0.09f, 20, 8), rubber,
          {x + 0.6f, 0.09f + 0.18f * float(i), stand.z + 3.2f});
  Piece(root, Mesh::Cylinder(0.3f, 0.9f, 16), Flat("WorkshopDrum", {0.12f, 0.32f, 0.62f}),
        {x + 0.6f, 0.45f, stand.z - 4.0f});

  // A strip light under the roof, over the stand.
  GameObject* light =
      Piece(root, Mesh::Box({0.25f, 0.06f, 3.0f}), Flat("WorkshopLamp", {1.0f, 0.97f, 0.88f}, 1.2f),
            {stand.x, 5.7f, stand.z}, Euler(0.0f, standYaw, 0.0f));
  light->GetComponent<MeshRenderer>()->castShadows = false;
}

}  // namespace rs
