// The menu scene: the showroom with a model of every bike on the turntable and every car in
// the bay (one shown at a time), and the main menu's screens on the 1920x1080 canvas (origin
// bottom-left, y up). Screen 0 offers Play, the bikes and the cars; screen 1 browses the
// bikes with the shown bike's name, state and one button for what can be done with it;
// screen 2 browses the cars. The balance sits top left on every screen; the banner drops in
// below the ad strip.

#include "catalogue/bike_catalogue.h"
#include "catalogue/car_catalogue.h"
#include "catalogue/catalogue_settings.h"
#include "flow/main_menu.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "world/game_scene.h"
#include "world/prefabs/bike/bike_prefab.h"
#include "world/prefabs/car/car_prefab.h"
#include "world/prefabs/flow/loading_panel.h"
#include "world/prefabs/menu/menu_style.h"
#include "world/prefabs/menu/showroom.h"
#include "world/prefabs/menu/showroom_labels.h"

namespace rs {

namespace {

using namespace menu;

const Vec2 kTopLeft{0.0f, 1.0f}, kTop{0.5f, 1.0f}, kLeft{0.0f, 0.5f}, kRight{1.0f, 0.5f};
const Vec2 kBottom{0.5f, 0.0f}, kBottomLeft{0.0f, 0.0f}, kBottomRight{1.0f, 0.0f};
const Vec2 kCentre{0.5f, 0.5f};

void Call(Button* b, void (MainMenu::*operation)()) {
  b->onClick.AddListener([operation] {
    if (MainMenu* m = MainMenu::instance) (m->*operation)();
  });
}

void CallScreen(Button* b, int screen) {
  b->onClick.AddListener([screen] {
    if (MainMenu* m = MainMenu::instance) m->SetScreen(screen);
  });
}

std::string StyleWord(const std::string& style) {
  if (style == "naked") return "Naked";
  if (style == "trail") return "Trilha";
  if (style == "sport") return "Esportiva";
  if (style == "scooter") return "Scooter";
  if (style == "chopper") return "Custom";
  return "Rua";
}

std::string CarStyleWord(const std::string& style) {
  if (style == "pickup") return "Picape";
  if (style == "van") return "Furgão";
  return "Hatch";
}

// The balance: "R$" in gold beside the amount, in a pill at the top left.
Text* MoneyPill(GameObject* root) {
  Image* pill = Card(root, "moneyPill", kTopLeft, {260.0f, -75.0f}, {460.0f, 110.0f});
  Label(pill->gameObject(), "moneyCurrency", "R$", 46.0f, kLeft, {55.0f, 0.0f}, {90.0f, 90.0f},
        kGold);
  Text* money =
      Label(pill->gameObject(), "moneyText", "", 56.0f, kLeft, {255.0f, 0.0f}, {330.0f, 90.0f});
  money->alignment = Text::Align::Left;
  return money;
}

// The banner: hidden above the top edge; "Start" drops it in, holds it and lifts it away.
GameObject* Banner(GameObject* root) {
  Image* banner =
      Card(root, "notify", kTop, {0.0f, 160.0f}, {1100.0f, 120.0f}, {0.10f, 0.12f, 0.16f, 0.96f});
  Text* text = Label(banner->gameObject(), "notifyText", "", 48.0f, kCentre, {0.0f, 0.0f},
                     {1060.0f, 110.0f});
  text->wrap = false;
  auto* animator = banner->gameObject()->AddComponent<UiAnimator>();
  UiTriggerClip clip;
  clip.trigger = "Start";
  UiPose hidden, shown;
  hidden.anchoredPosition = Vec2(0.0f, 160.0f);
  shown.anchoredPosition = Vec2(0.0f, -230.0f);
  clip.keys = {{0.0f, hidden}, {0.3f, shown}, {2.6f, shown}, {3.0f, hidden}};
  animator->clips.push_back(clip);
  return banner->gameObject();
}

GameObject* HomeScreen(GameObject* root, MainMenu& m) {
  GameObject* screen = Layer(root, "screenHome");
  Label(screen, "gameTitle", "RODA SOLTA", 150.0f, kLeft, {520.0f, 250.0f}, {960.0f, 180.0f});
  Label(screen, "gameTagline", "Grau, entregas e a cidade inteira", 44.0f, kLeft, {520.0f, 130.0f},
        {960.0f, 70.0f}, kSoftInk);
  Button* play = BigButton(screen, "playButton", "JOGAR", kGo, kBottomRight, {-320.0f, 470.0f},
                           {500.0f, 180.0f}, 80.0f);
  Call(play, &MainMenu::PlayButton);
  CallScreen(BigButton(screen, "bikesButton", "MOTOS", kBlue, kBottomRight, {-320.0f, 280.0f},
                       {500.0f, 140.0f}, 56.0f),
             1);
  CallScreen(BigButton(screen, "carsButton", "CARROS", kPlain, kBottomRight, {-320.0f, 120.0f},
                       {500.0f, 140.0f}, 56.0f),
             2);
  // Top right, clear of the ad strip in the middle and of the bike.
  Image* alert = Card(screen, "alertObj", Vec2(1.0f), {-260.0f, -110.0f}, {480.0f, 190.0f});
  Text* tip = Label(alert->gameObject(), "alertText",
                    "Dica: empine a moto na cidade para ganhar dinheiro e comprar motos novas.",
                    34.0f, kCentre, {0.0f, 0.0f}, {440.0f, 170.0f}, kSoftInk);
  tip->alignment = Text::Align::Left;
  m.alertObj = alert->gameObject();
  return screen;
}

// The name plate of the shown vehicle: its name large, its place in the list below.
void NamePlate(GameObject* screen, const std::string& prefix, Ref<Text>& name, Ref<Text>& info) {
  name = Label(screen, prefix + "Name", "", 96.0f, kTop, {0.0f, -330.0f}, {1400.0f, 120.0f});
  info =
      Label(screen, prefix + "Info", "", 40.0f, kTop, {0.0f, -415.0f}, {1000.0f, 60.0f}, kSoftInk);
}

// What the bike and car screens share: the way back, the name plate, the browse arrows and a
// price button with its caption, all in the same places.
struct BrowseScreen {
  GameObject* screen;
  Button* previous;
  Button* next;
  Button* buy;
};
const Vec2 kStateAt{0.0f, 125.0f}, kStateSize{700.0f, 160.0f};
const Vec4 kDone{0.08f, 0.30f, 0.15f, 0.95f};

BrowseScreen Browse(GameObject* root, const std::string& name, const std::string& kind,
                    Ref<Text>& plate, Ref<Text>& info) {
  BrowseScreen b;
  b.screen = Layer(root, name);
  CallScreen(BigButton(b.screen, "backButton", "← Voltar", kPlain, kTopLeft, {150.0f, -210.0f},
                       {240.0f, kThumb}, 44.0f),
             0);
  NamePlate(b.screen, kind, plate, info);
  const std::string suffix = kind == "car" ? "Car" : "";
  b.previous = BigButton(b.screen, "buttonPrevious" + suffix, "←", kPlain, kLeft, {120.0f, -40.0f},
                         {170.0f, 240.0f}, 100.0f);
  b.next = BigButton(b.screen, "buttonNext" + suffix, "→", kPlain, kRight, {-120.0f, -40.0f},
                     {170.0f, 240.0f}, 100.0f);
  b.buy =
      BigButton(b.screen, "buttonMoney" + suffix, "", kGold, kBottom, kStateAt, kStateSize, 64.0f);
  Label(b.buy->gameObject(), kind + "BuyCaption", "COMPRAR", 34.0f, kTop, {0.0f, 30.0f},
        {400.0f, 50.0f}, kGold);
  return b;
}

GameObject* BikeScreen(GameObject* root, MainMenu& m, ShowroomLabels& labels) {
  const BrowseScreen b = Browse(root, "screenBikes", "bike", labels.bikeName, labels.bikeInfo);
  GameObject* screen = b.screen;
  Image* tag = Card(screen, "bikeStateTag", kTop, {0.0f, -475.0f}, {360.0f, 64.0f}, kRed);
  labels.bikeStateBack = tag;
  labels.bikeState =
      Label(tag->gameObject(), "bikeState", "", 36.0f, kCentre, {0.0f, 0.0f}, {350.0f, 60.0f});
  Call(b.previous, &MainMenu::PreviousBike);
  Call(b.next, &MainMenu::NextBike);
  m.buttonPrevious = b.previous->gameObject();
  m.buttonNext = b.next->gameObject();

  // One state shows at a time, in the price button's place under the bike.
  auto state = [screen](const std::string& name, const std::string& label, Vec4 colour, float size,
                        void (MainMenu::*operation)()) {
    Button* button = BigButton(screen, name, label, colour, kBottom, kStateAt, kStateSize, size);
    if (operation) Call(button, operation);
    return button->gameObject();
  };
  Call(b.buy, &MainMenu::UnlockBike);
  m.buttonMoney = b.buy->gameObject();
  m.buttonAd = state("buttonAd", "Liberar com anúncio", kGold, 54.0f, &MainMenu::UnlockBike);
  m.buttonUrlYT = state("buttonUrlYT", "Ver o vídeo e liberar", kRed, 54.0f, &MainMenu::UnlockBike);
  m.buttonUrlInsta =
      state("buttonUrlInsta", "Seguir o perfil e liberar", kBlue, 50.0f, &MainMenu::UnlockBike);
  m.buttonInGarage = state("buttonInGarage", "SELECIONAR", kGo, 64.0f, &MainMenu::SelectBike);
  m.buttonSelected = state("buttonSelected", "SELECIONADA", kDone, 60.0f, nullptr);
  m.buttonSelected->GetComponent<Button>()->interactable = false;

  Button* play = BigButton(screen, "playButton", "JOGAR", kGo, kBottomRight, {-250.0f, 125.0f},
                           {400.0f, 160.0f}, 64.0f);
  Call(play, &MainMenu::PlayButton);
  return screen;
}

GameObject* CarScreen(GameObject* root, MainMenu& m, ShowroomLabels& labels) {
  const BrowseScreen b = Browse(root, "screenCars", "car", labels.carName, labels.carInfo);
  Call(b.previous, &MainMenu::PreviousCar);
  Call(b.next, &MainMenu::NextCar);
  Call(b.buy, &MainMenu::UnlockCar);
  m.buttonPreviousCar = b.previous->gameObject();
  m.buttonNextCar = b.next->gameObject();
  m.buttonMoneyCar = b.buy->gameObject();
  Button* owned = BigButton(b.screen, "buttonInGarageCar", "NA GARAGEM", kDone, kBottom, kStateAt,
                            kStateSize, 60.0f);
  owned->interactable = false;
  m.buttonInGarageCar = owned->gameObject();
  return b.screen;
}

}  // namespace

void AddShowroom(Scene& scene) {
  const ShowroomRoom room = BuildShowroomRoom(scene);

  Canvas* canvas = ui::CreateCanvas(scene, "MenuCanvas", 10);
  canvas->expand = true;
  GameObject* root = canvas->gameObject();

  // The main menu is built inactive and enabled last: its start sequence needs every part.
  GameObject* menuObj = scene.CreateGameObject("MainMenu");
  menuObj->SetActive(false);
  auto* m = menuObj->AddComponent<MainMenu>();
  auto* labels = menuObj->AddComponent<ShowroomLabels>();
  m->camera = room.camera->gameObject();
  m->videoSitePrefix = GameCatalogueSettings().videoSitePrefix;
  m->loadModifications = LoadBikeModifications;

  const std::vector<BikeEntry>& bikes = GameBikeCatalogue();
  for (size_t i = 0; i < bikes.size(); ++i) {
    const BikeEntry& e = bikes[i];
    GameObject* model = BuildShowroomBike(scene, e, int(i));
    model->transform()->SetParent(room.turntable->transform(), false);
    model->SetActive(false);
    m->motos.push_back({model, e.ad, e.price, e.link});
    std::string kind = StyleWord(e.look.style);
    if (e.ad && e.price == 0) kind += "  ·  grátis com anúncio";
    labels->bikes.push_back({e.name, kind});
  }

  const std::vector<CarEntry>& cars = GameCarCatalogue();
  for (size_t i = 0; i < cars.size(); ++i) {
    const CarEntry& e = cars[i];
    GameObject* model = BuildShowroomCar(scene, e, int(i));
    model->transform()->SetParent(room.carBay->transform(), false);
    model->SetActive(false);
    m->carros.push_back({model, false, e.price, ""});
    labels->cars.push_back({e.name, CarStyleWord(e.look.style)});
  }

  const showroom::CameraPose poses[] = {showroom::HomePose(), showroom::BikePose(),
                                        showroom::CarPose()};
  GameObject* screens[] = {HomeScreen(root, *m), BikeScreen(root, *m, *labels),
                           CarScreen(root, *m, *labels)};
  for (int i = 0; i < 3; ++i) m->screens.push_back({screens[i], poses[i].position, poses[i].euler});

  m->moneyText = MoneyPill(root);
  m->notify = Banner(root);
  m->loadingScreen = BuildLoadingPanel(root);
  menuObj->SetActive(true);
}

}  // namespace rs
