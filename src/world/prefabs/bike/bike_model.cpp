// The bike's look: frame, tank, tail, engine, seat and exhaust variants, handlebar and fork,
// wheels, all from our primitive meshes. Sizes follow the catalogue's wheel radius and
// wheelbase; the style picks the shapes that make a street bike, a naked, a trail bike, a
// sport bike, a scooter or a chopper.
//
// Model frame: the bike's own (x right, y up, z forward), origin between the axles at axle
// height, so the ground is at y = -wheelRadius.

#include "world/prefabs/bike/bike_model.h"

#include <cmath>

#include "platform/rendering.h"
#include "platform/scene.h"
#include "world/prefabs/bike/bike_livery.h"
#include "world/prefabs/bike/bike_shapes.h"
#include "world/prefabs/model_merge.h"

namespace rs {

namespace {

// Height of the camera pivot "BikeRoot" above the axles, in metres: a head above the
// rider's, so the level chase view (the rider's seat sets no pivot height of its own) sees
// over the rider onto the whole bike and the road ahead, from 3 to 9 m back.
constexpr float kCameraPivotHeight = 1.35f;
// The fork's lower legs, from the axle up; they overlap the upper tubes over the travel.
constexpr float kForkLegLength = 0.3f;

std::shared_ptr<const Mesh> Share(Mesh m) {
  return std::make_shared<const Mesh>(std::move(m));
}

// A rounded panel (see RoundedBox).
std::shared_ptr<const Mesh> Rounded(Vec3 size, float radius, int steps = 2, int cuts = 1) {
  return Share(RoundedBox(size, radius, steps, cuts));
}

MaterialRef Mat(const std::string& name, Vec3 rgb, float metallic = 0.1f, float gloss = 0.5f) {
  auto m = std::make_shared<Material>(name, Vec4(rgb, 1.0f));
  m->SetFloat("_Metallic", metallic);
  m->SetFloat("_Glossiness", gloss);
  return m;
}

}  // namespace

GameObject* ModelPiece(GameObject* parent, const std::string& name,
                       std::shared_ptr<const Mesh> mesh, MaterialRef material, Vec3 localPosition,
                       Quat localRotation) {
  GameObject* obj = parent->scene()->CreateGameObject(name, parent);
  obj->transform()->SetLocalPosition(localPosition);
  obj->transform()->SetLocalRotation(localRotation);
  if (mesh) obj->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
  return obj;
}

// A beam with rounded edges from a to b (in the parent's frame), slimming toward b.
GameObject* Strut(GameObject* parent, const std::string& name, Vec3 a, Vec3 b, Vec2 section,
                  MaterialRef material) {
  const Vec3 d = b - a;
  const float len = glm::length(d);
  const Vec3 size(section.x, section.y, len);
  return ModelPiece(parent, name,
                    Share(Taper(RoundedBox(size, 0.35f * std::min(section.x, section.y), 1, 1),
                                -len, 1.0f, 0.7f)),
                    std::move(material), (a + b) * 0.5f, LookRotation(d, kUp));
}

// A round tube from a to b.
GameObject* Tube(GameObject* parent, const std::string& name, Vec3 a, Vec3 b, float radius,
                 MaterialRef material) {
  const Vec3 d = b - a;
  const float len = glm::length(d);
  // The cylinder stands along y: turn y onto the tube's direction.
  return ModelPiece(parent, name, Share(Mesh::Cylinder(radius, len, 12)), std::move(material),
                    (a + b) * 0.5f, FromToRotation(kUp, d / len));
}

// A silencer can from a to b: a round body with domed ends, and a chrome end cap at b with
// the dark outlet in it.
void Can(GameObject* parent, Vec3 a, Vec3 b, float radius, const BikeMaterials& m,
         MaterialRef body) {
  const Vec3 d = b - a;
  const float len = glm::length(d);
  const Vec3 dir = d / len;
  const Quat along = FromToRotation(kUp, dir);
  ModelPiece(parent, "Can", Share(Mesh::Capsule(radius, len, 12, 1)), std::move(body),
             (a + b) * 0.5f, along);
  ModelPiece(parent, "Tip", Share(Mesh::Cylinder(radius * 1.04f, 0.07f, 12)), m.chrome,
             b - dir * 0.03f, along);
  ModelPiece(parent, "Outlet", Share(Mesh::Cylinder(radius * 0.55f, 0.01f, 8)), m.tyre,
             b + dir * 0.006f, along);
  ModelPiece(parent, "Band", Share(Mesh::Cylinder(radius * 1.03f, 0.02f, 12)), m.chrome,
             a + dir * (radius + 0.02f), along);
}

// A fender's pose round a wheel: its middle `radius` from the axle, turned `pitch` degrees
// toward the front (positive) or the rear.
Vec3 OverWheel(Vec3 axle, float radius, float pitch) {
  return axle + Euler(pitch, 0.0f, 0.0f) * Vec3(0.0f, radius, 0.0f);
}

BikeMaterials MakeBikeMaterials(const BikeEntry& e) {
  BikeMaterials m;
  const std::string tag = "_" + e.look.style;
  // The paint slots: the factory livery as their texture, under a white (unpainted) tint.
  m.primary = Mat("ColorPrimary" + tag, Vec3(1.0f), 0.3f, 0.75f);
  m.secondary = Mat("ColorSecondary" + tag, Vec3(1.0f), 0.4f, 0.6f);
  m.tertiary = Mat("ColorTerciary" + tag, Vec3(1.0f), 0.6f, 0.7f);
  m.primary->mainTexture = MakeBikeLivery(e.look, 0);
  m.secondary->mainTexture = MakeBikeLivery(e.look, 1);
  m.tertiary->mainTexture = MakeBikeLivery(e.look, 2);
  m.tyre = Mat("Tyre", Vec3(0.05f), 0.0f, 0.2f);
  m.seat = Mat("Seat", Vec3(0.07f, 0.06f, 0.06f), 0.0f, 0.3f);
  m.chrome = Mat("Chrome", Vec3(0.78f, 0.78f, 0.8f), 0.9f, 0.9f);
  m.engine = Mat("Engine", Vec3(0.22f, 0.22f, 0.24f), 0.6f, 0.5f);
  m.light = Mat("Headlight", Vec3(1.0f, 0.97f, 0.85f), 0.0f, 0.9f);
  m.light->emission = Vec4(1.2f, 1.15f, 1.0f, 0.0f);
  m.tailLight = Mat("TailLight", Vec3(0.8f, 0.05f, 0.05f), 0.0f, 0.9f);
  m.tailLight->emission = Vec4(0.9f, 0.05f, 0.05f, 0.0f);
  m.screen = Mat("Screen", Vec3(0.12f, 0.16f, 0.2f), 0.2f, 0.95f);  // smoked
  m.screen->color.a = 0.65f;
  m.screen->transparent = true;
  return m;
}

GameObject* BuildWheelVisual(GameObject* parent, const std::string& name, float r, bool knobby,
                             const BikeMaterials& m) {
  GameObject* wheel = ModelPiece(parent, name, nullptr, nullptr, Vec3(0.0f), kIdentity);
  const float tube = knobby ? 0.07f : 0.055f;
  const Quat side = Euler(0.0f, 0.0f, 90.0f);  // ring and disc planes into y-z
  ModelPiece(wheel, "Tyre", Share(Mesh::Torus(r - tube, tube, 28, 10)), m.tyre, Vec3(0.0f), side);
  // Tread round the crown: knobs on a trail tyre, shallow blocks between grooves on a road
  // one. Every block is one mesh, so the ring draws as one instanced call.
  const int blocks = knobby ? 22 : 30;
  auto block = Share(knobby ? Mesh::Box(Vec3(0.09f, 0.035f, 0.05f))
                            : Mesh::Box(Vec3(0.075f, 0.012f, 0.035f)));
  for (int i = 0; i < blocks; ++i) {
    const float a = 360.0f * float(i) / float(blocks);
    const Quat turn = Euler(a, 0.0f, 0.0f);
    ModelPiece(wheel, "Tread", block, m.tyre,
               turn * Vec3(0.0f, r - (knobby ? 0.008f : 0.004f), 0.0f), turn);
  }
  const float rimRadius = r - 2.0f * tube - 0.01f;
  ModelPiece(wheel, "Rim", Share(Mesh::Torus(rimRadius, 0.018f, 28, 6)), m.tertiary, Vec3(0.0f),
             side);
  ModelPiece(wheel, "Hub", Share(Mesh::Cylinder(0.06f, 0.14f, 12)), m.chrome, Vec3(0.0f), side);
  // A brake disc on the left, with its carrier at the hub.
  ModelPiece(wheel, "Disc", Share(Mesh::Cylinder(rimRadius * 0.62f, 0.008f, 24)), m.chrome,
             Vec3(-0.055f, 0.0f, 0.0f), side);
  ModelPiece(wheel, "DiscCarrier", Share(Mesh::Cylinder(rimRadius * 0.36f, 0.012f, 12)), m.chrome,
             Vec3(-0.057f, 0.0f, 0.0f), side);
  if (knobby) {
    // Wire spokes, laced from both hub flanges, each to a point of the rim a little ahead.
    const auto hubEnd = [](float a, float x) {
      return Euler(a, 0.0f, 0.0f) * Vec3(x, 0.05f, 0.0f);
    };
    const auto rimEnd = [&](float a) {
      return Euler(a + 10.0f, 0.0f, 0.0f) * Vec3(0.0f, rimRadius, 0.0f);
    };
    auto spoke = Share(Mesh::Cylinder(0.004f, glm::length(rimEnd(0.0f) - hubEnd(0.0f, 0.05f)), 4));
    for (int i = 0; i < 18; ++i) {
      const float a = 20.0f * float(i);
      const Vec3 from = hubEnd(a, i % 2 ? 0.05f : -0.05f), to = rimEnd(a);
      ModelPiece(wheel, "Spoke", spoke, m.chrome, (from + to) * 0.5f,
                 FromToRotation(kUp, glm::normalize(to - from)));
    }
  } else {
    // Cast arms in the rim's paint, five of them, wider at the hub.
    auto arm = Share(Mesh::Box(Vec3(0.03f, rimRadius - 0.04f, 0.035f)));
    for (int i = 0; i < 5; ++i) {
      const Quat turn = Euler(72.0f * float(i), 0.0f, 0.0f);
      ModelPiece(wheel, "Spoke", arm, m.tertiary,
                 turn * Vec3(0.0f, (rimRadius + 0.04f) * 0.5f, 0.0f), turn);
    }
  }
  // The wheel spins as one: one draw per material it wears.
  MergeModelPieces(wheel);
  return wheel;
}

Vec3 SwingArmPivot(const BikeLook& look) {
  return Vec3(0.0f, 0.04f, -look.wheelbase * 0.5f + 0.5f);
}

void BuildSwingArmVisual(GameObject* arm, Vec3 axle, const BikeMaterials& m) {
  for (float x : {-0.1f, 0.1f})
    Strut(arm, "SwingArm", Vec3(x, 0.0f, 0.0f), axle + Vec3(x, 0.0f, 0.0f), Vec2(0.04f, 0.06f),
          m.secondary);
  MergeModelPieces(arm);
}

namespace {

void AddSeats(GameObject* body, Vec3 at, float length, const BikeMaterials& m, BikePartGroups& g) {
  // Padded: every edge rounded, a little narrower where the rider's knees meet the tank.
  const auto pad = [](Vec3 size) {
    return Share(Taper(RoundedBox(size, size.y * 0.45f, 2, 2), -size.z, 0.8f, 0.9f));
  };
  GameObject* flat = ModelPiece(body, "Seat_Flat", nullptr, nullptr, at, kIdentity);
  ModelPiece(flat, "Seat", pad(Vec3(0.27f, 0.08f, length)), m.seat, Vec3(0.0f), kIdentity);
  GameObject* stepped = ModelPiece(body, "Seat_Stepped", nullptr, nullptr, at, kIdentity);
  ModelPiece(stepped, "Rider", pad(Vec3(0.28f, 0.08f, length * 0.55f)), m.seat,
             Vec3(0.0f, -0.01f, length * 0.2f), kIdentity);
  ModelPiece(stepped, "Pillion", Rounded(Vec3(0.24f, 0.09f, length * 0.45f), 0.04f), m.seat,
             Vec3(0.0f, 0.05f, -length * 0.28f), kIdentity);
  // A chrome backrest behind the pillion: the stepped seat reads from the side.
  const float back = -length * 0.52f;
  for (float x : {-0.11f, 0.11f})
    Tube(stepped, "Rail", Vec3(x, 0.02f, back + 0.06f), Vec3(x, 0.3f, back), 0.014f, m.chrome);
  ModelPiece(stepped, "Backrest", Rounded(Vec3(0.24f, 0.14f, 0.05f), 0.024f, 1), m.seat,
             Vec3(0.0f, 0.26f, back + 0.02f), Euler(-10.0f, 0.0f, 0.0f));
  GameObject* cowl = ModelPiece(body, "Seat_Cowl", nullptr, nullptr, at, kIdentity);
  ModelPiece(cowl, "Rider", pad(Vec3(0.27f, 0.07f, length * 0.55f)), m.seat,
             Vec3(0.0f, -0.01f, length * 0.2f), kIdentity);
  // The solo cowl: a hump that narrows to the tail, with a stripe over its crown.
  ModelPiece(cowl, "Hump",
             Share(Taper(RoundedBox(Vec3(0.25f, 0.17f, length * 0.42f), 0.06f, 2, 3),
                         length * 0.42f, 0.7f, 0.8f)),
             m.primary, Vec3(0.0f, 0.07f, -length * 0.3f), Euler(6.0f, 0.0f, 0.0f));
  ModelPiece(cowl, "HumpStripe", Rounded(Vec3(0.2f, 0.04f, length * 0.3f), 0.018f, 1), m.tertiary,
             Vec3(0.0f, 0.14f, -length * 0.32f), Euler(6.0f, 0.0f, 0.0f));
  g.seats = {flat, stepped, cowl};
}

void AddExhausts(GameObject* body, float L, const BikeMaterials& m, BikePartGroups& g) {
  const float rear = -L * 0.5f;
  GameObject* low = ModelPiece(body, "Exhaust_Low", nullptr, nullptr, Vec3(0.0f), kIdentity);
  Tube(low, "Header", Vec3(0.05f, -0.02f, 0.12f), Vec3(0.15f, -0.12f, -0.1f), 0.025f, m.chrome);
  Tube(low, "Pipe", Vec3(0.15f, -0.12f, -0.1f), Vec3(0.165f, -0.08f, -0.2f), 0.03f, m.chrome);
  Can(low, Vec3(0.165f, -0.08f, -0.2f), Vec3(0.172f, -0.03f, rear + 0.02f), 0.058f, m, m.engine);
  GameObject* high = ModelPiece(body, "Exhaust_High", nullptr, nullptr, Vec3(0.0f), kIdentity);
  Tube(high, "Header", Vec3(0.05f, -0.02f, 0.12f), Vec3(0.16f, 0.12f, -0.2f), 0.025f, m.chrome);
  Tube(high, "Pipe", Vec3(0.16f, 0.12f, -0.2f), Vec3(0.168f, 0.2f, -0.3f), 0.03f, m.chrome);
  const Vec3 canFrom(0.168f, 0.2f, -0.3f), canTo(0.171f, 0.37f, rear + 0.07f);
  Can(high, canFrom, canTo, 0.06f, m, m.engine);
  // A heat shield in the third paint over the upswept pipe.
  ModelPiece(high, "HeatShield",
             Share(Warp(RoundedBox(Vec3(0.03f, 0.1f, 0.26f), 0.014f, 1),
                        [](Vec3 p) { return Vec3(p.x + 8.0f * p.y * p.y, p.y, p.z); })),
             m.tertiary, (canFrom + canTo) * 0.5f + Vec3(0.075f, 0.0f, 0.0f),
             LookRotation(canTo - canFrom, kUp));
  GameObject* twin = ModelPiece(body, "Exhaust_Twin", nullptr, nullptr, Vec3(0.0f), kIdentity);
  for (float x : {-0.15f, 0.15f}) {
    const Vec3 bend(x * 0.9f, 0.16f, -0.3f);
    Tube(twin, "Pipe", Vec3(x * 0.6f, 0.0f, -0.05f), bend, 0.035f, m.chrome);
    Can(twin, bend, Vec3(x, 0.295f, rear - 0.02f), 0.045f, m, m.chrome);
  }
  g.exhausts = {low, high, twin};
}

// The windscreen: none, or a tinted screen over the headlight, on the handlebar so it steers.
void AddScreens(GameObject* bars, bool sport, const BikeMaterials& m, BikePartGroups& g) {
  GameObject* screen = ModelPiece(bars, "Screen_Tall", nullptr, nullptr, Vec3(0.0f), kIdentity);
  const Vec3 at = sport ? Vec3(0.0f, 0.24f, 0.14f) : Vec3(0.0f, 0.26f, 0.08f);
  // The glass curves back round the rider, its top corners rounded off.
  ModelPiece(screen, "Glass",
             Share(Warp(RoundedBox(Vec3(0.36f, 0.015f, 0.4f), 0.007f, 1, 3, 4),
                        [](Vec3 p) {
                          return Vec3(p.x, p.z, -p.y - 0.6f * p.x * p.x - 0.3f * p.z * p.z);
                        })),
             m.screen, at, Euler(-25.0f, 0.0f, 0.0f));
  ModelPiece(screen, "Frame", Rounded(Vec3(0.38f, 0.04f, 0.03f), 0.014f, 1), m.secondary,
             at + Vec3(0.0f, -0.16f, 0.07f), Euler(-25.0f, 0.0f, 0.0f));
  g.screens = {nullptr, screen};
}

}  // namespace

GameObject* BuildBodyModel(GameObject* root, const BikeEntry& e, const BikeMaterials& m,
                           BikePartGroups& groups, BikeHandles& handles) {
  const float r = e.look.wheelRadius;
  const float L = e.look.wheelbase;
  const std::string& style = e.look.style;
  const bool scooter = style == "scooter", chopper = style == "chopper", sport = style == "sport",
             trail = style == "trail", naked = style == "naked";

  GameObject* body = ModelPiece(root, "BikeModel", nullptr, nullptr, Vec3(0.0f), kIdentity);
  // What the chase camera orbits while the bike is ridden, above the rider's head.
  ModelPiece(root, "BikeRoot", nullptr, nullptr, Vec3(0.0f, kCameraPivotHeight, 0.0f), kIdentity);

  // Steering head and its rake; the fork runs from it down to the front axle.
  const float rake = chopper ? 34.0f : (scooter ? 28.0f : 25.0f);
  const float headHeight = (trail ? 0.62f : 0.5f) + (chopper ? 0.05f : 0.0f);
  const Vec3 front(0.0f, 0.0f, L * 0.5f);
  const Vec3 head = front + Vec3(0.0f, headHeight, -headHeight * std::tan(rake * kDeg2Rad));
  const Vec3 pivot = SwingArmPivot(e.look);
  const float deckY = scooter ? 0.0f : 0.42f;

  // Frame, swing arm and engine.
  if (!scooter) {
    Tube(body, "FrameSpine", head, Vec3(0.0f, deckY, -L * 0.5f + 0.25f), 0.038f, m.secondary);
    Tube(body, "FrameDown", head + Vec3(0.0f, -0.08f, 0.0f), pivot + Vec3(0.0f, -0.02f, 0.3f),
         0.03f, m.secondary);
    // A single: the crankcase with its round side covers, and the finned barrel leaning
    // forward out of it under a rounded head.
    const Vec3 crank(0.0f, -0.02f, pivot.z + 0.3f);
    ModelPiece(body, "Engine", Rounded(Vec3(0.24f, 0.18f, 0.34f), 0.05f, 1), m.engine, crank,
               kIdentity);
    ModelPiece(body, "EngineCover", Share(Mesh::Cylinder(0.09f, 0.29f, 16)), m.tertiary,
               crank + Vec3(0.0f, 0.0f, 0.02f), Euler(0.0f, 0.0f, 90.0f));
    const Quat lean = Euler(18.0f, 0.0f, 0.0f);
    const Vec3 barrel = crank + Vec3(0.0f, 0.09f, 0.06f);
    ModelPiece(body, "Barrel", Share(Mesh::Box(Vec3(0.14f, 0.22f, 0.12f))), m.engine,
               barrel + lean * Vec3(0.0f, 0.1f, 0.0f), lean);
    auto fin = Share(Mesh::Box(Vec3(0.21f, 0.012f, 0.17f)));
    for (int i = 0; i < 5; ++i)
      ModelPiece(body, "Fin", fin, m.engine, barrel + lean * Vec3(0.0f, 0.03f + 0.036f * i, 0.0f),
                 lean);
    ModelPiece(body, "EngineHead", Rounded(Vec3(0.19f, 0.06f, 0.16f), 0.025f, 1), m.chrome,
               barrel + lean * Vec3(0.0f, 0.23f, 0.0f), lean);
  } else {
    ModelPiece(body, "Floor", Rounded(Vec3(0.3f, 0.07f, L * 0.45f), 0.03f, 1), m.secondary,
               Vec3(0.0f, -0.02f, 0.05f), kIdentity);
    // The leg shield bows forward round the rider's knees.
    ModelPiece(body, "Shield",
               Share(Warp(RoundedBox(Vec3(0.42f, 0.55f, 0.07f), 0.032f, 2, 1, 4),
                          [](Vec3 p) { return Vec3(p.x, p.y, p.z - 1.1f * p.x * p.x); })),
               m.primary, head + Vec3(0.0f, -0.25f, 0.06f), Euler(-rake, 0.0f, 0.0f));
    ModelPiece(body, "Engine", Rounded(Vec3(0.22f, 0.2f, 0.3f), 0.06f, 1), m.engine,
               Vec3(0.08f, -0.02f, pivot.z), kIdentity);
    ModelPiece(body, "EngineCover", Share(Mesh::Cylinder(0.08f, 0.04f, 16)), m.tertiary,
               Vec3(0.2f, -0.02f, pivot.z + 0.02f), Euler(0.0f, 0.0f, 90.0f));
  }

  // Tank, side covers and tail: sculpted panels, the tank swelling at the front and
  // narrowing to the rider's knees.
  if (scooter) {
    // Its crown rises a little into the seat, so the rounded edges leave no gap under it.
    ModelPiece(body, "BodyShell",
               Share(Taper(RoundedBox(Vec3(0.36f, 0.4f, 0.62f), 0.12f, 2, 3), 0.62f, 0.8f, 0.95f)),
               m.primary, Vec3(0.0f, 0.25f, -L * 0.5f + 0.3f), kIdentity);
  } else if (chopper) {
    // A teardrop, high at the front and drawn out toward the seat.
    ModelPiece(body, "Tank",
               Share(Taper(Warp(Mesh::Sphere(1.0f, 18, 10),
                                [](Vec3 p) { return p * Vec3(0.17f, 0.12f, 0.32f); }),
                           0.64f, 0.6f, 0.7f)),
               m.primary, Vec3(0.0f, deckY + 0.08f, head.z - 0.35f), kIdentity);
  } else {
    // The naked's tank is the muscle of its outline: broad, tall and raised to the bars.
    const Vec3 tankSize = sport   ? Vec3(0.32f, 0.2f, 0.42f)
                          : naked ? Vec3(0.38f, 0.3f, 0.5f)
                                  : Vec3(0.3f, 0.22f, 0.46f);
    const Quat tilt = Euler(sport ? 8.0f : (naked ? 10.0f : 4.0f), 0.0f, 0.0f);
    const Vec3 tankAt(0.0f, deckY + (naked ? 0.15f : 0.1f), head.z - 0.32f);
    ModelPiece(body, "Tank",
               Share(Taper(RoundedBox(tankSize, std::min(tankSize.x, tankSize.y) * 0.42f, 2, 3),
                           tankSize.z, naked ? 0.62f : 0.72f, 0.78f)),
               m.primary, tankAt, tilt);
    ModelPiece(body, "TankCap", Share(Mesh::Cylinder(0.035f, 0.02f, 12)), m.chrome,
               tankAt + tilt * Vec3(0.0f, tankSize.y * 0.5f, tankSize.z * 0.12f), tilt);
    ModelPiece(body, "SideCover", Rounded(Vec3(0.28f, 0.16f, 0.26f), 0.05f, 1), m.primary,
               Vec3(0.0f, deckY - 0.06f, -0.05f), kIdentity);
  }
  // The street bike's tail runs long and nearly level under a pillion; the naked's is short
  // and kicked up. Both narrow to the lamp.
  const bool tail = !scooter && !chopper;
  const Vec3 tailSize = naked ? Vec3(0.18f, 0.09f, 0.32f) : Vec3(0.2f, 0.1f, 0.42f);
  const Vec3 tailAt(0.0f, deckY + (naked ? 0.17f : 0.1f), -L * 0.5f + (naked ? 0.12f : 0.08f));
  const Quat tailRise = Euler(naked ? 18.0f : 6.0f, 0.0f, 0.0f);
  if (tail)
    ModelPiece(body, "Tail",
               Share(Taper(RoundedBox(tailSize, naked ? 0.035f : 0.04f, 1, 3), tailSize.z,
                           naked ? 0.6f : 0.65f, 0.8f)),
               m.primary, tailAt, tailRise);
  // The rear fender curves over the wheel behind the seat; the lamp sits in the tail's end,
  // or on the fender of the chopper, which has no tail.
  const float rearHug = r + 0.06f;
  const Vec3 rearAxle(0.0f, 0.0f, -L * 0.5f);
  const Vec3 tailLampAt = tail ? tailAt + tailRise * Vec3(0.0f, -0.01f, -tailSize.z * 0.5f - 0.01f)
                          : chopper ? OverWheel(rearAxle, rearHug + 0.03f, -55.0f)
                                    : Vec3(0.0f, deckY - 0.03f, -L * 0.5f - 0.14f);
  ModelPiece(body, "TailLight", Rounded(Vec3(0.12f, 0.05f, 0.04f), 0.016f, 1), m.tailLight,
             tailLampAt, tail ? tailRise : kIdentity);
  ModelPiece(body, "RearFender",
             Share(Bend(RoundedBox(Vec3(0.17f, 0.02f, 0.5f), 0.0f, 1, 6), rearHug)), m.secondary,
             OverWheel(rearAxle, rearHug, -28.0f), Euler(-28.0f, 0.0f, 0.0f));
  if (sport)
    ModelPiece(body, "Belly",
               Share(Taper(RoundedBox(Vec3(0.3f, 0.14f, 0.5f), 0.05f, 1, 2), 0.5f, 0.75f, 0.7f)),
               m.primary, Vec3(0.0f, -0.12f, pivot.z + 0.35f), kIdentity);

  // Seats and exhausts: the two part groups.
  const float seatLength = chopper ? 0.42f : (scooter ? 0.55f : 0.6f);
  const float seatY = scooter ? 0.43f : (chopper ? deckY + 0.02f : deckY + 0.14f);
  AddSeats(body, Vec3(0.0f, seatY, scooter ? -L * 0.5f + 0.32f : -0.12f), seatLength, m, groups);
  AddExhausts(body, L, m, groups);

  // Handlebar and fork, turned about the steering axis through the head.
  GameObject* bars = ModelPiece(body, "Handles", nullptr, nullptr, head, kIdentity);
  handles.object = bars;
  handles.rotationAxis = Vec3(0.0f, std::cos(rake * kDeg2Rad), -std::sin(rake * kDeg2Rad));
  const Vec3 axleFromHead = front - head;
  // Upper tubes fixed in the head, lower legs (the sliders) from the axle up over them.
  const Vec3 down = glm::normalize(axleFromHead);
  const float forkLength = glm::length(axleFromHead) + 0.06f;
  for (float x : {-0.1f, 0.1f}) {
    const Vec3 top = Vec3(x, 0.0f, 0.0f) - 0.06f * down;
    Tube(bars, "Fork", top, top + down * (0.7f * forkLength), 0.026f, m.chrome);
    handles.forkLegs.push_back(Tube(bars, "ForkLeg", Vec3(x, 0.0f, 0.0f) + axleFromHead,
                                    Vec3(x, 0.0f, 0.0f) + axleFromHead - down * kForkLegLength,
                                    0.036f, trail ? m.engine : m.secondary));
  }
  const float barRise = chopper ? 0.38f : (sport ? 0.02f : 0.16f);
  const float barWidth = sport ? 0.56f : 0.72f;
  Tube(bars, "Bar", Vec3(-barWidth * 0.5f, barRise, -0.08f), Vec3(barWidth * 0.5f, barRise, -0.08f),
       0.014f, m.chrome);
  if (chopper)
    for (float x : {-0.1f, 0.1f})
      Tube(bars, "Riser", Vec3(x, 0.02f, 0.0f), Vec3(x, barRise, -0.08f), 0.014f, m.chrome);
  for (float x : {-barWidth * 0.5f, barWidth * 0.5f})
    ModelPiece(bars, "Grip", Share(Mesh::Cylinder(0.02f, 0.12f, 10)), m.seat,
               Vec3(x, barRise, -0.08f), Euler(0.0f, 0.0f, 90.0f));
  // Mirrors on stalks rising out from the bar, their backs in the frame's paint.
  for (float x : {-1.0f, 1.0f}) {
    const Vec3 foot(x * (barWidth * 0.5f - 0.12f), barRise, -0.08f);
    const Vec3 top = foot + Vec3(x * 0.07f, 0.2f, 0.02f);
    Tube(bars, "MirrorStalk", foot, top, 0.007f, m.chrome);
    ModelPiece(bars, "Mirror", Share(Mesh::Box(Vec3(0.11f, 0.06f, 0.025f))), m.secondary,
               top + Vec3(x * 0.03f, 0.02f, 0.0f), Euler(0.0f, 0.0f, -x * 8.0f));
  }
  const float lamp = naked ? 0.09f : 0.07f;
  // The sport bike's nose: a fairing that narrows to the lamp.
  if (sport)
    ModelPiece(bars, "Fairing",
               Share(Taper(RoundedBox(Vec3(0.4f, 0.36f, 0.3f), 0.1f, 2, 2), -0.3f, 0.72f, 0.78f)),
               m.primary, Vec3(0.0f, -0.06f, 0.12f), Euler(-20.0f, 0.0f, 0.0f));
  // The lamp in a chrome bezel; the others carry it in a shell on the fork.
  const Vec3 lampAt(0.0f, sport ? -0.04f : 0.0f, sport ? 0.26f : 0.13f);
  ModelPiece(bars, "Headlight", Share(Mesh::Sphere(lamp, 12, 8)), m.light, lampAt, kIdentity);
  ModelPiece(bars, "Bezel", Share(Mesh::Torus(lamp * 0.94f, lamp * 0.15f, 16, 4)), m.chrome,
             lampAt + Vec3(0.0f, 0.0f, lamp * 0.34f), Euler(90.0f, 0.0f, 0.0f));
  if (!sport)
    ModelPiece(bars, "LampShell", Share(Mesh::Sphere(lamp * 1.1f, 10, 5)), m.engine,
               lampAt - Vec3(0.0f, 0.0f, lamp * 0.4f), kIdentity);
  AddScreens(bars, sport, m, groups);
  // Fenders curve over the tyre: close on the road bikes, high and long on the trail bike.
  if (trail)
    ModelPiece(bars, "FrontFender",
               Share(Bend(RoundedBox(Vec3(0.15f, 0.02f, 0.56f), 0.0f, 1, 6), 0.9f)), m.secondary,
               axleFromHead + Vec3(0.0f, r + 0.25f, 0.06f), Euler(-6.0f, 0.0f, 0.0f));
  else
    ModelPiece(bars, "FrontFender",
               Share(Bend(RoundedBox(Vec3(0.14f, 0.02f, 0.5f), 0.0f, 1, 6), r + 0.04f)), m.primary,
               OverWheel(axleFromHead, r + 0.04f, 6.0f), Euler(6.0f, 0.0f, 0.0f));

  // What moves together draws together: the frame with what is fixed on it and the exhaust
  // fitted now, the handlebar with the fork's upper tubes and the screen fitted now (the
  // workshop swaps variants by switching their objects, and the fold follows); each seat by
  // itself, as its object holds what it shows; the fork's sliders move on their own.
  std::vector<GameObject*> exhausts, screens;
  for (GameObject* v : groups.exhausts)
    if (v) exhausts.push_back(v);
  for (GameObject* v : groups.screens)
    if (v) screens.push_back(v);
  std::vector<GameObject*> apartFromBody = groups.seats;
  apartFromBody.push_back(bars);
  FoldModelPieces(body, apartFromBody, exhausts);
  FoldModelPieces(bars, handles.forkLegs, screens);
  for (GameObject* seat : groups.seats) MergeModelPieces(seat);
  // The lamps and the fork's sliders are too small to show in the shadow map.
  for (GameObject* small : handles.forkLegs)
    small->GetComponent<MeshRenderer>()->castShadows = false;
  for (const char* lamp : {"TailLight", "Handles/Headlight"})
    if (GameObject* o = body->Find(lamp))
      if (MeshRenderer* r = o->GetComponent<MeshRenderer>()) r->castShadows = false;
  return body;
}

}  // namespace rs
