// Any values under the settings' keys (absent, any number, any text): the settings panel, its
// graphics card and its control options page open with exactly one option of each choice on
// and every slider inside its range, store only options that exist, and put the renderer,
// the camera, the touch controls and the game pad in one of the states those options name.
// Then the input taps options, drags sliders (to any float), rebinds pad buttons and closes
// and opens the panel, and every promise is checked again after each step.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "controls/bike_camera.h"
#include "controls/control_options.h"
#include "controls/mobile_button_handler.h"
#include "controls/mobile_controller.h"
#include "controls/pad_bindings.h"
#include "controls/pad_fingers.h"
#include "core/log.h"
#include "flow/config_menu.h"
#include "flow/graphics_options.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "platform/engine_state.h"
#include "platform/frame.h"
#include "platform/input.h"
#include "platform/rendering/components.h"
#include "platform/rendering/settings.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/ui/controls.h"
#include "platform/ui/joystick.h"
#include "world/prefabs/flow/settings_panel.h"

using rs::fuzz::Check;

namespace {

// Every key the settings panel's own rows are read from, with the number of its options.
struct SettingKey {
  const char* key;
  int options;
};
const SettingKey kKeys[] = {
    {rs::ConfigKeys::kTexture, 3},          {rs::ConfigKeys::kShadows, 3},
    {rs::ConfigKeys::kRenderDistance, 3},   {rs::ConfigKeys::kControlMode, 2},
    {rs::ConfigKeys::kAmbientOcclusion, 2}, {rs::ConfigKeys::kBloom, 2},
};

// The graphics card's rows: the key, the options' names (prefix and index), the values they
// stand for and the live value.
struct GraphicsRow {
  const char* key;
  const char* prefix;
  std::vector<int> choices;
  int (*live)();
};
const GraphicsRow kGraphics[] = {
    {rs::GraphicsKeys::kRenderScale,
     "renderScale",
     {std::begin(rs::kRenderScaleChoices), std::end(rs::kRenderScaleChoices)},
     [] { return rs::GraphicsOptions::renderScalePercent; }},
    {rs::GraphicsKeys::kAntiAliasing,
     "antiAliasing",
     {std::begin(rs::kAntiAliasingChoices), std::end(rs::kAntiAliasingChoices)},
     [] { return rs::GraphicsOptions::antiAliasing; }},
    {rs::GraphicsKeys::kFrameCap,
     "frameCap",
     {std::begin(rs::kFrameCapChoices), std::end(rs::kFrameCapChoices)},
     [] { return rs::GraphicsOptions::frameCap; }},
    {rs::GraphicsKeys::kFrameTime,
     "frameTime",
     {0, 1},
     [] { return rs::GraphicsOptions::frameTimeReadout ? 1 : 0; }},
};

// The control options page's sliders.
struct ControlSlider {
  const char* key;
  const char* name;
  int lo, hi;
  int rs::ControlOptions::*field;
};
const ControlSlider kSliders[] = {
    {rs::ControlOptions::kDeadZoneKey, "deadZoneSlider", 0, rs::ControlOptions::kDeadZoneMax,
     &rs::ControlOptions::deadZone},
    {rs::ControlOptions::kSensitivityKey, "sensitivitySlider", rs::ControlOptions::kSensitivityMin,
     rs::ControlOptions::kSensitivityMax, &rs::ControlOptions::sensitivity},
    {rs::ControlOptions::kCameraDragKey, "cameraDragSlider", rs::ControlOptions::kCameraDragMin,
     rs::ControlOptions::kCameraDragMax, &rs::ControlOptions::cameraDrag},
};

using Values = std::map<std::string, rs::KeyValueStore::Value>;

bool OneOf(float x, std::initializer_list<float> values) {
  for (float v : values)
    if (x == v) return true;
  return false;
}

bool Contains(const std::vector<int>& choices, int v) {
  for (int c : choices)
    if (c == v) return true;
  return false;
}

bool IsPadButton(const std::string& key) {
  return !rs::Input::PadButtonLabel(key).empty();
}

// A pad button's name as often as anything else a store may hold, so that bindings that
// clash come up.
std::string PadKeyOrNot(rs::fuzz::Input& in) {
  const auto& buttons = rs::Input::PadButtons();
  if (in.Byte() % 2) return buttons[in.Byte() % buttons.size()].key;
  return in.Text();
}
void StorePadValue(rs::fuzz::Input& in, rs::KeyValueStore& store, const std::string& key) {
  if (in.Byte() % 2)
    store.SetString(key, PadKeyOrNot(in));
  else
    in.StoreValue(store, key);
}

// The input's value under key is still there (or still absent), untouched.
bool Untouched(const rs::KeyValueStore& store, const Values& before, const std::string& key) {
  const auto was = before.find(key);
  const auto now = store.values().find(key);
  if (was == before.end() || now == store.values().end())
    return (was == before.end()) == (now == store.values().end());
  return was->second == now->second;
}
// An int among the choices is stored under key, or the input's value is left as it was.
bool StoredOrUntouched(const rs::KeyValueStore& store, const Values& before, const std::string& key,
                       int lo, int hi) {
  if (Untouched(store, before, key)) return true;
  const auto it = store.values().find(key);
  if (it == store.values().end()) return false;
  const auto* v = std::get_if<int32_t>(&it->second);
  return v && *v >= lo && *v <= hi;
}

float FloatFromBits(int32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// One input's panel: the scene as the play scene holds it around the settings.
struct Panel {
  Panel(rs::Scene& s, rs::KeyValueStore& kv, const Values& b) : scene(s), store(kv), before(b) {}
  rs::Scene& scene;
  rs::KeyValueStore& store;
  const Values& before;
  rs::MobileController* controls = nullptr;
  rs::Joystick* stick = nullptr;
  rs::BikeCamera* bikeCamera = nullptr;
  rs::Camera* camera = nullptr;
  rs::SettingsPanel settings;

  // The first object of each name, once the scene is built (no object comes or goes after).
  std::map<std::string, rs::GameObject*> named;
  void NameObjects() {
    for (rs::GameObject* g : scene.objects()) named.emplace(g->name(), g);
  }
  rs::GameObject* Named(const std::string& name) const {
    const auto it = named.find(name);
    return it == named.end() ? nullptr : it->second;
  }
  void Click(const std::string& name) const {
    rs::GameObject* g = Named(name);
    Check(g != nullptr);
    if (auto* t = g->GetComponent<rs::Toggle>()) t->OnPointerClick({});
    if (auto* b = g->GetComponent<rs::Button>()) b->Click();
  }
  rs::Slider* SliderNamed(const std::string& name) const {
    rs::GameObject* g = Named(name);
    Check(g != nullptr);
    auto* s = g->GetComponent<rs::Slider>();
    Check(s != nullptr);
    return s;
  }

  void CheckChoicesAndSliders() const {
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
  }

  void CheckQualityRows() const {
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
  }

  // The live graphics options are offered ones, the card lights exactly those, and the store
  // holds either the input's value or an offered one.
  void CheckGraphics() const {
    for (const GraphicsRow& row : kGraphics) {
      const int live = row.live();
      Check(Contains(row.choices, live));
      for (size_t k = 0; k < row.choices.size(); ++k) {
        rs::GameObject* g = Named(row.prefix + std::to_string(k));
        Check(g != nullptr);
        Check(g->GetComponent<rs::Toggle>()->isOn() == (row.choices[k] == live));
      }
      if (!Untouched(store, before, row.key)) {
        const auto it = store.values().find(row.key);
        Check(it != store.values().end());
        const auto* v = std::get_if<int32_t>(&it->second);
        Check(v && *v == live);
      }
    }
    Check(rs::GraphicsOptions::SceneSize(1920) >= 960 &&
          rs::GraphicsOptions::SceneSize(1920) <= 1920);
  }

  // The sliders, the joystick, the pad's sticks, the pedals and the camera's drag all stand
  // where the stored options (read as the game reads them) say.
  void CheckControls() const {
    const rs::ControlOptions o = rs::ControlOptions::Load();
    for (const ControlSlider& s : kSliders) {
      const int v = o.*s.field;
      Check(v >= s.lo && v <= s.hi);
      Check(SliderNamed(s.name)->value() == float(v));
      Check(StoredOrUntouched(store, before, s.key, s.lo, s.hi));
    }
    Check(StoredOrUntouched(store, before, rs::ControlOptions::kSwapPedalsKey, 0, 1));
    Check(stick->deadZone == float(o.deadZone) / 100.0f);
    Check(stick->response == float(o.sensitivity) / 100.0f);
    const rs::StickShape& pad = rs::StickShape::pad();
    Check(pad.deadZone >= 0.2f && pad.deadZone <= 0.4f);
    Check(pad.response == stick->response);
    Check(controls->pedalsSwapped() == o.swapPedals);
    Check(bikeCamera->dragSensitivity == float(o.cameraDrag) / 100.0f);
  }

  // Every action has a pad button, no button does two things, what the store holds under
  // a binding's key is the input's value or a pad button, and the page shows each.
  void CheckBindings() const {
    std::set<std::string> used;
    const std::vector<std::string> keys = rs::PadBindings();
    Check(keys.size() == rs::PadActions().size());
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::string& key = keys[i];
      Check(IsPadButton(key));
      Check(used.insert(key).second);
      const std::string storeKey = rs::PadBindingStoreKey(i);
      if (!Untouched(store, before, storeKey)) Check(IsPadButton(store.GetString(storeKey)));
      rs::GameObject* cell = Named(std::string("padBind.") + rs::PadActions()[i].id);
      Check(cell != nullptr);
      const rs::Text* label = cell->GetComponent<rs::Button>()->label();
      const std::string shown = rs::Input::PadButtonLabel(key);
      Check(rs::PadFingers::captureAction == int(i) ||
            (label->text.size() >= shown.size() &&
             label->text.compare(label->text.size() - shown.size(), shown.size(), shown) == 0));
    }
  }

  void CheckAll() const {
    CheckChoicesAndSliders();
    CheckQualityRows();
    CheckGraphics();
    CheckControls();
    CheckBindings();
  }

  void Open() const {
    settings.panel->SetActive(true);
    Click("graphicsButton");
    Click("controlOptionsButton");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rs::EngineState::ResetAll();
  rs::QualitySettings::Reset();
  rs::GraphicsOptions::Reset();
  rs::StickShape::pad() = rs::StickShape{};
  rs::fuzz::Input in(data, size);
  rs::fuzz::Fresh fresh("Settings");
  rs::KeyValueStore& store = *fresh.store;
  rs::Scene& scene = fresh.scene();
  for (const SettingKey& k : kKeys) in.StoreValue(store, k.key);
  for (const GraphicsRow& row : kGraphics) in.StoreValue(store, row.key);
  for (const ControlSlider& s : kSliders) in.StoreValue(store, s.key);
  in.StoreValue(store, rs::ControlOptions::kSwapPedalsKey);
  for (size_t i = 0; i < rs::PadActions().size(); ++i)
    StorePadValue(in, store, rs::PadBindingStoreKey(i));
  const Values before = store.values();

  // As the game starts: the graphics options are read once, then the play scene is built.
  rs::LoadGraphicsOptions(store);
  Panel p(scene, store, before);
  rs::GameObject* controlsObject = scene.CreateGameObject("controls");
  p.controls = controlsObject->AddComponent<rs::MobileController>();
  controlsObject->AddComponent<rs::PadFingers>();  // reads the bindings every change
  rs::Canvas* canvas = rs::ui::CreateCanvas(scene, "canvas");
  p.stick = rs::ui::CreateJoystick(canvas->gameObject(), "joystick");
  p.controls->analog = p.stick;
  // The pedals, which change sides with their option.
  for (auto [pedal, name, x] : {std::tuple{&p.controls->forward, "forward", 600.0f},
                                std::tuple{&p.controls->backward, "backward", -600.0f}}) {
    rs::RectTransform* node = rs::ui::CreateNode(canvas->gameObject(), name);
    node->Place(rs::Vec2(0.5f, 0.0f), {x, 200.0f}, {200.0f, 200.0f});
    *pedal = node->gameObject()->AddComponent<rs::MobileButtonHandler>();
  }
  rs::GameObject* cameraObject = scene.CreateGameObject("camera");
  p.camera = cameraObject->AddComponent<rs::Camera>();
  p.bikeCamera = cameraObject->AddComponent<rs::BikeCamera>();
  p.settings = rs::BuildSettingsPanel(scene, canvas->gameObject());
  p.NameObjects();
  rs::FrameLoop loop;
  loop.Frame(0.02f);
  p.Open();
  loop.Frame(0.02f);
  p.CheckAll();

  const auto& actions = rs::PadActions();
  for (int step = 0; step < 32 && !in.empty(); ++step) {
    switch (in.Byte() % 7) {
      case 0: {  // tap a graphics option
        const GraphicsRow& row = kGraphics[in.Byte() % std::size(kGraphics)];
        const size_t k = in.Byte() % row.choices.size();
        const std::string name = row.prefix + std::to_string(k);
        const bool wasOn = p.Named(name)->GetComponent<rs::Toggle>()->isOn();
        p.Click(name);
        Check(row.live() == row.choices[k]);
        // A new choice stores the whole card; the lit one, tapped again, changes nothing.
        if (!wasOn)
          for (const GraphicsRow& r : kGraphics) Check(store.GetInt(r.key, -1) == r.live());
        break;
      }
      case 1: {  // drag a slider, to any value a float can hold
        const ControlSlider& s = kSliders[in.Byte() % std::size(kSliders)];
        rs::Slider* slider = p.SliderNamed(s.name);
        const float before = slider->value();
        const float v = in.Byte() % 2 ? float(in.Int()) : FloatFromBits(in.Int());
        slider->SetValue(v);
        if (std::isfinite(v) && v >= float(s.lo) && v <= float(s.hi))
          Check(std::fabs(slider->value() - v) <= 0.5f);
        else if (!std::isfinite(v))
          Check(slider->value() == before);
        break;
      }
      case 2:  // the pedals change sides, or back
        p.Click(in.Byte() % 2 ? "pedalsSwapped" : "pedalsNormal");
        break;
      case 3: {  // a rebind, of any action (or none) to anything
        const size_t action = in.Byte() % (actions.size() + 1);
        const std::string key = PadKeyOrNot(in);
        const bool ok = rs::SetPadBinding(action, key);
        Check(ok == (action < actions.size() && IsPadButton(key)));
        if (ok) Check(rs::PadBinding(action) == key);
        break;
      }
      case 4:  // every button back to its default
        p.Click("padDefaultsButton");
        for (size_t i = 0; i < actions.size(); ++i)
          Check(rs::PadBinding(i) == actions[i].defaultKey);
        break;
      case 5:  // tap an action, as if to bind it, then tap it again or another
        p.Click(std::string("padBind.") + actions[in.Byte() % actions.size()].id);
        break;
      default:  // the page closes (and saves), the panel closes and opens again
        p.Click("closeControlOptionsButton");
        Check(!store.hasPending());
        p.settings.panel->SetActive(false);
        p.Open();
        break;
    }
    loop.Frame(0.02f);
    p.CheckAll();
  }

  // What is stored reads back as what is live.
  const int scale = rs::GraphicsOptions::renderScalePercent;
  const int aa = rs::GraphicsOptions::antiAliasing;
  const int cap = rs::GraphicsOptions::frameCap;
  const bool readout = rs::GraphicsOptions::frameTimeReadout;
  rs::LoadGraphicsOptions(store);
  Check(rs::GraphicsOptions::renderScalePercent == scale);
  Check(rs::GraphicsOptions::antiAliasing == aa && rs::GraphicsOptions::frameCap == cap);
  Check(rs::GraphicsOptions::frameTimeReadout == readout);
  rs::PadFingers::captureAction = -1;
  return 0;
}
