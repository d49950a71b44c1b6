// The trailer's look, from our primitive meshes: a steel frame and A-frame drawbar, a grey
// checker-plate deck with two orange wheel channels and their front chocks, orange mudguards,
// a light bar with red lamps and a plate at the back, red side reflectors. Pieces that
// share a material are merged into one mesh, so the trailer costs a handful of draws.
//
// Frame: the trailer's own (see trailer_prefab.h), the axle's middle at the origin.

#include <array>
#include <cmath>
#include <memory>
#include <tuple>

#include "platform/rendering.h"
#include "platform/scene.h"
#include "world/prefabs/trailer/trailer_prefab.h"

namespace rs {

namespace {

MaterialRef Mat(const char* name, Vec3 rgb, float metallic, float gloss) {
  auto m = std::make_shared<Material>(name, Vec4(rgb, 1.0f));
  m->SetFloat("_Metallic", metallic);
  m->SetFloat("_Glossiness", gloss);
  return m;
}

MaterialRef Lamp(const char* name, Vec3 rgb, Vec3 glow) {
  MaterialRef m = Mat(name, rgb, 0.0f, 0.9f);
  m->emission = Vec4(glow, 0.0f);
  return m;
}

// One material's pieces, gathered into one mesh.
struct Pieces {
  Mesh mesh;
  void Add(const Mesh& piece, Vec3 at, Quat rotation = kIdentity) {
    mesh.Append(piece, glm::translate(Mat4(1.0f), at) * glm::mat4_cast(rotation));
  }
  void Box(Vec3 size, Vec3 at, Quat rotation = kIdentity) { Add(Mesh::Box(size), at, rotation); }
  // A box whose length runs from a to b.
  void Strut(Vec3 a, Vec3 b, Vec2 section) {
    const Vec3 d = b - a;
    Box(Vec3(section.x, section.y, glm::length(d)), (a + b) * 0.5f, LookRotation(d, kUp));
  }
  // A round tube from a to b.
  void Tube(Vec3 a, Vec3 b, float radius) {
    const Vec3 d = b - a;
    const float len = glm::length(d);
    Add(Mesh::Cylinder(radius, len, 12), (a + b) * 0.5f, FromToRotation(kUp, d / len));
  }
  void Into(GameObject* parent, const char* name, MaterialRef material) {
    GameObject* o = parent->scene()->CreateGameObject(name, parent);
    o->AddComponent<MeshRenderer>(std::make_shared<const Mesh>(std::move(mesh)),
                                  std::move(material));
  }
};

const Vec3 kSteel{0.14f, 0.15f, 0.16f};
const Vec3 kOrange{0.95f, 0.45f, 0.08f};
const Quat kAcross = Euler(0.0f, 0.0f, 90.0f);  // a cylinder's axis onto x

}  // namespace

void BuildTrailerModel(GameObject* root) {
  GameObject* model = root->scene()->CreateGameObject("TrailerModel", root);
  const float top = 0.28f, back = -1.45f, front = 1.15f;

  Pieces frame;
  for (float x : {-0.82f, 0.82f})  // side rails under the deck's edges
    frame.Box(Vec3(0.06f, 0.1f, front - back), Vec3(x, top - 0.1f, (front + back) * 0.5f));
  for (float z : {back + 0.04f, -0.15f, front - 0.04f})
    frame.Box(Vec3(1.64f, 0.08f, 0.06f), Vec3(0.0f, top - 0.1f, z));
  frame.Box(Vec3(2.0f, 0.07f, 0.07f), Vec3(0.0f, 0.0f, 0.0f));  // the axle beam
  for (float x : {-0.6f, 0.6f})                                 // the axle's hangers
    frame.Box(Vec3(0.06f, 0.18f, 0.12f), Vec3(x, 0.1f, 0.0f));
  // The A-frame drawbar, its coupling head and the foot's sleeve.
  const Vec3 tip(0.0f, 0.17f, 2.32f);
  for (float x : {-0.78f, 0.78f})
    frame.Strut(Vec3(x, top - 0.1f, front - 0.05f), tip, {0.07f, 0.08f});
  frame.Box(Vec3(0.12f, 0.1f, 0.26f), Vec3(0.0f, 0.19f, 2.42f));
  frame.Box(Vec3(0.56f, 0.06f, 0.06f), Vec3(0.0f, top - 0.12f, 1.85f));
  frame.Tube(Vec3(0.0f, 0.05f, 1.85f), Vec3(0.0f, 0.32f, 1.85f), 0.045f);
  frame.Box(Vec3(1.5f, 0.06f, 0.05f), Vec3(0.0f, top - 0.06f, back - 0.04f));  // light bar
  frame.Into(model, "Frame", Mat("TrailerFrame", kSteel, 0.6f, 0.4f));

  Pieces deck;
  deck.Box(Vec3(1.7f, 0.05f, front - back), Vec3(0.0f, top - 0.025f, (front + back) * 0.5f));
  deck.Into(model, "Deck", Mat("TrailerDeck", Vec3(0.62f, 0.64f, 0.66f), 0.8f, 0.55f));

  // The wheel channels the bikes stand in, a chock at the front of each, and the mudguards.
  Pieces accent;
  for (float x : {-0.45f, 0.45f}) {
    for (float side : {-0.085f, 0.085f})
      accent.Box(Vec3(0.025f, 0.05f, 2.4f), Vec3(x + side, top + 0.025f, -0.2f));
    accent.Box(Vec3(0.2f, 0.3f, 0.04f), Vec3(x, top + 0.13f, 1.05f), Euler(-20.0f, 0.0f, 0.0f));
  }
  for (float x : {-1.0f, 1.0f}) {
    accent.Box(Vec3(0.26f, 0.03f, 0.5f), Vec3(x, 0.39f, 0.0f));
    for (float end : {-1.0f, 1.0f})
      accent.Box(Vec3(0.26f, 0.03f, 0.26f), Vec3(x, 0.33f, end * 0.34f),
                 Euler(end * 30.0f, 0.0f, 0.0f));
  }
  accent.Into(model, "Channels", Mat("TrailerAccent", kOrange, 0.3f, 0.7f));

  // The tail lamps and the side reflectors, red all round.
  Pieces lamps;
  for (float x : {-0.66f, 0.66f})
    lamps.Box(Vec3(0.22f, 0.08f, 0.04f), Vec3(x, top - 0.06f, back - 0.08f));
  for (float x : {-0.855f, 0.855f})
    for (float z : {-1.2f, 0.9f}) lamps.Box(Vec3(0.02f, 0.05f, 0.08f), Vec3(x, top - 0.1f, z));
  lamps.Into(model, "Lamps",
             Lamp("TrailerLamp", Vec3(0.8f, 0.05f, 0.05f), Vec3(0.9f, 0.05f, 0.05f)));
  Pieces plate;
  plate.Box(Vec3(0.34f, 0.11f, 0.015f), Vec3(0.0f, top - 0.06f, back - 0.07f));
  plate.Into(model, "Plate", Mat("TrailerPlate", Vec3(0.92f, 0.92f, 0.88f), 0.0f, 0.4f));
}

std::array<GameObject*, 2> BuildTrailerWheels(GameObject* root, float x) {
  // One mesh and one material each for both wheels' tyres and rims: the pair draws as one.
  Pieces tyre;
  tyre.Add(Mesh::Cylinder(kTrailerWheelRadius, 0.17f, 24), Vec3(0.0f), kAcross);
  auto tyreMesh = std::make_shared<const Mesh>(std::move(tyre.mesh));
  Pieces rim;
  rim.Add(Mesh::Cylinder(0.19f, 0.18f, 16), Vec3(0.0f), kAcross);
  // Bolts round the hub show the spin.
  for (int i = 0; i < 5; ++i) {
    const float a = float(i) * 72.0f * kDeg2Rad;
    rim.Add(Mesh::Cylinder(0.015f, 0.2f, 6), Vec3(0.0f, 0.08f * std::cos(a), 0.08f * std::sin(a)),
            kAcross);
  }
  auto rimMesh = std::make_shared<const Mesh>(std::move(rim.mesh));
  const MaterialRef tyreMat = Mat("TrailerTyre", Vec3(0.05f), 0.0f, 0.2f);
  const MaterialRef rimMat = Mat("TrailerRim", Vec3(0.75f, 0.76f, 0.78f), 0.9f, 0.8f);
  std::array<GameObject*, 2> wheels{};
  const char* names[] = {"VisualWheelL", "VisualWheelR"};
  for (int i = 0; i < 2; ++i) {
    GameObject* wheel = root->scene()->CreateGameObject(names[i], root);
    wheel->transform()->SetLocalPosition(Vec3(i == 0 ? -x : x, 0.0f, 0.0f));
    for (auto [name, mesh, mat] :
         {std::tuple{"Tyre", tyreMesh, tyreMat}, std::tuple{"Rim", rimMesh, rimMat}})
      root->scene()->CreateGameObject(name, wheel)->AddComponent<MeshRenderer>(mesh, mat);
    wheels[size_t(i)] = wheel;
  }
  return wheels;
}

void BuildTrailerFootModel(GameObject* foot) {
  Pieces leg;
  leg.Box(Vec3(0.18f, 0.05f, 0.18f), Vec3(0.0f));
  leg.Tube(Vec3(0.0f), Vec3(0.0f, 0.5f, 0.0f), 0.03f);
  leg.Strut(Vec3(0.0f, 0.5f, 0.0f), Vec3(0.12f, 0.5f, 0.0f), {0.02f, 0.02f});  // the crank
  leg.Tube(Vec3(0.12f, 0.5f, 0.0f), Vec3(0.12f, 0.58f, 0.0f), 0.015f);
  leg.Into(foot, "Leg", Mat("TrailerFoot", Vec3(0.3f, 0.31f, 0.33f), 0.7f, 0.5f));
}

}  // namespace rs
