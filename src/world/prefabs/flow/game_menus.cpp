// The play scene's menus over the touch controls, laid out on the 1920x1080 canvas (origin
// bottom-left, y up): the pause button and the drone button in the controls' second row on
// the left, the pause menu with the settings panel inside it, the garage's button and list,
// the drone offer, and the drone mode's focus slider and screenshot button.

#include "character/third_person_controller.h"
#include "character/vehicle_controller.h"
#include "controls/mobile_controller.h"
#include "flow/game_manager.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "world/game_scene.h"
#include "world/prefabs/flow/loading_panel.h"
#include "world/prefabs/flow/settings_panel.h"
#include "world/prefabs/flow/ui_bool_relay.h"
#include "world/prefabs/hud/hud_buttons.h"
#include "world/prefabs/menu/menu_style.h"
#include "world/prefabs/records/records_prefab.h"

namespace rs {

namespace {

using namespace menu;

const Vec2 kCentre{0.5f, 0.5f}, kBottom{0.5f, 0.0f}, kRight{1.0f, 0.5f};
const Vec2 kBottomRight{1.0f, 0.0f};

// Above the touch controls (10) and the phone (20), below a shown ad (1000).
constexpr int kMenusSortingOrder = 30;
// Near and far ends of the drone's focus slider.
constexpr float kFocusNear = 1.0f, kFocusFar = 60.0f;  // m

// The drone button names what it does: into the drone view, or back out of it (which also
// happens by itself when the drone strays too far).
class DroneButtonLabel : public Component {
 public:
  Ref<Text> label;
  void Update() override {
    const GameManager* game = GameManager::instance;
    const bool flying = game && game->inDrone;
    if (flying == shownFlying_ || !label) return;
    shownFlying_ = flying;
    label->text = flying ? "Sair do drone" : "Drone";
  }

 private:
  bool shownFlying_ = false;
};

void Listen(Button* b, void (GameManager::*operation)()) {
  b->onClick.AddListener([operation] {
    if (GameManager* game = GameManager::instance) (game->*operation)();
  });
}

// A bool state that shows the node's children and fades them in while the parameter is
// true, and fades them out and hides them while it is false; hidden at the start.
UiAnimator* ShowWhile(GameObject* node, const std::string& parameter) {
  auto* animator = node->AddComponent<UiAnimator>();
  UiBoolState state;
  state.parameter = parameter;
  state.whenTrue.alpha = 1.0f;
  state.whenTrue.active = true;
  state.whenFalse.alpha = 0.0f;
  state.whenFalse.active = false;
  state.duration = 0.2f;
  animator->boolStates.push_back(state);
  node->AddComponent<UiGroup>()->alpha = 0.0f;
  for (Transform* child : node->transform()->children()) child->gameObject()->SetActive(false);
  return animator;
}

// The pause menu: a dimmed screen and a card with resume, settings and the way back to the
// main menu; the settings panel opens over the card.
UiAnimator* PauseMenu(GameObject* root, GameManager& game) {
  GameObject* pause = Layer(root, "menuPause");
  Image* dim = ui::CreateImage(pause, "pauseDim", kDim);
  dim->GetComponent<RectTransform>()->Stretch(-1200, -600, -1200, -600);
  Image* card = Card(pause, "pauseCard", kCentre, {0.0f, 0.0f}, {760.0f, 700.0f});
  Label(card->gameObject(), "pauseTitle", "Pausado", 84.0f, {0.5f, 1.0f}, {0.0f, -90.0f},
        {700.0f, 110.0f});
  Button* resume = BigButton(card->gameObject(), "resumeButton", "Continuar", kGo, kCentre,
                             {0.0f, 90.0f}, {600.0f, 130.0f});
  Listen(resume, &GameManager::ToggleMenuPause);
  Button* settings = BigButton(card->gameObject(), "settingsButton", "Configurações", kPlain,
                               kCentre, {0.0f, -65.0f}, {600.0f, 130.0f});
  Listen(settings, &GameManager::ToggleConfigMenu);
  Button* toMenu = BigButton(card->gameObject(), "menuButton", "Menu principal", kRed, kCentre,
                             {0.0f, -220.0f}, {600.0f, 130.0f});
  Listen(toMenu, &GameManager::ToMainMenu);
  AddPauseRecords(card->gameObject());

  // The settings open over the card; their own back button closes them again.
  GameObject* settingsPanel = Layer(pause, "settingsLayer");
  const SettingsPanel config = BuildSettingsPanel(*root->scene(), settingsPanel);
  config.panel->SetActive(true);
  // In the settings card's top-left corner.
  Button* close = BigButton(settingsPanel, "closeSettingsButton", "← Voltar", kPlain, kCentre,
                            {-620.0f, 415.0f}, {260.0f, 110.0f}, 44.0f);
  Listen(close, &GameManager::ToggleConfigMenu);

  // While the settings are open the card steps back, so it does not show through them.
  auto* cardShown = card->gameObject()->AddComponent<UiAnimator>();
  UiBoolState back;
  back.parameter = "FullRed";
  back.whenTrue.alpha = 0.0f;
  back.whenTrue.active = false;
  back.whenFalse.alpha = 1.0f;
  back.whenFalse.active = true;
  back.duration = 0.2f;
  cardShown->boolStates.push_back(back);
  card->gameObject()->AddComponent<UiGroup>();

  UiAnimator* settingsShown = ShowWhile(settingsPanel, "FullRed");
  UiAnimator* menu = ShowWhile(pause, "InMenu");
  for (UiAnimator* follower : {settingsShown, cardShown}) {
    auto* relay = pause->AddComponent<UiBoolRelay>();
    relay->source = menu;
    relay->target = follower;
    relay->parameter = "FullRed";
  }
  game.menuPause = menu;
  return menu;
}

// The garage: its button near the garage spot, and the list of owned vehicles not yet in
// the world, one big button each.
void Garage(GameObject* root, GameManager& game) {
  Button* enter = BigButton(root, "enterMenuButton", "Garagem", kBlue, kBottomRight,
                            {-760.0f, 670.0f}, {260.0f, 100.0f}, 40.0f);
  Listen(enter, &GameManager::OpenMenuBikes);
  enter->gameObject()->SetActive(false);
  game.enterMenuButton = enter->gameObject();

  Image* panel = Card(root, "menuMotos", kCentre, {0.0f, 0.0f}, {900.0f, 820.0f});
  Label(panel->gameObject(), "garageTitle", "Garagem", 76.0f, {0.5f, 1.0f}, {0.0f, -80.0f},
        {800.0f, 100.0f});
  Label(panel->gameObject(), "garageHint", "Chame outro veículo seu para a cidade", 34.0f,
        {0.5f, 1.0f}, {0.0f, -150.0f}, {800.0f, 50.0f}, kSoftInk);
  RectTransform* list = ui::CreateNode(panel->gameObject(), "garageList");
  list->Place({0.5f, 1.0f}, {0.0f, -190.0f}, {760.0f, 480.0f}, {0.5f, 1.0f});
  list->gameObject()->AddComponent<RectMask>();
  list->gameObject()->AddComponent<VerticalLayoutGroup>()->spacing = 14.0f;
  Button* close = BigButton(panel->gameObject(), "closeGarageButton", "Fechar", kPlain, kBottom,
                            {0.0f, 90.0f}, {420.0f, kThumb});
  Listen(close, &GameManager::CloseMenuBikes);
  panel->gameObject()->SetActive(false);
  game.menuMotos = panel->gameObject();

  // One list button; its clones are named after their labels.
  Button* row = BigButton(root, "garageButtonTemplate", "", kGo, kCentre, {0.0f, 0.0f},
                          {760.0f, kThumb}, 46.0f);
  row->gameObject()->SetActive(false);
  game.garageButtonTemplate = row->gameObject();
}

void DroneOffer(GameObject* root, GameManager& game) {
  Image* offer = Card(root, "buyDrone", kCentre, {0.0f, 0.0f}, {900.0f, 560.0f});
  Label(offer->gameObject(), "buyDroneTitle", "Drone fotográfico", 76.0f, {0.5f, 1.0f},
        {0.0f, -85.0f}, {840.0f, 100.0f});
  Label(offer->gameObject(), "buyDroneText",
        "Assista a um anúncio para liberar o drone: voe com a câmera e tire fotos da cidade.",
        38.0f, kCentre, {0.0f, 40.0f}, {780.0f, 150.0f}, kSoftInk);
  Button* buy = BigButton(offer->gameObject(), "buyDroneButton", "Assistir anúncio", kGold, kBottom,
                          {-170.0f, 100.0f}, {440.0f, 130.0f});
  Listen(buy, &GameManager::BuyDrone);
  Button* later = BigButton(offer->gameObject(), "closeDroneOfferButton", "Agora não", kPlain,
                            kBottom, {250.0f, 100.0f}, {340.0f, 130.0f});
  GameObject* offerObj = offer->gameObject();
  later->onClick.AddListener([offerObj] { offerObj->SetActive(false); });
  offerObj->SetActive(false);
  game.buyDrone = offerObj;
}

// The drone mode's own buttons (the touch controls fade out around them): the focus of the
// depth of field along the top below the ad strip (clear of the phone's button at the
// bottom) and the screenshot button on the right.
void DroneButtons(MobileController& c) {
  GameObject* panel = c.droneButtonsAd.get();
  if (!panel) return;
  Image* focusBack = Card(panel, "focusCard", {0.5f, 1.0f}, {60.0f, -215.0f}, {980.0f, 130.0f});
  Label(focusBack->gameObject(), "focusLabel", "Foco", 40.0f, {0.0f, 0.5f}, {90.0f, 0.0f},
        {150.0f, 80.0f});
  Slider* focus =
      ui::CreateSlider(focusBack->gameObject(), "focusSlider", kFocusNear, kFocusFar, 10.0f);
  focus->GetComponent<RectTransform>()->Place({0.0f, 0.5f}, {560.0f, 0.0f}, {760.0f, 70.0f},
                                              Vec2(0.5f));
  focus->onValueChanged.AddListener([](float) {
    if (GameManager* game = GameManager::instance) game->ToggleFocus();
  });
  Button* shot = BigButton(panel, "screenshotButton", "Foto", kGold, kRight, {-160.0f, 120.0f},
                           Vec2(200.0f), 48.0f);
  Listen(shot, &GameManager::SaveScreenshot);
}

}  // namespace

void AddGameMenus(Scene& scene) {
  GameManager* game = GameManager::instance;
  MobileController* controls = MobileController::instance;
  if (!game) return;
  if (ThirdPersonController* rider = ThirdPersonController::instance)
    game->player = rider->transform();
  game->postProcessingVolume = ScenePostProcessing(scene);
  // The cars the town put out for the player (the pickup on car slot 0) count as called, so
  // the garage does not offer a second one and the next car takes the next slot.
  for (VehicleController* car : scene.FindObjectsOfType<VehicleController>())
    if (!car->isAI && car->catalogueIndex >= 0) {
      game->instanciedCars.push_back(car->catalogueIndex);
      game->spawnedCars.emplace_back(car->gameObject());
    }

  Canvas* canvas = ui::CreateCanvas(scene, "GameMenus", kMenusSortingOrder);
  canvas->expand = true;
  GameObject* root = canvas->gameObject();
  PauseMenu(root, *game);
  game->loadingScreen = BuildLoadingPanel(root);
  Garage(root, *game);
  DroneOffer(root, *game);

  if (!controls) return;
  // The pause button fills the controls' settings button, so hiding that hides the pause.
  if (GameObject* config = controls->buttonConfig.get()) {
    if (Text* label = config->GetComponentInChildren<Text>(true)) label->text = "";
    Button* pause = ui::CreateButton(config, "pauseButton", "Pausa");
    pause->GetComponent<RectTransform>()->Stretch();
    hud::StyleButton(pause, IconKind::Pause);
    Listen(pause, &GameManager::ToggleMenuPause);
    config->SetActive(true);
  }
  if (GameObject* drone = controls->droneButton.get()) {
    Listen(drone->GetComponent<Button>(), &GameManager::ToggleDrone);
    drone->AddComponent<DroneButtonLabel>()->label = drone->GetComponentInChildren<Text>(true);
    drone->SetActive(true);
    // Stays in sight in the drone mode, which it leaves again.
    for (Graphic* g : drone->GetComponentsInChildren<Graphic>(true))
      controls->droneButtons.push_back(g->gameObject());
    controls->SaveColors();
  }
  DroneButtons(*controls);
}

}  // namespace rs
