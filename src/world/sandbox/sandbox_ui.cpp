// Every interface control of the toolkit on one canvas over the sandbox's shapes, for eyes
// and for the render smoke test. The controls keep to a column on each side and a strip at
// the top, so the middle of the screen shows the lit shapes and the shadowed floor.
//
// The smoke test looks for the label "sandboxTitle" ("Roda Solta", yellow on a dark panel,
// top left); find it by name for its screen rectangle.
#include <memory>
#include <string>

#include "core/numbers.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "world/game_scene.h"

namespace rs {

namespace {

const Vec4 kPanel{0.10f, 0.11f, 0.14f, 0.88f};
const Vec4 kTitle{1.0f, 0.82f, 0.10f, 1.0f};
const Vec4 kGreen{0.24f, 0.80f, 0.35f, 1.0f};

// Places by the edge the anchor names: with a top anchor, `position` is the top edge.
void Put(Component* c, Vec2 anchor, Vec2 position, Vec2 size) {
  c->GetComponent<RectTransform>()->Place(anchor, position, size);
}

// A small procedural picture for the raw image: a 4x4 checker in two blues.
const UiTexture* CheckerTexture() {
  static const UiTexture* t = [] {
    auto* tex = new UiTexture;  // kept for the whole run, like the toolkit's own discs
    tex->width = tex->height = 32;
    tex->rgba.resize(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const bool light = ((x / 8) + (y / 8)) % 2 == 0;
        uint8_t* p = &tex->rgba[size_t(y * 32 + x) * 4];
        p[0] = light ? 120 : 30;
        p[1] = light ? 190 : 70;
        p[2] = 255;
        p[3] = 255;
      }
    tex->version = 1;
    return tex;
  }();
  return t;
}

void LeftColumn(GameObject* canvas) {
  Image* panel = ui::CreateImage(canvas, "sandboxLeft", kPanel);
  panel->GetComponent<RectTransform>()->anchorMin = Vec2(0.0f, 0.0f);
  panel->GetComponent<RectTransform>()->anchorMax = Vec2(0.0f, 1.0f);
  panel->GetComponent<RectTransform>()->pivot = Vec2(0.0f, 0.5f);
  panel->GetComponent<RectTransform>()->sizeDelta = Vec2(440.0f, -40.0f);
  panel->GetComponent<RectTransform>()->anchoredPosition = Vec2(20.0f, 0.0f);
  GameObject* p = panel->gameObject();
  const Vec2 top(0.5f, 1.0f);

  Text* title = ui::CreateText(p, "sandboxTitle", "Roda Solta", 64.0f, kTitle);
  Put(title, top, Vec2(0, -30), Vec2(420, 100));

  Text* rich = ui::CreateText(p, "richLabel",
                              "Grau <color=#FFD21A>45º</color>  <color=#3CDC50>R$ 12,00</color>\n"
                              "Ação, coração, pão",
                              30.0f);
  Put(rich, top, Vec2(0, -140), Vec2(420, 90));

  Button* button = ui::CreateButton(p, "sandboxButton", "Botão", Vec2(360, 90));
  Put(button, top, Vec2(0, -245), Vec2(360, 90));
  Text* clicks = ui::CreateText(p, "clickCount", "Toques: 0", 28.0f);
  Put(clicks, top, Vec2(0, -340), Vec2(400, 40));
  auto count = std::make_shared<int>(0);
  button->onClick.AddListener(
      [clicks, count] { clicks->text = "Toques: " + std::to_string(++*count); });

  ToggleGroup* quality = p->AddChild("qualityGroup")->AddComponent<ToggleGroup>();
  const char* names[] = {"Baixa", "Média", "Alta"};
  for (int i = 0; i < 3; ++i) {
    Toggle* t = ui::CreateToggle(p, "quality" + std::to_string(i), names[i], quality);
    Put(t, top, Vec2(0, -395.0f - 70.0f * float(i)), Vec2(360, 60));
    t->SetIsOn(i == 1, false);
  }

  Slider* slider = ui::CreateSlider(p, "sandboxSlider", 0.0f, 100.0f, 40.0f);
  Put(slider, top, Vec2(0, -620), Vec2(360, 36));
  Text* sliderValue = ui::CreateText(p, "sliderValue", "40", 28.0f);
  Put(sliderValue, top, Vec2(0, -665), Vec2(360, 40));
  slider->onValueChanged.AddListener(
      [sliderValue](float v) { sliderValue->text = std::to_string(RoundHalfEven(v)); });

  InputField* field = ui::CreateInputField(p, "sandboxInput", "Valor");
  Put(field, top, Vec2(0, -720), Vec2(360, 80));

  Image* barBack = ui::CreateImage(p, "fillBack", Vec4(0.25f, 0.25f, 0.28f, 1.0f));
  Put(barBack, top, Vec2(0, -820), Vec2(360, 30));
  Image* bar = ui::CreateImage(barBack->gameObject(), "fillBar", kGreen);
  bar->GetComponent<RectTransform>()->Stretch();
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->fillAmount = 0.65f;
  bar->raycastTarget = false;
}

void RightColumn(GameObject* canvas) {
  Image* panel = ui::CreateImage(canvas, "sandboxRight", kPanel);
  RectTransform* rt = panel->GetComponent<RectTransform>();
  rt->anchorMin = Vec2(1.0f, 0.0f);
  rt->anchorMax = Vec2(1.0f, 1.0f);
  rt->pivot = Vec2(1.0f, 0.5f);
  rt->sizeDelta = Vec2(440.0f, -40.0f);
  rt->anchoredPosition = Vec2(-20.0f, 0.0f);
  GameObject* p = panel->gameObject();
  const Vec2 top(0.5f, 1.0f);

  ColorPicker* picker = ui::CreateColorPicker(p, "colorPicker", 340.0f);
  Put(picker, top, Vec2(0, -25), Vec2(340, 340));
  Image* swatch = ui::CreateImage(p, "colorSwatch", Vec4(1, 0, 0, 1));
  Put(swatch, top, Vec2(0, -385), Vec2(340, 30));
  picker->onColorChanged.AddListener([swatch](Vec4 c) { swatch->color = c; });
  picker->SetHSV(0.58f, 0.8f, 0.95f);
  picker->Apply();

  VerticalLayoutGroup* list = ui::CreateVerticalList(p, "sandboxList", 8.0f);
  list->GetComponent<RectTransform>()->Place(top, Vec2(0, -420), Vec2(360, 0), Vec2(0.5f, 1.0f));
  list->fitContentHeight = true;
  for (int i = 1; i <= 3; ++i) {
    Button* row = ui::CreateButton(list->gameObject(), "moto" + std::to_string(i),
                                   "Moto " + std::to_string(i), Vec2(360, 60));
    row->GetComponent<Image>()->color = Vec4(0.28f, 0.30f, 0.36f, 1.0f);
  }
  list->LayoutNow();

  RawImage* raw = ui::CreateRawImage(p, "rawImage", CheckerTexture());
  Put(raw, Vec2(0.5f, 0.0f), Vec2(-90, 265), Vec2(140, 140));
  Image* ring = ui::CreateImage(p, "fillRing", kTitle);
  ring->sprite = CircleTexture();
  ring->fillMethod = Image::FillMethod::Radial360;
  ring->fillAmount = 0.4f;
  ring->raycastTarget = false;
  Put(ring, Vec2(0.5f, 0.0f), Vec2(90, 265), Vec2(140, 140));

  Joystick* stick = ui::CreateJoystick(p, "sandboxJoystick", 220.0f);
  Put(stick, Vec2(0.5f, 0.0f), Vec2(0, 30), Vec2(220, 220));
}

// A banner that slides down from above the screen, stays, and goes back up.
void Banner(GameObject* canvas) {
  Image* banner = ui::CreateImage(canvas, "notify", kPanel);
  Put(banner, Vec2(0.5f, 1.0f), Vec2(0, 80), Vec2(760, 90));
  banner->GetComponent<RectTransform>()->pivot = Vec2(0.5f, 0.0f);
  Text* text =
      ui::CreateText(banner->gameObject(), "notifyText", "Moto desbloqueada com sucesso.", 32.0f);
  text->GetComponent<RectTransform>()->Stretch(10, 0, 10, 0);
  auto* anim = banner->gameObject()->AddComponent<UiAnimator>();
  UiTriggerClip clip;
  clip.trigger = "Start";
  auto at = [](float t, float y) {
    UiKey k;
    k.time = t;
    k.pose.anchoredPosition = Vec2(0.0f, y);
    return k;
  };
  clip.keys = {at(0.0f, 80.0f), at(0.35f, -110.0f), at(2.65f, -110.0f), at(3.0f, 80.0f)};
  anim->clips.push_back(clip);
  // The sandbox shows the banner once at start-up.
  anim->SetTrigger("Start");
}

}  // namespace

void AddSandboxUi(Scene& scene) {
  Canvas* canvas = ui::CreateCanvas(scene, "SandboxCanvas");
  LeftColumn(canvas->gameObject());
  RightColumn(canvas->gameObject());
  Banner(canvas->gameObject());
}

}  // namespace rs
