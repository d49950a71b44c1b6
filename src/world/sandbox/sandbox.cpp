// The developer scene "Sandbox": one of each procedural shape under the sun, a checker floor
// that takes their shadows, two particle effects and every interface control (added by
// sandbox_ui.cpp). It is what the render smoke test looks at.
#include "world/sandbox/sandbox.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/rendering.h"
#include "platform/scene.h"
#include "world/game_scene.h"

namespace rs {

namespace {

MaterialRef Paint(const std::string& name, Vec4 color, float metallic, float glossiness) {
  auto m = std::make_shared<Material>(name, color);
  m->SetFloat("_Metallic", metallic);
  m->SetFloat("_Glossiness", glossiness);
  return m;
}

std::shared_ptr<const Mesh> Share(Mesh mesh) {
  return std::make_shared<const Mesh>(std::move(mesh));
}

}  // namespace

Vec3 SandboxSunDirection() {
  return glm::normalize(Vec3(0.45f, -0.8f, 0.55f));
}

void BuildSandbox(Scene& scene) {
  RenderSettings::ambientLight = {0.32f, 0.34f, 0.40f};
  RenderSettings::fog = true;
  RenderSettings::fogMode = FogMode::Linear;
  RenderSettings::fogStartDistance = 25.0f;
  RenderSettings::fogEndDistance = 90.0f;

  GameObject* camObj = scene.CreateGameObject("Main Camera");
  camObj->transform()->SetPosition(kSandboxCameraPosition);
  camObj->transform()->SetRotation(
      LookRotation(kSandboxCameraTarget - kSandboxCameraPosition, kUp));
  Camera* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 50.0f;
  cam->farClipPlane = 200.0f;

  GameObject* sunObj = scene.CreateGameObject("Sun");
  sunObj->transform()->SetRotation(LookRotation(SandboxSunDirection(), kUp));
  Light* sun = sunObj->AddComponent<Light>();
  sun->intensity = 1.1f;
  sun->shadowStrength = 0.8f;

  // The floor: static scenery, merged with the other static pieces of its material.
  auto floorMat = Paint("Floor", Vec4(1.0f), 0.0f, 0.2f);
  floorMat->mainTexture =
      Texture::Checker(64, 8, Vec4(0.78f, 0.78f, 0.74f, 1.0f), Vec4(0.62f, 0.64f, 0.60f, 1.0f));
  floorMat->textureScale = Vec2(6.0f);
  GameObject* floor =
      CreateShape(scene, "Floor", Share(Mesh::Box({kSandboxFloorSize, 0.2f, kSandboxFloorSize})),
                  floorMat, Vec3(0.0f, -0.1f, 0.0f));
  MeshRenderer* floorRenderer = floor->GetComponent<MeshRenderer>();
  floorRenderer->isStatic = true;
  floorRenderer->castShadows = false;

  // A row of shapes, each in its own paint.
  struct Piece {
    const char* name;
    Mesh mesh;
    Vec3 position;
    MaterialRef material;
  };
  Piece pieces[] = {
      {"Box",
       Mesh::Box({1.0f, 1.0f, 1.0f}),
       {-4.5f, 0.5f, 1.0f},
       Paint("Red", {0.85f, 0.18f, 0.15f, 1.0f}, 0.0f, 0.6f)},
      {"Cylinder",
       Mesh::Cylinder(0.5f, 1.2f),
       {-2.7f, 0.6f, 1.5f},
       Paint("Blue", {0.15f, 0.35f, 0.85f, 1.0f}, 0.2f, 0.7f)},
      {"Sphere",
       Mesh::Sphere(0.6f),
       {-0.9f, 0.6f, 1.0f},
       Paint("Chrome", {0.8f, 0.8f, 0.85f, 1.0f}, 1.0f, 0.9f)},
      {"Capsule",
       Mesh::Capsule(0.35f, 1.6f),
       {0.9f, 0.8f, 1.5f},
       Paint("Green", {0.2f, 0.7f, 0.3f, 1.0f}, 0.0f, 0.4f)},
      {"Torus",
       Mesh::Torus(0.5f, 0.18f),
       {2.7f, 0.68f, 1.0f},
       Paint("Gold", {0.95f, 0.7f, 0.2f, 1.0f}, 0.9f, 0.8f)},
      {"Ramp",
       Mesh::Ramp(1.6f, 0.8f, 2.4f),
       {4.6f, 0.0f, 1.5f},
       Paint("Orange", {0.95f, 0.45f, 0.1f, 1.0f}, 0.0f, 0.3f)},
  };
  for (Piece& p : pieces) {
    GameObject* obj = CreateShape(scene, p.name, Share(std::move(p.mesh)), p.material, p.position);
    if (std::string(p.name) == "Torus") obj->transform()->SetRotation(Euler(70.0f, 0.0f, 0.0f));
  }

  // A tall block whose shadow falls on open floor: the smoke test checks it.
  CreateShape(scene, "ShadowPillar", Share(Mesh::Box(kSandboxPillarSize)),
              Paint("White", {0.92f, 0.92f, 0.92f, 1.0f}, 0.0f, 0.3f), kSandboxPillarPosition);

  // A glowing ball for bloom to pick up.
  auto glow = Paint("Glow", {1.0f, 0.9f, 0.6f, 1.0f}, 0.0f, 0.5f);
  glow->emission = {1.2f, 0.9f, 0.4f, 0.0f};
  CreateShape(scene, "GlowBall", Share(Mesh::Sphere(0.3f)), glow, {-3.0f, 2.6f, 3.5f});

  // Effects: sparks off the ramp's top and smoke beside the box.
  GameObject* sparks = scene.CreateGameObject("Sparks");
  sparks->transform()->SetPosition({4.6f, 0.85f, 2.7f});
  auto* sp = sparks->AddComponent<ParticleSystem>(ParticleSettings::Sparks());
  sp->Play();
  GameObject* smoke = scene.CreateGameObject("SkidSmoke");
  smoke->transform()->SetPosition({-3.6f, 0.1f, -0.5f});
  auto* sm = smoke->AddComponent<ParticleSystem>(ParticleSettings::SkidSmoke());
  sm->Play();
  // Start with effects already going, so the first frame shows them.
  for (int i = 0; i < 60; ++i) {
    sp->Simulate(1.0f / 60.0f);
    sm->Simulate(1.0f / 60.0f);
  }

  GameObject* post = scene.CreateGameObject("PostProcessing");
  PostProcessVolume* volume = post->AddComponent<PostProcessVolume>();
  volume->profile.Add<Bloom>().active = true;
  volume->profile.Add<AmbientOcclusion>().active = true;
  DepthOfField& dof = volume->profile.Add<DepthOfField>();
  dof.active = false;
  dof.focusDistance = glm::length(kSandboxCameraTarget - kSandboxCameraPosition);

  AddSandboxUi(scene);
}

}  // namespace rs
