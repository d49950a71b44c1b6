/*
 * Carries the settings between the store, the panel's toggles and the renderer, camera and touch
 * controls. The toggles stand in the middle: loading only sets them, then AplicarConfiguracoes
 * reads them back, stores them and applies them, so a stored setting takes effect by the same path
 * as a new choice. Removing the traffic is separate and touches neither the store nor the toggles.
 */
#include "flow/config_menu.h"

#include "controls/mobile_controller.h"
#include "platform/rendering/components.h"
#include "platform/rendering/settings.h"
#include "platform/store.h"
#include "platform/traffic.h"
#include "platform/ui/controls.h"

namespace rs {

namespace {

// The position of the first toggle that is on, or -1.
int FirstOn(const std::vector<Ref<Toggle>>& toggles) {
  // Empty entries are skipped but still counted, so the result remains the option number.
  for (size_t i = 0; i < toggles.size(); ++i)
    if (toggles[i] && toggles[i]->isOn()) return int(i);
  return -1;
}

void TurnOn(const std::vector<Ref<Toggle>>& toggles, int option) {
  // This only turns one toggle on; switching off the others is left to their exclusive group.
  if (option >= 0 && option < int(toggles.size()) && toggles[size_t(option)])
    toggles[size_t(option)]->SetIsOn(true);
}

// The stored option of a choice, or its default where the store holds one that names no
// toggle (a number from a damaged or edited save): the panel never opens with nothing chosen.
int StoredOption(const KeyValueStore& store, const char* key, int defaultOption,
                 const std::vector<Ref<Toggle>>& toggles) {
  const int option = store.GetInt(key, defaultOption);
  // With three toggles, a stored 7 or -1 gives the default. The default itself is not checked
  // here; TurnOn ignores it if no toggle stands at that position.
  if (option >= 0 && option < int(toggles.size()) && toggles[size_t(option)]) return option;
  return defaultOption;
}

// A missing toggle counts as off, so applying stores 0 for it.
bool IsOn(const Ref<Toggle>& toggle) {
  return toggle && toggle->isOn();
}

}  // namespace

float FarClipForOption(int option) {
  switch (option) {
    case 0:
      return 200.0f;
    case 1:
      return 350.0f;
    default:
      return 500.0f;
  }
}

void ApplyShadowOption(int option) {
  switch (option) {
    case 0:
      QualitySettings::shadows = ShadowQuality::Disable;
      QualitySettings::shadowDistance = 0.0f;
      break;
    case 1:
      QualitySettings::shadows = ShadowQuality::HardOnly;
      QualitySettings::shadowResolution = ShadowResolution::Low;
      QualitySettings::shadowDistance = 18.0f;
      break;
    case 2:
      QualitySettings::shadows = ShadowQuality::HardOnly;
      QualitySettings::shadowResolution = ShadowResolution::High;
      QualitySettings::shadowDistance = 30.0f;
      break;
    default:
      break;
  }
}

void ConfigMenu::OnEnable() {
  // Later enablings keep the toggles as they are instead of setting them from the store again.
  if (loaded_) return;
  loaded_ = true;
  CarregarConfiguracoesSalvas();
}

void ConfigMenu::CarregarConfiguracoesSalvas() {
  const KeyValueStore& store = KeyValueStore::Get();
  // Only a stored 1 means on; any other number reads as off and is written back as 0 by the apply
  // step.
  if (ambientOcclusionToggle)
    ambientOcclusionToggle->SetIsOn(store.GetInt(ConfigKeys::kAmbientOcclusion, 0) == 1);
  if (bloomToggle) bloomToggle->SetIsOn(store.GetInt(ConfigKeys::kBloom, 0) == 1);
  TurnOn(texturaToggles, StoredOption(store, ConfigKeys::kTexture, 0, texturaToggles));
  TurnOn(sombraToggles, StoredOption(store, ConfigKeys::kShadows, 1, sombraToggles));
  TurnOn(renderDistanceToggles,
         StoredOption(store, ConfigKeys::kRenderDistance, 1, renderDistanceToggles));
  TurnOn(controllerMode, StoredOption(store, ConfigKeys::kControlMode,
                                      ConfigKeys::kControlModeDefault, controllerMode));
  // This must come after the last toggle is set: it stores the state of them all, and run earlier
  // it would overwrite choices not yet loaded.
  AplicarConfiguracoes();
}

void ConfigMenu::AplicarConfiguracoes() {
  KeyValueStore& store = KeyValueStore::Get();
  store.SetInt(ConfigKeys::kAmbientOcclusion, IsOn(ambientOcclusionToggle) ? 1 : 0);
  store.SetInt(ConfigKeys::kBloom, IsOn(bloomToggle) ? 1 : 0);
  // Both switches are stored above even when there is no volume, and an effect that the profile
  // lacks is passed over.
  if (postProcessingVolume) {
    PostProcessProfile& profile = postProcessingVolume->profile;
    if (auto* ao = profile.Get<AmbientOcclusion>()) ao->active = IsOn(ambientOcclusionToggle);
    if (auto* bloom = profile.Get<Bloom>()) bloom->active = IsOn(bloomToggle);
  }
  // A list with nothing on gives -1, which leaves both its stored number and the setting in force
  // unchanged; the three lists below follow the same rule.
  if (const int k = FirstOn(texturaToggles); k >= 0) {
    store.SetInt(ConfigKeys::kTexture, k);
    // Option 0 already drops the full-size level: half resolution, then a quarter, ...
    QualitySettings::globalTextureMipmapLimit = k + 1;
  }
  if (const int k = FirstOn(sombraToggles); k >= 0) {
    store.SetInt(ConfigKeys::kShadows, k);
    ApplyShadowOption(k);
  }
  if (const int k = FirstOn(renderDistanceToggles); k >= 0) {
    store.SetInt(ConfigKeys::kRenderDistance, k);
    if (Camera* camera = Camera::main()) camera->farClipPlane = FarClipForOption(k);
  }
  if (const int k = FirstOn(controllerMode); k >= 0) {
    store.SetInt(ConfigKeys::kControlMode, k);
    // Option 0 turns the arrows off and any other turns them on. With no controls registered the
    // choice is still stored.
    if (MobileController* controls = MobileController::instance) controls->IsOnArrows = k != 0;
  }
  store.Save();
}

void ConfigMenu::DesactiveTraffic() {
  Scene* scene = gameObject()->scene();
  // Either reference may be empty; the scene-wide removal below runs all the same.
  if (controllerTraffic) scene->Destroy(controllerTraffic.get());
  if (destroyTraffic) destroyTraffic->SetActive(false);
  RemoveTraffic(*scene, 0.1f);
}

}  // namespace rs
