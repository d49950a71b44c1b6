// Any values under the settings' keys (absent, any number, any text): the settings panel
// opens with exactly one option of each choice on, stores only options that exist, and puts
// the renderer, the camera and the touch controls in one of the states those options name.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "controls/mobile_controller.h"
#include "core/log.h"
#include "flow/config_menu.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "platform/engine_state.h"
#include "platform/rendering/components.h"
#include "platform/rendering/settings.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/ui/controls.h"
#include "world/prefabs/flow/settings_panel.h"

using rs::fuzz::Check;

namespace {

// Every key the settings are read from, with the number of its options.
struct SettingKey {
  const char* key;
  int options;
};
const SettingKey kKeys[] = {
    {rs::ConfigKeys::kTexture, 3},          {rs::ConfigKeys::kShadows, 3},
    {rs::ConfigKeys::kRenderDistance, 3},   {rs::ConfigKeys::kControlMode, 2},
    {rs::ConfigKeys::kAmbientOcclusion, 2}, {rs::ConfigKeys::kBloom, 2},
};

bool OneOf(float x, std::initializer_list<float> values) {
  for (float v : values)
    if (x == v) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rs::EngineState::ResetAll();
  rs::QualitySettings::Reset();
  rs::fuzz::Input in(data, size);
  rs::fuzz::Fresh fresh("Settings");
  rs::KeyValueStore& store = *fresh.store;
  rs::Scene& scene = fresh.scene();
  for (const SettingKey& k : kKeys) in.StoreValue(store, k.key);
  auto* controls = scene.CreateGameObject("controls")->AddComponent<rs::MobileController>();
  auto* camera = scene.CreateGameObject("camera")->AddComponent<rs::Camera>();
  rs::Canvas* canvas = rs::ui::CreateCanvas(scene, "canvas");
  rs::BuildSettingsPanel(scene, canvas->gameObject());

  // Every exclusive choice shows one option on, and every slider stands inside its range.
  for (rs::ToggleGroup* group : scene.FindObjectsOfType<rs::ToggleGroup>(true)) {
    int on = 0;
    for (rs::Toggle* t : scene.FindObjectsOfType<rs::Toggle>(true))
      if (t->group.get() == group && t->isOn()) ++on;
    Check(on == 1 || (group->allowSwitchOff && on == 0));
  }
  for (rs::Slider* s : scene.FindObjectsOfType<rs::Slider>(true)) {
    const float lo = std::fmin(s->minValue, s->maxValue);
    const float hi = std::fmax(s->minValue, s->maxValue);
    Check(rs::fuzz::Within(s->value(), lo, hi));
  }
  // What is stored afterwards is an option that exists.
  for (const SettingKey& k : kKeys) {
    const auto it = store.values().find(k.key);
    Check(it != store.values().end());
    const auto* value = std::get_if<int32_t>(&it->second);
    Check(value && *value >= 0 && *value < k.options);
  }
  Check(rs::QualitySettings::globalTextureMipmapLimit ==
        store.GetInt(rs::ConfigKeys::kTexture) + 1);
  Check(OneOf(rs::QualitySettings::shadowDistance, {0.0f, 18.0f, 30.0f}));
  Check(camera->farClipPlane ==
        rs::FarClipForOption(store.GetInt(rs::ConfigKeys::kRenderDistance)));
  Check(controls->IsOnArrows == (store.GetInt(rs::ConfigKeys::kControlMode) == 1));
  return 0;
}
