// The control options page, laid out on the 1920x1080 canvas as a card like the settings':
// three slider rows and a row of two segments on top, then a grid of the pad's actions,
// each a button showing its pad button.

#include "world/prefabs/flow/control_options_page.h"

#include <string>
#include <vector>

#include "controls/control_options.h"
#include "controls/pad_bindings.h"
#include "controls/pad_fingers.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "world/prefabs/flow/panel_style.h"

namespace rs {

namespace {

using namespace flow_style;

constexpr float kCardW = 1560.0f, kCardH = 1010.0f;
constexpr float kRowH = 92.0f, kRowStep = 104.0f, kFirstRowY = -178.0f;
constexpr float kNameW = 520.0f;
constexpr float kValueW = 160.0f;
constexpr float kSegmentGapPx = 14.0f;  // between the two sides of the pedals row
constexpr int kGridColumns = 4;
constexpr float kCellH = 78.0f, kCellStep = 88.0f, kCellGap = 16.0f;
const Vec2 kTopLeft{0.0f, 1.0f};
const Vec4 kInkOnAccent{0.12f, 0.09f, 0.02f, 1.0f};

// The options as the page's controls last set them: applied and stored on every change.
void Change(void (*edit)(ControlOptions&, int), int value) {
  ControlOptions o = ControlOptions::Load();
  edit(o, value);
  o.Store();
  o.Apply();
}

RectTransform* Row(GameObject* card, const std::string& name, const std::string& title, int index) {
  RectTransform* row = ui::CreateNode(card, name);
  row->Place(kTopLeft, {60.0f, kFirstRowY - kRowStep * float(index)}, {kCardW - 120.0f, kRowH},
             Vec2(0.0f, 0.5f));
  Text* t = ui::CreateText(row->gameObject(), name + "Title", title, 40.0f, kDim);
  t->alignment = Text::Align::Left;
  t->wrap = false;
  t->GetComponent<RectTransform>()->Place(Vec2(0.0f, 0.5f), {0.0f, 0.0f}, {kNameW, kRowH},
                                          Vec2(0.0f, 0.5f));
  return row;
}

// A row with a slider over whole percentages and the value beside it.
void SliderRow(GameObject* card, const std::string& name, const std::string& title, int index,
               int lo, int hi, int value, void (*edit)(ControlOptions&, int)) {
  RectTransform* row = Row(card, name + "Row", title, index);
  const float width = kCardW - 120.0f - kNameW - kValueW - 40.0f;
  Slider* slider = ui::CreateSlider(row->gameObject(), name, float(lo), float(hi), float(value));
  slider->wholeNumbers = true;
  slider->GetComponent<RectTransform>()->Place(Vec2(0.0f, 0.5f), {kNameW, 0.0f}, {width, 44.0f},
                                               Vec2(0.0f, 0.5f));
  // Named after the slider: the loading panel's bar is the scene's "Fill".
  if (auto* fill = slider->fillRect.get()) {
    fill->gameObject()->SetName(name + "Fill");
    if (auto* image = fill->GetComponent<Image>()) image->color = kAccent;
  }
  if (auto* handle = slider->handleRect.get()) handle->gameObject()->SetName(name + "Handle");
  Text* shown =
      ui::CreateText(row->gameObject(), name + "Value", std::to_string(value) + "%", 40.0f, kInk);
  shown->wrap = false;
  shown->alignment = Text::Align::Right;
  shown->GetComponent<RectTransform>()->Place(Vec2(1.0f, 0.5f), {0.0f, 0.0f}, {kValueW, kRowH},
                                              Vec2(1.0f, 0.5f));
  slider->onValueChanged.AddListener([shown, edit](float v) {
    const int percent = int(v + 0.5f);
    shown->text = std::to_string(percent) + "%";
    Change(edit, percent);
  });
}

// One of the two sides of the pedals row: lit in the accent colour while chosen.
Button* Side(GameObject* row, const std::string& name, const std::string& label, float x,
             float width) {
  Button* b = ui::CreateButton(row, name, label, {width, kRowH});
  b->GetComponent<RectTransform>()->Place(Vec2(0.0f, 0.5f), {x, 0.0f}, {width, kRowH},
                                          Vec2(0.0f, 0.5f));
  return b;
}

void ShowSide(Button* normal, Button* swapped, bool isSwapped) {
  for (Button* b : {normal, swapped}) {
    const bool lit = (b == swapped) == isSwapped;
    b->GetComponent<Image>()->color = lit ? kAccent : kTrack;
    if (Text* t = b->label()) t->color = lit ? kInkOnAccent : kInk;
  }
}

Button* CardButton(GameObject* card, const std::string& name, const std::string& label, Vec4 colour,
                   Vec2 anchor, float x) {
  const Vec2 size{360.0f, 90.0f};
  Button* b = ui::CreateButton(card, name, label, size);
  b->GetComponent<Image>()->color = colour;
  b->GetComponent<RectTransform>()->Place(anchor, {x, -68.0f}, size, Vec2(0.5f));
  return b;
}

// Keeps the action buttons' labels in step with the bindings and the wait for a button.
class PadBindingLabels : public Component {
 public:
  std::vector<Ref<Button>> cells;  // one per pad action, in PadActions' order
  Ref<Text> status;                // the grid's heading: what to do, and whether a pad is in

  void Update() override {
    const int waiting = PadFingers::captureAction;
    const int pads = Input::padCount();
    if (waiting == shownWaiting_ && PadBindingsVersion() == shownVersion_ && pads == shownPads_)
      return;
    shownWaiting_ = waiting;
    shownVersion_ = PadBindingsVersion();
    shownPads_ = pads;
    for (size_t i = 0; i < cells.size(); ++i) {
      Button* b = cells[i].get();
      if (!b) continue;
      const bool isWaiting = int(i) == waiting;
      const std::string button = isWaiting ? "aperte…" : Input::PadButtonLabel(PadBinding(i));
      if (Text* t = b->label()) {
        t->text = std::string(PadActions()[i].label) + "\n" + button;
        t->color = isWaiting ? kInkOnAccent : kInk;
      }
      b->GetComponent<Image>()->color = isWaiting ? kAccent : kTrack;
    }
    if (Text* s = status.get())
      s->text = std::string("Controle de jogo: toque numa ação e aperte o botão") +
                (pads > 0 ? "" : "  (nenhum controle conectado)");
  }
  void OnDisable() override { PadFingers::captureAction = -1; }

 private:
  int shownWaiting_ = -2;
  unsigned shownVersion_ = ~0u;
  int shownPads_ = -1;
};

// On the settings panel: the page goes when the panel does (the settings closed, the game
// resumed).
class ClosesWithPanel : public Component {
 public:
  Ref<GameObject> page;
  void OnDisable() override {
    if (page && page->activeSelf()) page->SetActive(false);
  }
};

void BindingGrid(GameObject* card, float top) {
  Text* heading = ui::CreateText(card, "padBindingsTitle", "", 36.0f, kDim);
  heading->alignment = Text::Align::Left;
  heading->wrap = false;
  heading->GetComponent<RectTransform>()->Place(kTopLeft, {60.0f, top}, {kCardW - 120.0f, 60.0f},
                                                Vec2(0.0f, 0.5f));
  auto* labels = card->AddComponent<PadBindingLabels>();
  labels->status = heading;
  const float width = (kCardW - 120.0f - kCellGap * float(kGridColumns - 1)) / float(kGridColumns);
  const auto& actions = PadActions();
  for (size_t i = 0; i < actions.size(); ++i) {
    const int col = int(i) % kGridColumns, line = int(i) / kGridColumns;
    Button* cell =
        ui::CreateButton(card, std::string("padBind.") + actions[i].id, "", {width, kCellH});
    cell->GetComponent<RectTransform>()->Place(
        kTopLeft, {60.0f + (width + kCellGap) * float(col), top - 70.0f - kCellStep * float(line)},
        {width, kCellH}, Vec2(0.0f, 0.5f));
    if (Text* t = cell->label()) t->fontSize = 28.0f;
    cell->onClick.AddListener([i] {
      // A second tap on the waiting action stops the wait.
      PadFingers::captureAction = PadFingers::captureAction == int(i) ? -1 : int(i);
    });
    labels->cells.push_back(cell);
  }
}

}  // namespace

void BuildControlOptionsPage(GameObject* card, GameObject* panel) {
  // On a canvas of its own just above the panel's, so that it is drawn over whatever its
  // holder puts over the panel (a back button); it closes with the panel.
  const Canvas* under = panel->GetComponent<RectTransform>()->canvas();
  Canvas* canvas = ui::CreateCanvas(*panel->scene(), "controlOptionsCanvas",
                                    under ? under->sortingOrder + 1 : 0);
  canvas->expand = !under || under->expand;
  RectTransform* root = ui::CreateNode(canvas->gameObject(), "controlOptionsPage");
  root->Stretch();
  GameObject* page = root->gameObject();
  RawImage* dim = ui::CreateRawImage(page, "Dim", White());
  dim->color = Vec4(0.0f, 0.0f, 0.0f, 0.55f);
  dim->GetComponent<RectTransform>()->Stretch();
  RawImage* back = ui::CreateRawImage(page, "Card", White());
  back->color = Vec4(kCard.r, kCard.g, kCard.b, 1.0f);
  back->GetComponent<RectTransform>()->Place(Vec2(0.5f), {0.0f, 0.0f}, {kCardW, kCardH});
  GameObject* c = back->gameObject();
  Text* title = ui::CreateText(c, "controlOptionsTitle", "Controles", 60.0f, kInk);
  title->wrap = false;
  title->GetComponent<RectTransform>()->Place(Vec2(0.5f, 1.0f), {0.0f, -68.0f}, {700.0f, 90.0f},
                                              Vec2(0.5f));

  const ControlOptions o = ControlOptions::Load();
  SliderRow(c, "deadZoneSlider", "Zona morta do joystick", 0, 0, ControlOptions::kDeadZoneMax,
            o.deadZone, [](ControlOptions& x, int v) { x.deadZone = v; });
  SliderRow(c, "sensitivitySlider", "Sensibilidade do joystick", 1, ControlOptions::kSensitivityMin,
            ControlOptions::kSensitivityMax, o.sensitivity,
            [](ControlOptions& x, int v) { x.sensitivity = v; });
  SliderRow(c, "cameraDragSlider", "Arrastar a câmera", 2, ControlOptions::kCameraDragMin,
            ControlOptions::kCameraDragMax, o.cameraDrag,
            [](ControlOptions& x, int v) { x.cameraDrag = v; });
  RectTransform* pedals = Row(c, "pedalsRow", "Acelerador e freio", 3);
  const float half = (kCardW - 120.0f - kNameW - kSegmentGapPx) / 2.0f;
  Button* normal = Side(pedals->gameObject(), "pedalsNormal", "Acelerador à direita", kNameW, half);
  Button* swapped = Side(pedals->gameObject(), "pedalsSwapped", "Acelerador à esquerda",
                         kNameW + half + kSegmentGapPx, half);
  ShowSide(normal, swapped, o.swapPedals);
  for (Button* b : {normal, swapped}) {
    const bool isSwapped = b == swapped;
    b->onClick.AddListener([normal, swapped, isSwapped] {
      Change([](ControlOptions& x, int v) { x.swapPedals = v != 0; }, isSwapped ? 1 : 0);
      ShowSide(normal, swapped, isSwapped);
    });
  }
  BindingGrid(c, kFirstRowY - kRowStep * 4.0f + 10.0f);

  Button* done =
      CardButton(c, "closeControlOptionsButton", "← Voltar", kTrack, Vec2(0.0f, 1.0f), 240.0f);
  done->onClick.AddListener([page] {
    page->SetActive(false);
    KeyValueStore::Get().Save();
  });
  Button* defaults =
      CardButton(c, "padDefaultsButton", "Botões padrão", kTrack, Vec2(1.0f, 1.0f), -240.0f);
  defaults->onClick.AddListener([] { ResetPadBindings(); });
  page->SetActive(false);

  // On the settings card, top left between the back button and the title (the graphics
  // options take the top right): the way in.
  const Vec2 openSize{250.0f, 96.0f};
  Button* open = ui::CreateButton(card, "controlOptionsButton", "Controles", openSize);
  open->GetComponent<Image>()->color = kTrack;
  open->GetComponent<RectTransform>()->Place(Vec2(0.0f, 1.0f), {440.0f, -88.0f}, openSize,
                                             Vec2(0.5f));
  open->onClick.AddListener([page] { page->SetActive(true); });
  panel->AddComponent<ClosesWithPanel>()->page = page;
}

}  // namespace rs
