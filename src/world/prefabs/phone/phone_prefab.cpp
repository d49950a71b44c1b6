// The phone of the play screen, laid out for a landscape screen on the 1920x1080 canvas
// (origin bottom-left, y up): an upright phone right of the centre that slides up from the
// bottom edge, and its button low on the left of the centre, clear of the joystick and the
// pedals. Under the screen: the clock, the notification banner at the top (the part that
// shows while the closed phone peeks up), four app icons and the four app panels. In the
// town: the delivery marker and the blip over it.

#include "phone/cellphone.h"
#include "phone/phone_rules.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "world/game_scene.h"
#include "world/prefabs/hud/hud_buttons.h"
#include "world/prefabs/phone/phone_lists.h"
#include "world/town/town.h"

namespace rs {

namespace {

constexpr float kScreenW = 520.0f, kScreenH = 860.0f;  // the phone's screen inside its frame
constexpr float kStatusBarH = 44.0f;  // the clock's strip along the top of the screen
const Vec4 kFrame{0.05f, 0.05f, 0.06f, 1.0f};
const Vec4 kScreen{0.10f, 0.12f, 0.17f, 1.0f};
const Vec4 kInk{1.0f, 1.0f, 1.0f, 0.95f};
const Vec4 kDim{0.75f, 0.78f, 0.85f, 1.0f};
const Vec2 kTopCentre{0.5f, 1.0f};

Text* Label(GameObject* parent, const std::string& name, const std::string& text, float size,
            Vec2 centre, Vec2 box, Vec4 colour = kInk) {
  Text* t = ui::CreateText(parent, name, text, size, colour);
  t->GetComponent<RectTransform>()->Place(kTopCentre, centre, box, Vec2(0.5f));
  return t;
}

Button* AppButton(GameObject* parent, const std::string& name, const std::string& label,
                  Vec4 colour, Vec2 centre, Vec2 size) {
  Button* b = ui::CreateButton(parent, name, label, size);
  b->GetComponent<Image>()->color = colour;
  b->GetComponent<RectTransform>()->Place(kTopCentre, centre, size, Vec2(0.5f));
  return b;
}

// A panel over the whole screen with its title; hidden until its icon is tapped.
GameObject* AppPanel(GameObject* screen, const std::string& name, const std::string& title,
                     Vec4 colour) {
  Image* panel = ui::CreateImage(screen, name, colour);
  panel->GetComponent<RectTransform>()->Stretch(0, 0, 0, kStatusBarH);
  Label(panel->gameObject(), name + "Title", title, 40.0f, {0.0f, -60.0f}, {480.0f, 60.0f});
  panel->gameObject()->SetActive(false);
  return panel->gameObject();
}

void DeliveryApp(Cellphone& phone, GameObject* screen) {
  GameObject* app = AppPanel(screen, "ziriMenu", "Ziri Entregas", {0.80f, 0.36f, 0.07f, 1.0f});
  phone.ziriMenu = app;
  Button* start = AppButton(app, "initi", "Iniciar serviço", {0.13f, 0.55f, 0.25f, 1.0f},
                            {0.0f, -170.0f}, {440.0f, 80.0f});
  start->onClick.AddListener([p = &phone] { p->StartZiri(); });
  phone.initi = start->gameObject();
  Button* finish = AppButton(app, "finil", "Finalizar serviço", {0.70f, 0.15f, 0.12f, 1.0f},
                             {0.0f, -170.0f}, {440.0f, 80.0f});
  finish->onClick.AddListener([p = &phone] { p->CloseZiri(); });
  phone.finil = finish->gameObject();
  finish->gameObject()->SetActive(false);

  // The offers, top down below the buttons, clipped to the screen.
  RectTransform* list = ui::CreateNode(app, "ziriContainer");
  list->Place(kTopCentre, {0.0f, -225.0f}, {490.0f, kScreenH - kStatusBarH - 235.0f}, kTopCentre);
  list->gameObject()->AddComponent<RectMask>();
  auto* layout = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  layout->spacing = 4.0f;
  phone.ziriContainer = list->gameObject();

  // One offer: a number and a customer over an address. Kept hidden; clones are shown.
  Image* offer = ui::CreateImage(app, "carrerTemplate", {0.16f, 0.10f, 0.05f, 0.85f});
  offer->GetComponent<RectTransform>()->Place(kTopCentre, {0.0f, 0.0f}, {490.0f, 52.0f},
                                              kTopCentre);
  Text* name = ui::CreateText(offer->gameObject(), "Name", "", 22.0f, kInk);
  name->alignment = Text::Align::Left;
  name->wrap = false;
  name->GetComponent<RectTransform>()->Stretch(12, 24, 8, 2);
  Text* local = ui::CreateText(offer->gameObject(), "Local", "", 18.0f, kDim);
  local->alignment = Text::Align::Left;
  local->wrap = false;
  local->GetComponent<RectTransform>()->Stretch(12, 2, 8, 28);
  offer->gameObject()->SetActive(false);
  phone.carrerTemplate = offer->gameObject();
  phone.NamesFict = DeliveryNames();
  phone.EndFict = DeliveryAddresses();
}

void BankApp(Cellphone& phone, GameObject* screen) {
  GameObject* app = AppPanel(screen, "rivodedMenu", "RivOded Banco", {0.07f, 0.40f, 0.30f, 1.0f});
  phone.rivodedMenu = app;
  Label(app, "saldoLabel", "Saldo disponível", 30.0f, {0.0f, -300.0f}, {480.0f, 50.0f}, kDim);
  phone.saldoText = Label(app, "saldoText", "", 56.0f, {0.0f, -380.0f}, {480.0f, 90.0f});
}

void BettingApp(Cellphone& phone, GameObject* screen) {
  GameObject* app = AppPanel(screen, "dovirMenu", "Dovir Apostas", {0.32f, 0.13f, 0.45f, 1.0f});
  phone.dovirMenu = app;
  phone.SortedApost = Label(app, "SortedApost", "?", 110.0f, {0.0f, -250.0f}, {400.0f, 140.0f});
  phone.yourApost =
      Label(app, "yourApost", "Sua aposta: 2X", 32.0f, {0.0f, -380.0f}, {480.0f, 50.0f}, kDim);
  const std::pair<int, float> multipliers[] = {{2, -160.0f}, {3, 0.0f}, {8, 160.0f}};
  for (const auto& [m, x] : multipliers) {
    Button* b = AppButton(app, "apost" + std::to_string(m), std::to_string(m) + "X",
                          {0.55f, 0.30f, 0.70f, 1.0f}, {x, -470.0f}, {140.0f, 90.0f});
    b->onClick.AddListener([p = &phone, m = m] { p->SelectApost(m); });
  }
  InputField* stake = ui::CreateInputField(app, "ifDovir", "Valor da aposta");
  stake->GetComponent<RectTransform>()->Place(kTopCentre, {0.0f, -590.0f}, {460.0f, 90.0f},
                                              Vec2(0.5f));
  stake->characterLimit = 10;  // one digit past what 32 bits hold, so an oversized stake shows
  phone.ifDovir = stake;
  Button* bet = AppButton(app, "apostButton", "Apostar", {0.85f, 0.62f, 0.10f, 1.0f},
                          {0.0f, -720.0f}, {460.0f, 100.0f});
  bet->onClick.AddListener([p = &phone] { p->Apost(); });
}

void Notification(Cellphone& phone, GameObject* screen) {
  Image* banner = ui::CreateImage(screen, "notify", {0.95f, 0.95f, 0.97f, 0.97f});
  banner->GetComponent<RectTransform>()->Place(kTopCentre, {0.0f, -kStatusBarH - 6.0f},
                                               {500.0f, 84.0f}, kTopCentre);
  Text* text =
      ui::CreateText(banner->gameObject(), "notifyText", "", 28.0f, {0.08f, 0.08f, 0.10f, 1.0f});
  text->richText = true;
  text->GetComponent<RectTransform>()->Stretch(16, 8, 16, 8);
  // "start" drops the banner in from above the screen's edge and lets it settle.
  auto* animator = banner->gameObject()->AddComponent<UiAnimator>();
  animator->useUnscaledTime = false;
  animator->clips.push_back(
      {"start",
       {{0.0f, {Vec2(0.0f, 60.0f), std::nullopt, 0.0f, std::nullopt}},
        {0.25f, {Vec2(0.0f, -kStatusBarH - 6.0f), std::nullopt, 1.0f, std::nullopt}}}});
  banner->gameObject()->SetActive(false);
  phone.notify = banner->gameObject();
}

void HomeScreen(Cellphone& phone, GameObject* screen) {
  struct Icon {
    const char* name;
    const char* label;
    Vec4 colour;
    Vec2 centre;
    void (Cellphone::*open)();
  };
  const Icon icons[] = {
      {"appZiri",
       "Ziri\nEntregas",
       {0.80f, 0.36f, 0.07f, 1.0f},
       {-125.0f, -290.0f},
       &Cellphone::ToggleZiri},
      {"appRivOded",
       "RivOded\nBanco",
       {0.07f, 0.50f, 0.36f, 1.0f},
       {125.0f, -290.0f},
       &Cellphone::StartRivOded},
      {"appDovir",
       "Dovir\nApostas",
       {0.42f, 0.18f, 0.58f, 1.0f},
       {-125.0f, -540.0f},
       &Cellphone::StartDovir},
      {"appZurev", "Zurev", {0.15f, 0.40f, 0.75f, 1.0f}, {125.0f, -540.0f}, &Cellphone::StartZurev},
  };
  for (const Icon& icon : icons) {
    Button* b = AppButton(screen, icon.name, icon.label, icon.colour, icon.centre, Vec2(210.0f));
    if (Text* label = b->label()) label->fontSize = 32.0f;
    b->onClick.AddListener([p = &phone, open = icon.open] { (p->*open)(); });
  }
}

MaterialRef Glow(const std::string& name, Vec4 colour) {
  auto m = std::make_shared<Material>(name, colour);
  m->emission = Vec4(Vec3(colour) * 0.8f, 0.0f);
  m->transparent = colour.a < 1.0f;
  return m;
}

// The destination in the town: a glowing column where the rider has to stop, and a disc
// floating 15 m over it that shows the way from afar.
void DeliveryMarkers(Cellphone& phone, Scene& scene) {
  GameObject* marker = scene.CreateGameObject("markerZiri");
  GameObject* column = marker->AddChild("markerColumn");
  column->transform()->SetLocalPosition({0.0f, 1.5f, 0.0f});
  auto* r =
      column->AddComponent<MeshRenderer>(std::make_shared<const Mesh>(Mesh::Cylinder(1.2f, 3.0f)),
                                         Glow("DeliveryMarker", {1.0f, 0.72f, 0.10f, 0.45f}));
  r->castShadows = false;
  marker->SetActive(false);
  phone.markerZiri = marker;

  GameObject* blip = scene.CreateGameObject("blipZiri");
  auto* disc =
      blip->AddComponent<MeshRenderer>(std::make_shared<const Mesh>(Mesh::Cylinder(2.5f, 0.2f)),
                                       Glow("DeliveryBlip", {1.0f, 0.55f, 0.05f, 1.0f}));
  disc->castShadows = false;
  blip->SetActive(false);
  phone.blipZiri = blip;
}

}  // namespace

void AddPhone(Scene& scene) {
  Canvas* canvas = ui::CreateCanvas(scene, "CellphoneCanvas", 20);
  canvas->expand = true;
  GameObject* root = canvas->gameObject();
  auto* phone = root->AddComponent<Cellphone>();
  phone->positions = Town().deliveries;

  // The slide moves the phone inside a holder centred on the screen, a little to the right.
  RectTransform* holder = ui::CreateNode(root, "cellHolder");
  holder->Place(Vec2(0.5f), {80.0f, 0.0f}, Vec2(0.0f), Vec2(0.5f));
  Image* body = ui::CreateImage(holder->gameObject(), "cellObj", kFrame);
  RectTransform* cell = body->GetComponent<RectTransform>();
  cell->Place(Vec2(0.5f), {0.0f, kPhoneClosedHeight}, {kScreenW + 40.0f, kScreenH + 40.0f},
              Vec2(0.5f));
  phone->cellObj = cell;
  Image* screenImage = ui::CreateImage(body->gameObject(), "cellScreen", kScreen);
  screenImage->GetComponent<RectTransform>()->Stretch(20, 20, 20, 20);
  GameObject* screen = screenImage->gameObject();
  screen->AddComponent<RectMask>();

  HomeScreen(*phone, screen);
  DeliveryApp(*phone, screen);
  BankApp(*phone, screen);
  BettingApp(*phone, screen);
  GameObject* zurev = AppPanel(screen, "zurevMenu", "Zurev", {0.15f, 0.40f, 0.75f, 1.0f});
  Label(zurev, "zurevText", "Em breve", 34.0f, {0.0f, -400.0f}, {480.0f, 60.0f}, kDim);
  phone->zurevMenu = zurev;
  // The status bar over every app, then the banner over everything.
  Image* bar = ui::CreateImage(screen, "statusBar", {0.0f, 0.0f, 0.0f, 0.55f});
  bar->GetComponent<RectTransform>()->Place(kTopCentre, Vec2(0.0f), {kScreenW, kStatusBarH},
                                            kTopCentre);
  phone->Hora =
      Label(bar->gameObject(), "Hora", "00:00", 28.0f, {0.0f, -kStatusBarH / 2}, {200.0f, 40.0f});
  Notification(*phone, screen);

  Button* toggle = ui::CreateButton(root, "phoneButton", "Celular", {240.0f, 100.0f});
  toggle->GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {-330.0f, 75.0f}, {240.0f, 100.0f},
                                               Vec2(0.5f));
  hud::StyleButton(toggle, IconKind::Phone);
  toggle->onClick.AddListener([phone] { phone->ToggleCellPhone(); });

  DeliveryMarkers(*phone, scene);
}

}  // namespace rs
