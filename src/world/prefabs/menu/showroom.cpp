// The showroom room: a dark polished floor that catches the light, walls with glowing strips,
// a ceiling of light panels, the bike turntable with its lit rim, and the car bay with its
// painted lines. The ceiling and walls cast no shadow, so the sun through them lights the
// room as its lamps would, and the bike's shadow falls on the turntable.

#include "world/prefabs/menu/showroom.h"

#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace rs {

namespace showroom {

CameraPose PoseLookingAt(Vec3 eye, Vec3 target) {
  return {eye, EulerAngles(LookRotation(target - eye, kUp))};
}

CameraPose HomePose() {
  return PoseLookingAt({1.3f, 1.55f, -4.6f}, {0.85f, 0.8f, 0.0f});
}
CameraPose BikePose() {
  return PoseLookingAt({0.7f, 1.6f, -4.0f}, {0.2f, 1.08f, 0.0f});
}
CameraPose CarPose() {
  return PoseLookingAt(kCarBayCentre + Vec3(2.2f, 2.3f, -8.0f),
                       kCarBayCentre + Vec3(0.2f, 0.9f, 0.0f));
}

}  // namespace showroom

void Turntable::Update() {
  Transform* t = transform();
  t->SetLocalRotation(Euler(0.0f, degreesPerSecond * Time::unscaledDeltaTime, 0.0f) *
                      t->localRotation());
}

namespace {

using namespace showroom;

// Where the slim light panels stand along the back wall.
constexpr float kWallPanelsX[] = {-5.5f, 4.0f, 11.0f};

MaterialRef Paint(const std::string& name, Vec4 colour, float metallic, float gloss,
                  Vec3 glow = Vec3(0.0f)) {
  auto m = std::make_shared<Material>(name, colour);
  m->SetFloat("_Metallic", metallic);
  m->SetFloat("_Glossiness", gloss);
  m->emission = Vec4(glow, 0.0f);
  return m;
}

std::shared_ptr<const Mesh> Share(Mesh mesh) {
  return std::make_shared<const Mesh>(std::move(mesh));
}

// A piece of the room: static, and casting a shadow only where asked.
GameObject* Piece(Scene& scene, GameObject* parent, const std::string& name, Mesh mesh,
                  MaterialRef material, Vec3 at, bool castsShadow = false) {
  GameObject* obj =
      CreateShape(scene, name, Share(std::move(mesh)), std::move(material), at, parent);
  auto* r = obj->GetComponent<MeshRenderer>();
  r->castShadows = castsShadow;
  r->isStatic = true;
  return obj;
}

void BuildWalls(Scene& scene, GameObject* room) {
  const auto wall = Paint("ShowroomWall", {0.16f, 0.17f, 0.20f, 1.0f}, 0.0f, 0.2f);
  const auto trim = Paint("ShowroomTrim", {0.05f, 0.05f, 0.06f, 1.0f}, 0.4f, 0.6f);
  const auto strip =
      Paint("ShowroomStrip", {1.0f, 0.55f, 0.12f, 1.0f}, 0.0f, 0.5f, {1.6f, 0.75f, 0.18f});
  const auto lamp =
      Paint("ShowroomLamp", {0.55f, 0.55f, 0.58f, 1.0f}, 0.0f, 0.3f, {0.7f, 0.68f, 0.64f});
  // The back wall is a window onto the evening sky above a low wall, its frame standing
  // where the light panels hang; the two side walls are solid. A skirting and a glowing strip
  // run along each.
  Piece(scene, room, "BackWall", Mesh::Box({26.0f, 1.1f, 0.3f}), wall, {3.5f, 0.55f, 6.2f});
  Piece(scene, room, "WindowHead", Mesh::Box({26.0f, 1.3f, 0.3f}), wall, {3.5f, 5.35f, 6.2f});
  for (float x : kWallPanelsX)
    Piece(scene, room, "WindowFrame", Mesh::Box({0.4f, 3.6f, 0.3f}), trim, {x, 2.9f, 6.2f});
  Piece(scene, room, "LeftWall", Mesh::Box({0.3f, 6.0f, 20.0f}), wall, {-9.5f, 3.0f, -3.5f});
  Piece(scene, room, "RightWall", Mesh::Box({0.3f, 6.0f, 20.0f}), wall, {16.5f, 3.0f, -3.5f});
  // The walls and the window frame once more under the see-through floor, upside down, so
  // the floor reflects the window's sky between them and nothing shows past their edges.
  Piece(scene, room, "ReflectedWall", Mesh::Box({26.0f, 1.1f, 0.3f}), wall, {3.5f, -0.55f, 6.2f});
  Piece(scene, room, "ReflectedHead", Mesh::Box({26.0f, 1.3f, 0.3f}), wall, {3.5f, -5.35f, 6.2f});
  for (float x : kWallPanelsX)
    Piece(scene, room, "ReflectedFrame", Mesh::Box({0.4f, 3.6f, 0.3f}), trim, {x, -2.9f, 6.2f});
  for (float x : {-9.5f, 16.5f})
    Piece(scene, room, "ReflectedSide", Mesh::Box({0.3f, 6.0f, 20.0f}), wall, {x, -3.0f, -3.5f});
  Piece(scene, room, "BackSkirting", Mesh::Box({26.0f, 0.25f, 0.1f}), trim, {3.5f, 0.12f, 6.0f});
  Piece(scene, room, "BackStrip", Mesh::Box({26.0f, 0.06f, 0.06f}), strip, {3.5f, 0.6f, 6.02f});
  Piece(scene, room, "LeftStrip", Mesh::Box({0.06f, 0.06f, 20.0f}), strip, {-9.32f, 0.6f, -3.5f});
  Piece(scene, room, "RightStrip", Mesh::Box({0.06f, 0.06f, 20.0f}), strip, {16.32f, 0.6f, -3.5f});
  // Slim light panels on the back wall, either side of the turntable and the bay.
  for (float x : kWallPanelsX)
    Piece(scene, room, "WallPanel", Mesh::Box({0.18f, 3.4f, 0.05f}), lamp, {x, 2.6f, 6.02f});
  // The ceiling with rows of lamps.
  Piece(scene, room, "Ceiling", Mesh::Box({26.0f, 0.2f, 20.0f}), wall, {3.5f, 6.1f, -3.5f});
  for (float x : {-4.0f, 0.0f, 4.0f, 8.0f, 12.0f})
    for (float z : {-6.0f, -1.5f, 3.0f})
      Piece(scene, room, "CeilingLamp", Mesh::Box({1.6f, 0.05f, 0.5f}), lamp, {x, 5.98f, z});
}

void BuildFloor(Scene& scene, GameObject* room) {
  // Dark and polished, and a little see-through: under it stand the room's lights and the
  // turntable's rim once more, upside down, which read through it as their reflections.
  auto floor = Paint("ShowroomFloor", {1.0f, 1.0f, 1.0f, 0.84f}, 0.35f, 0.92f);
  floor->transparent = true;
  floor->mainTexture =
      Texture::Checker(64, 32, {0.12f, 0.12f, 0.13f, 1.0f}, {0.105f, 0.105f, 0.115f, 1.0f});
  floor->textureScale = Vec2(8.0f, 6.0f);
  Piece(scene, room, "Floor", Mesh::Box({26.0f, 0.02f, 20.0f}), floor, {3.5f, -0.01f, -3.5f});
  const auto strip =
      Paint("ReflectedStrip", {1.0f, 0.55f, 0.12f, 1.0f}, 0.0f, 0.5f, {1.1f, 0.5f, 0.12f});
  const auto lamp =
      Paint("ReflectedLamp", {0.4f, 0.4f, 0.42f, 1.0f}, 0.0f, 0.3f, {0.35f, 0.34f, 0.32f});
  const auto rim =
      Paint("ReflectedRim", {1.0f, 0.6f, 0.15f, 1.0f}, 0.0f, 0.5f, {1.2f, 0.6f, 0.14f});
  const auto base = Paint("ReflectedBase", {0.05f, 0.05f, 0.06f, 1.0f}, 0.8f, 0.8f);
  Piece(scene, room, "ReflectedBackStrip", Mesh::Box({26.0f, 0.06f, 0.06f}), strip,
        {3.5f, -0.6f, 6.02f});
  for (float x : kWallPanelsX)
    Piece(scene, room, "ReflectedPanel", Mesh::Box({0.18f, 3.4f, 0.05f}), lamp, {x, -2.6f, 6.02f});
  Piece(scene, room, "ReflectedRim", Mesh::Torus(kTurntableRadius + 0.06f, 0.035f, 64, 8), rim,
        kTurntableCentre + Vec3(0.0f, -0.09f, 0.0f));
  Piece(scene, room, "ReflectedBase", Mesh::Cylinder(kTurntableRadius + 0.12f, 0.08f, 48), base,
        kTurntableCentre + Vec3(0.0f, -0.04f, 0.0f));
  // Below all of it, the dark of the room's mirrored depth.
  Piece(scene, room, "UnderFloor", Mesh::Box({26.0f, 0.1f, 20.0f}),
        Paint("UnderFloor", {0.03f, 0.03f, 0.035f, 1.0f}, 0.0f, 0.0f), {3.5f, -6.0f, -3.5f});
}

GameObject* BuildTurntable(Scene& scene, GameObject* room) {
  const auto base = Paint("TurntableBase", {0.06f, 0.06f, 0.07f, 1.0f}, 0.8f, 0.8f);
  const auto disc = Paint("TurntableDisc", {0.30f, 0.31f, 0.34f, 1.0f}, 0.6f, 0.85f);
  const auto rim = Paint("TurntableRim", {1.0f, 0.6f, 0.15f, 1.0f}, 0.0f, 0.5f, {1.8f, 0.9f, 0.2f});
  Piece(scene, room, "TurntableBase", Mesh::Cylinder(kTurntableRadius + 0.12f, 0.08f, 48), base,
        kTurntableCentre + Vec3(0.0f, 0.04f, 0.0f));
  Piece(scene, room, "TurntableRim", Mesh::Torus(kTurntableRadius + 0.06f, 0.035f, 64, 8), rim,
        kTurntableCentre + Vec3(0.0f, 0.09f, 0.0f));
  GameObject* turning = scene.CreateGameObject("Turntable", room);
  turning->transform()->SetPosition(kTurntableCentre + Vec3(0.0f, kTurntableTop, 0.0f));
  turning->AddComponent<Turntable>();
  GameObject* top =
      CreateShape(scene, "TurntableDisc", Share(Mesh::Cylinder(kTurntableRadius, 0.06f, 48)), disc,
                  kTurntableCentre + Vec3(0.0f, kTurntableTop - 0.03f, 0.0f), turning);
  top->GetComponent<MeshRenderer>()->castShadows = false;
  return turning;
}

GameObject* BuildCarBay(Scene& scene, GameObject* room) {
  const auto pad = Paint("BayFloor", {0.20f, 0.21f, 0.23f, 1.0f}, 0.2f, 0.7f);
  const auto line =
      Paint("BayLine", {0.95f, 0.75f, 0.10f, 1.0f}, 0.0f, 0.4f, {0.35f, 0.25f, 0.02f});
  const Vec3 c = kCarBayCentre;
  Piece(scene, room, "BayFloor", Mesh::Box({3.6f, 0.02f, 6.2f}), pad, c + Vec3(0.0f, 0.01f, 0.0f));
  for (float x : {-1.85f, 1.85f})
    Piece(scene, room, "BayLine", Mesh::Box({0.12f, 0.025f, 6.2f}), line,
          c + Vec3(x, 0.013f, 0.0f));
  Piece(scene, room, "BayStop", Mesh::Box({3.8f, 0.025f, 0.12f}), line,
        c + Vec3(0.0f, 0.013f, 3.1f));
  GameObject* bay = scene.CreateGameObject("CarBay", room);
  bay->transform()->SetPosition(c + Vec3(0.0f, 0.02f, 0.0f));
  // The cars face the camera's side a little, as a parked display car does.
  bay->transform()->SetRotation(Euler(0.0f, 200.0f, 0.0f));
  return bay;
}

}  // namespace

ShowroomRoom BuildShowroomRoom(Scene& scene) {
  RenderSettings::ambientLight = {0.42f, 0.42f, 0.46f};
  RenderSettings::fog = false;
  // The sky seen through the back window: warm haze low down, deep blue overhead.
  RenderSettings::sky = true;
  RenderSettings::fogColor = {0.95f, 0.74f, 0.55f};
  RenderSettings::skyZenith = {0.24f, 0.42f, 0.78f};

  ShowroomRoom out;
  GameObject* room = scene.CreateGameObject("Showroom");
  BuildWalls(scene, room);
  BuildFloor(scene, room);
  out.turntable = BuildTurntable(scene, room);
  out.carBay = BuildCarBay(scene, room);

  // The lamps' light as one sun from high in front, so the bikes' shadows fall behind them.
  GameObject* sunObj = scene.CreateGameObject("Sun");
  sunObj->transform()->SetRotation(LookRotation(glm::normalize(Vec3(0.25f, -1.0f, 0.45f)), kUp));
  Light* sun = sunObj->AddComponent<Light>();
  sun->color = {1.0f, 0.97f, 0.92f};
  sun->intensity = 1.05f;
  sun->shadowStrength = 0.6f;

  GameObject* post = scene.CreateGameObject("PostProcessing");
  auto* volume = post->AddComponent<PostProcessVolume>();
  Bloom& bloom = volume->profile.Add<Bloom>();
  bloom.active = true;
  bloom.intensity = 0.5f;
  volume->profile.Add<AmbientOcclusion>().active = false;

  GameObject* camObj = scene.CreateGameObject("MenuCamera");
  const CameraPose home = HomePose();
  camObj->transform()->SetPosition(home.position);
  camObj->transform()->SetRotation(Euler(home.euler));
  out.camera = camObj->AddComponent<Camera>();
  out.camera->fieldOfView = 50.0f;
  out.camera->nearClipPlane = 0.1f;
  out.camera->farClipPlane = 60.0f;
  out.camera->backgroundColor = {0.04f, 0.04f, 0.05f, 1.0f};
  out.camera->drawSky = true;
  return out;
}

}  // namespace rs
