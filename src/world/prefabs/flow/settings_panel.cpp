// The settings panel, laid out on the 1920x1080 canvas as a card over a dimmed screen: one
// row per choice (its name on the left, its options as wide segments a thumb can hit on a
// landscape phone), a row of the two effect switches, and the apply and traffic buttons.

#include "world/prefabs/flow/settings_panel.h"

#include "flow/config_menu.h"
#include "platform/rendering/settings.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "world/game_scene.h"
#include "world/prefabs/flow/control_options_page.h"
#include "world/prefabs/flow/graphics_options_panel.h"
#include "world/prefabs/flow/panel_style.h"

namespace rs {

namespace {

using namespace flow_style;

constexpr float kCardW = 1560.0f, kCardH = 1010.0f;
constexpr float kRowH = 116.0f;        // a segment's height: about a thumb on a phone
constexpr float kRowStep = 134.0f;     // from one row to the next
constexpr float kNameW = 420.0f;       // the row's name on the left
constexpr float kSegmentGap = 14.0f;   // between two options of a row
constexpr float kFirstRowY = -204.0f;  // the first row's centre: room above for a back button
// A chosen option's label: dark ink on the accent.
const Vec4 kInkOnAccent{0.12f, 0.09f, 0.02f, 1.0f};
const Vec2 kTopLeft{0.0f, 1.0f};

// One option: a segment that lights up in the accent colour while it is on.
Toggle* Segment(GameObject* row, const std::string& name, const std::string& label, float x,
                float width, ToggleGroup* group) {
  Image* back = ui::CreateImage(row, name, kTrack);
  back->GetComponent<RectTransform>()->Place(Vec2(0.0f, 0.5f), {x, 0.0f}, {width, kRowH},
                                             Vec2(0.0f, 0.5f));
  Image* on = ui::CreateImage(back->gameObject(), "On", kAccent);
  on->raycastTarget = false;
  on->GetComponent<RectTransform>()->Stretch();
  Text* text = ui::CreateText(back->gameObject(), "Label", label, 40.0f, kInk);
  text->wrap = false;
  text->GetComponent<RectTransform>()->Stretch(8, 4, 8, 4);
  auto* toggle = back->gameObject()->AddComponent<Toggle>();
  toggle->targetGraphic = back;
  toggle->graphic = on;
  toggle->group = group;
  // Dark ink on the lit segment, light ink on the others.
  toggle->onValueChanged.AddListener(
      [text](bool isOn) { text->color = isOn ? kInkOnAccent : kInk; });
  on->gameObject()->SetActive(false);
  return toggle;
}

// A row with its name and an exclusive group of options spread over the rest of the width.
std::vector<Ref<Toggle>> ChoiceRow(GameObject* card, int index, const std::string& title,
                                   const std::string& prefix,
                                   std::initializer_list<const char*> options) {
  RectTransform* row = ui::CreateNode(card, prefix + "Row");
  row->Place(kTopLeft, {60.0f, kFirstRowY - kRowStep * float(index)}, {kCardW - 120.0f, kRowH},
             Vec2(0.0f, 0.5f));
  Text* name = ui::CreateText(row->gameObject(), prefix + "Title", title, 42.0f, kDim);
  name->alignment = Text::Align::Left;
  name->wrap = false;
  name->GetComponent<RectTransform>()->Place(Vec2(0.0f, 0.5f), {0.0f, 0.0f}, {kNameW, kRowH},
                                             Vec2(0.0f, 0.5f));
  auto* group = row->gameObject()->AddComponent<ToggleGroup>();
  const float room = kCardW - 120.0f - kNameW;
  const float n = float(options.size());
  const float width = (room - kSegmentGap * (n - 1.0f)) / n;
  std::vector<Ref<Toggle>> toggles;
  int k = 0;
  for (const char* label : options) {
    const float x = kNameW + (width + kSegmentGap) * float(k);
    toggles.push_back(
        Segment(row->gameObject(), prefix + std::to_string(k), label, x, width, group));
    ++k;
  }
  return toggles;
}

Button* ActionButton(GameObject* card, const std::string& name, const std::string& label,
                     Vec4 colour, float x) {
  const Vec2 size{600.0f, 120.0f};
  Button* b = ui::CreateButton(card, name, label, size);
  b->GetComponent<Image>()->color = colour;
  b->GetComponent<RectTransform>()->Place(Vec2(0.5f, 0.0f), {x, 95.0f}, size, Vec2(0.5f));
  return b;
}

}  // namespace

std::vector<Ref<Toggle>> SettingsChoiceRow(GameObject* card, int index, const std::string& title,
                                           const std::string& prefix,
                                           std::initializer_list<const char*> options) {
  return ChoiceRow(card, index, title, prefix, options);
}

PostProcessVolume* ScenePostProcessing(Scene& scene) {
  if (PostProcessVolume* volume = scene.FindObjectOfType<PostProcessVolume>(true)) return volume;
  auto* volume = scene.CreateGameObject("PostProcessing")->AddComponent<PostProcessVolume>();
  volume->profile.Add<Bloom>().active = false;
  // When switched on: a soft shade most of a metre into the corners where walls meet the
  // ground, and under the bikes and cars.
  AmbientOcclusion& ao = volume->profile.Add<AmbientOcclusion>();
  ao.active = false;
  ao.intensity = 0.85f;
  ao.radius = 0.8f;
  volume->profile.Add<DepthOfField>().active = false;
  return volume;
}

SettingsPanel BuildSettingsPanel(Scene& scene, GameObject* parent) {
  SettingsPanel out;
  RectTransform* root = ui::CreateNode(parent, "configPanel");
  root->Stretch();
  out.panel = root->gameObject();
  RawImage* dim = ui::CreateRawImage(out.panel, "Dim", White());
  dim->color = Vec4(0.0f, 0.0f, 0.0f, 0.55f);
  dim->GetComponent<RectTransform>()->Stretch();
  RawImage* card = ui::CreateRawImage(out.panel, "Card", White());
  card->color = kCard;
  card->GetComponent<RectTransform>()->Place(Vec2(0.5f), {0.0f, 0.0f}, {kCardW, kCardH});
  GameObject* c = card->gameObject();
  Text* title = ui::CreateText(c, "configTitle", "Configurações", 60.0f, kInk);
  title->wrap = false;
  title->GetComponent<RectTransform>()->Place(Vec2(0.5f, 1.0f), {0.0f, -68.0f}, {1000.0f, 90.0f},
                                              Vec2(0.5f));

  // The menu's object is made inactive so that it is wired before it first runs.
  GameObject* menuObject = scene.CreateGameObject("ConfigMenu");
  menuObject->SetActive(false);
  ConfigMenu* menu = menuObject->AddComponent<ConfigMenu>();
  menu->texturaToggles = ChoiceRow(c, 0, "Texturas", "textura", {"Alta", "Média", "Baixa"});
  menu->sombraToggles = ChoiceRow(c, 1, "Sombras", "sombra", {"Desligadas", "Baixas", "Altas"});
  menu->renderDistanceToggles =
      ChoiceRow(c, 2, "Distância de visão", "renderDistance", {"Curta", "Média", "Longa"});
  menu->controllerMode = ChoiceRow(c, 3, "Controles", "controllerMode", {"Joystick", "Setas"});

  // The two effect switches share a row; each is a group of its own that may switch off.
  RectTransform* effects = ui::CreateNode(c, "effectsRow");
  effects->Place(kTopLeft, {60.0f, kFirstRowY - kRowStep * 4.0f}, {kCardW - 120.0f, kRowH},
                 Vec2(0.0f, 0.5f));
  Text* effectsName = ui::CreateText(effects->gameObject(), "effectsTitle", "Efeitos", 42.0f, kDim);
  effectsName->alignment = Text::Align::Left;
  effectsName->GetComponent<RectTransform>()->Place(Vec2(0.0f, 0.5f), {0.0f, 0.0f}, {kNameW, kRowH},
                                                    Vec2(0.0f, 0.5f));
  const float half = (kCardW - 120.0f - kNameW - kSegmentGap) / 2.0f;
  menu->ambientOcclusionToggle = Segment(effects->gameObject(), "ambientOcclusionToggle",
                                         "Oclusão ambiente", kNameW, half, nullptr);
  menu->bloomToggle = Segment(effects->gameObject(), "bloomToggle", "Bloom",
                              kNameW + half + kSegmentGap, half, nullptr);

  Button* apply = ActionButton(c, "applySettingsButton", "Aplicar", kGo, -340.0f);
  apply->onClick.AddListener([menu] { menu->AplicarConfiguracoes(); });
  Button* traffic = ActionButton(c, "destroyTraffic", "Remover trânsito", kStop, 340.0f);
  traffic->onClick.AddListener([menu] { menu->DesactiveTraffic(); });
  menu->destroyTraffic = traffic->gameObject();
  menu->postProcessingVolume = ScenePostProcessing(scene);
  AddGraphicsOptions(scene, c);
  BuildControlOptionsPage(c, out.panel);

  out.panel->SetActive(false);
  menuObject->SetActive(true);
  out.menu = menu;
  return out;
}

}  // namespace rs
