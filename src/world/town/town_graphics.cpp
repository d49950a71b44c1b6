#include <algorithm>

#include "platform/rendering/components.h"
#include "platform/rendering/settings.h"
#include "world/town/town_build.h"
#include "world/town/town_meshes.h"

namespace rs {

namespace {

// The sky: the camera clears to the fog's colour, and the fog thickens to full just inside
// the camera's far clip, so the end of the drawing never shows as an edge. Follows the far
// clip when the settings change the draw distance. Runs every frame, after the camera.
class TownSky : public Component {
 public:
  Vec3 skyColour{0.66f, 0.76f, 0.86f};
  float fogStartFraction = 0.25f;  // of the far clip
  float fogEndFraction = 0.92f;    // of the far clip

  void OnEnable() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply() {
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = skyColour;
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

  GameObject* sun = scene.CreateGameObject("Sun", root);
  sun->transform()->SetEulerAngles(Vec3(48.0f, 215.0f, 0.0f));
  Light* light = sun->AddComponent<Light>();
  light->intensity = 1.05f;
  RenderSettings::ambientLight = Vec3(0.4f, 0.42f, 0.46f);
  root->AddComponent<TownSky>();
}

}  // namespace rs
