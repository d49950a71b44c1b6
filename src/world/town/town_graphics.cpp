#include <algorithm>
#include <memory>

#include "platform/rendering/components.h"
#include "platform/rendering/settings.h"
#include "world/town/town_build.h"
#include "world/town/town_meshes.h"

namespace rs {

namespace {

// The sky: a late-afternoon gradient from a pale, warm haze at the horizon to a deep blue
// overhead, and the fog thickens into the haze's colour just inside the camera's far clip,
// so the end of the drawing never shows as an edge. Follows the far clip when the settings
// change the draw distance. Runs every frame, after the camera.
class TownSky : public Component {
 public:
  Vec3 skyColour{0.82f, 0.84f, 0.84f};
  Vec3 zenithColour{0.26f, 0.48f, 0.8f};
  float fogStartFraction = 0.25f;  // of the far clip
  float fogEndFraction = 0.92f;    // of the far clip

  void OnEnable() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply() {
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = skyColour;
    RenderSettings::sky = true;
    RenderSettings::skyZenith = zenithColour;
    float far = 700.0f;
    if (Camera* cam = Camera::main()) {
      far = cam->farClipPlane;
      cam->backgroundColor = Vec4(skyColour, 1.0f);
    }
    RenderSettings::fogStartDistance = far * fogStartFraction;
    RenderSettings::fogEndDistance = std::max(far * fogEndFraction, 1.0f);
  }
};

}  // namespace

void AddTownGraphics(Scene& scene, GameObject* root, GameObject* gateRails,
                     const TownLayout& town) {
  TownMaterials materials = MakeTownMaterials();
  AddTownRenderers(scene, root, BuildTownMeshes(town, materials));
  AddGateLeaf(scene, gateRails, town.gate, materials);
  GameObject* fields = scene.CreateGameObject("Fields", root);
  MeshRenderer* fieldsLook = fields->AddComponent<MeshRenderer>(
      std::make_shared<Mesh>(BuildFieldsMesh(town)), materials.ground);
  fieldsLook->isStatic = true;
  fieldsLook->castShadows = false;

  GameObject* sun = scene.CreateGameObject("Sun", root);
  // Late afternoon: a low, warm sun and long shadows.
  sun->transform()->SetEulerAngles(Vec3(34.0f, 215.0f, 0.0f));
  Light* light = sun->AddComponent<Light>();
  light->color = Vec3(1.0f, 0.87f, 0.7f);
  light->intensity = 1.7f;
  RenderSettings::ambientLight = Vec3(0.5f, 0.52f, 0.56f);
  root->AddComponent<TownSky>();
}

}  // namespace rs
