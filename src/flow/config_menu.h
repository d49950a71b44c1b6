#pragma once
// The settings panel of the pause menu: four exclusive choices (texture quality, shadows,
// draw distance, control layout) and two switches (ambient occlusion, bloom), kept in the
// store and applied to the renderer and the touch controls, plus the removal of the town's
// traffic for the rest of the visit.
//
// The component is active from the start of the play scene, on an object of its own, so the
// stored settings take effect at once however the panel with its toggles is shown or hidden.
// Each toggle list is an exclusive group; the code turns the stored option on (the choice's
// default where the stored number names no option) and reads the first option that is on.

#include <vector>

#include "platform/scene.h"

namespace rs {

class PostProcessVolume;
class Toggle;

// The stored keys and their defaults.
struct ConfigKeys {
  // The panel's own default: a fresh install plays with the arrow buttons once the stored
  // settings are applied, though the touch controls alone start on the joystick.
  static constexpr int kControlModeDefault = 1;
  static constexpr const char* kTexture = "Texturas";                   // default 0
  static constexpr const char* kShadows = "Sombras";                    // default 1
  static constexpr const char* kRenderDistance = "RenderDistance";      // default 1
  static constexpr const char* kControlMode = "ControllMode";           // default 1
  static constexpr const char* kAmbientOcclusion = "AmbientOcclusion";  // default 0
  static constexpr const char* kBloom = "Bloom";                        // default 0
};

// Far clip of the main camera for a draw-distance option: 0 -> 200 m, 1 -> 350 m, else 500 m.
float FarClipForOption(int option);
// Applies a shadow option to the quality settings: 0 off (distance 0, resolution kept),
// 1 hard low at 18 m, 2 hard high at 30 m; anything else changes nothing.
void ApplyShadowOption(int option);

class ConfigMenu : public Component {
 public:
  std::vector<Ref<Toggle>> texturaToggles;         // option k at position k
  std::vector<Ref<Toggle>> sombraToggles;          // shadow options
  std::vector<Ref<Toggle>> renderDistanceToggles;  // draw-distance options
  std::vector<Ref<Toggle>> controllerMode;         // 0 joystick layout, 1 arrow buttons
  Ref<Toggle> ambientOcclusionToggle;
  Ref<Toggle> bloomToggle;
  Ref<PostProcessVolume> postProcessingVolume;  // holds the AO and bloom effects
  Ref<GameObject> controllerTraffic;            // the traffic simulation's controller
  Ref<GameObject> destroyTraffic;               // the removal button, hidden once used

  void OnEnable() override;
  // Sets the toggles from the store, then applies them.
  void CarregarConfiguracoesSalvas();
  // Stores and applies the toggles' state, then saves the store.
  void AplicarConfiguracoes();
  // Removes the traffic simulation (the referenced controller, and any other the scene holds)
  // and its cars, each 0.1 s later, and hides the button. Nothing is stored: the next visit
  // has traffic again.
  void DesactiveTraffic();

 private:
  bool loaded_ = false;
};

}  // namespace rs
