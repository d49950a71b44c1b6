#include "world/prefabs/flow/graphics_options_panel.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "flow/graphics_options.h"
#include "platform/rendering/settings.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "world/prefabs/flow/panel_style.h"
#include "world/prefabs/flow/settings_panel.h"

namespace rs {

namespace {

using namespace flow_style;

// The frame time in a corner: the mean over half a second of real time and its frame rate,
// rewritten twice a second (so the text changes, and allocates, only then); while a first
// start measures this machine, how far it has got instead. Runs every frame on real time,
// paused or not.
class FrameTimeReadout : public Component {
 public:
  Ref<GameObject> label;  // shown while the option is on
  Ref<Text> text;

  void Update() override {
    if (!label || !text) return;
    const bool tuning = GraphicsOptions::tuningProgress >= 0.0f;
    const bool on = GraphicsOptions::frameTimeReadout || tuning;
    if (label->activeSelf() != on) label->SetActive(on);
    if (!on) return;
    seconds_ += Time::unscaledDeltaTime;
    ++frames_;
    if (seconds_ < 0.5) return;
    char line[64];
    if (tuning) {
      // A first start measuring this machine says so while it does.
      std::snprintf(line, sizeof line, "Ajustando os gráficos… %d %%",
                    int(GraphicsOptions::tuningProgress * 100.0f));
    } else {
      const double ms = 1000.0 * seconds_ / frames_;
      std::snprintf(line, sizeof line, "%.1f ms  %.0f q/s", ms, ms > 0.0 ? 1000.0 / ms : 0.0);
    }
    text->text = line;
    seconds_ = 0.0;
    frames_ = 0;
  }

 private:
  double seconds_ = 0.0;
  int frames_ = 0;
};

// On the graphics card: the card closes with the settings panel, so the panel opens on its
// own rows the next time, whichever way it was left.
class CloseWithSettings : public Component {
 public:
  void OnDisable() override { gameObject()->SetActive(false); }
};

// The position of a value among choices, or the last one.
template <size_t N>
int ChoiceIndex(const int (&choices)[N], int value) {
  for (size_t i = 0; i < N; ++i)
    if (choices[i] == value) return int(i);
  return int(N) - 1;
}

// Turns on the option that matches the current value, then calls apply(k) whenever option k
// is turned on.
template <class Apply>
void Wire(const std::vector<Ref<Toggle>>& toggles, int current, Apply apply) {
  if (current >= 0 && current < int(toggles.size())) toggles[size_t(current)]->SetIsOn(true);
  for (size_t k = 0; k < toggles.size(); ++k)
    toggles[k]->onValueChanged.AddListener([apply, k](bool isOn) {
      if (!isOn) return;
      apply(int(k));
      KeyValueStore& store = KeyValueStore::Get();
      StoreGraphicsOptions(store);
      store.Save();
    });
}

void AddReadout(Scene& scene) {
  Canvas* canvas = ui::CreateCanvas(scene, "FrameTimeCanvas", 90);
  Text* text = ui::CreateText(canvas->gameObject(), "frameTimeText", "", 34.0f, kInk);
  text->wrap = false;
  text->alignment = Text::Align::Right;
  text->raycastTarget = false;
  text->GetComponent<RectTransform>()->Place(Vec2(1.0f, 1.0f), {-24.0f, -8.0f}, {420.0f, 50.0f});
  auto* readout = canvas->gameObject()->AddComponent<FrameTimeReadout>();
  readout->label = text->gameObject();
  readout->text = text;
  text->gameObject()->SetActive(false);
}

}  // namespace

void AddGraphicsOptions(Scene& scene, GameObject* settingsCard) {
  // The button first: the card, made after it, is drawn (and hit) above it when open.
  const Vec2 openSize{300.0f, 96.0f};
  Button* open = ui::CreateButton(settingsCard, "graphicsButton", "Gráficos", openSize);
  open->GetComponent<Image>()->color = kTrack;
  open->GetComponent<RectTransform>()->Place(Vec2(1.0f, 1.0f), {-40.0f, -40.0f}, openSize,
                                             Vec2(1.0f, 1.0f));

  // The card over the settings card, the same size, hidden until its button is tapped.
  RawImage* card = ui::CreateRawImage(settingsCard, "graphicsPanel", White());
  card->color = Vec4(Vec3(kCard), 1.0f);  // opaque: the settings rows stay out of sight
  card->GetComponent<RectTransform>()->Stretch();
  GameObject* c = card->gameObject();
  Text* title = ui::CreateText(c, "graphicsTitle", "Gráficos", 60.0f, kInk);
  title->wrap = false;
  title->GetComponent<RectTransform>()->Place(Vec2(0.5f, 1.0f), {0.0f, -68.0f}, {1000.0f, 90.0f},
                                              Vec2(0.5f));

  const std::vector<Ref<Toggle>> scale =
      SettingsChoiceRow(c, 0, "Resolução", "renderScale", {"50 %", "70 %", "85 %", "100 %"});
  Wire(scale, ChoiceIndex(kRenderScaleChoices, GraphicsOptions::renderScalePercent),
       [](int k) { GraphicsOptions::renderScalePercent = kRenderScaleChoices[k]; });
  const std::vector<Ref<Toggle>> aa =
      SettingsChoiceRow(c, 1, "Anti-serrilhado", "antiAliasing", {"Desligado", "Suave", "4x"});
  Wire(aa, ChoiceIndex(kAntiAliasingChoices, GraphicsOptions::antiAliasing),
       [](int k) { GraphicsOptions::antiAliasing = kAntiAliasingChoices[k]; });
  const std::vector<Ref<Toggle>> cap =
      SettingsChoiceRow(c, 2, "Limite de quadros", "frameCap", {"30 q/s", "60 q/s", "Sem limite"});
  Wire(cap, ChoiceIndex(kFrameCapChoices, GraphicsOptions::frameCap),
       [](int k) { GraphicsOptions::frameCap = kFrameCapChoices[k]; });
  const std::vector<Ref<Toggle>> readout =
      SettingsChoiceRow(c, 3, "Tempo de quadro", "frameTime", {"Oculto", "Na tela"});
  Wire(readout, GraphicsOptions::frameTimeReadout ? 1 : 0,
       [](int k) { GraphicsOptions::frameTimeReadout = k == 1; });

  const Vec2 backSize{600.0f, 120.0f};
  Button* back = ui::CreateButton(c, "closeGraphicsButton", "Voltar", backSize);
  back->GetComponent<Image>()->color = kTrack;
  back->GetComponent<RectTransform>()->Place(Vec2(0.5f, 0.0f), {0.0f, 95.0f}, backSize, Vec2(0.5f));
  back->onClick.AddListener([c] { c->SetActive(false); });
  c->AddComponent<CloseWithSettings>();
  c->SetActive(false);
  open->onClick.AddListener([c] { c->SetActive(true); });

  AddReadout(scene);
}

}  // namespace rs
