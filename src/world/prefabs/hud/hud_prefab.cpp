// The touch-control layer of the play scene, laid out for a landscape phone on the
// 1920x1080 canvas (origin bottom-left, y up). Every object carries the name of the
// controls' field that points at it, so scripts and the dump find it by that name.
//
// Left thumb: the joystick (or, in the arrows layout, the left and right buttons).
// Right thumb: throttle, brake, wheelie, clutch and burnout. Top: the readouts, the engine
// and camera buttons and the trick panel, which slides down from the top-right corner.

#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "character/vehicle_controller.h"
#include "controls/bike_camera.h"
#include "controls/controls_fade.h"
#include "controls/key_fingers.h"
#include "controls/keyboard_hand_over.h"
#include "controls/mobile_controller.h"
#include "controls/pad_fingers.h"
#include "controls/touch_relay.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "world/game_scene.h"
#include "world/prefabs/bike/bike_prefab.h"
#include "world/prefabs/character/character_prefab.h"
#include "world/prefabs/hud/engine_button.h"
#include "world/prefabs/hud/hud_buttons.h"
#include "world/prefabs/hud/hud_layer.h"
#include "world/prefabs/hud/hud_readouts.h"
#include "world/prefabs/hud/hud_style.h"

namespace rs {

namespace {

using hud::Shape;
const Vec2 kBottomLeft{0.0f, 0.0f}, kBottomRight{1.0f, 0.0f}, kBottom{0.5f, 0.0f};
const Vec2 kTopLeft{0.0f, 1.0f}, kTopRight{1.0f, 1.0f}, kTop{0.5f, 1.0f};

void PlaceCentred(Component* c, Vec2 anchor, Vec2 centre, Vec2 size) {
  c->GetComponent<RectTransform>()->Place(anchor, centre, size, Vec2(0.5f));
}

GameObject* Panel(GameObject* parent, const std::string& name) {
  RectTransform* node = ui::CreateNode(parent, name);
  node->Stretch();
  return node->gameObject();
}

Text* Readout(GameObject* parent, const std::string& name, float fontSize, Vec2 anchor, Vec2 centre,
              Vec2 size) {
  Text* t = ui::CreateText(parent, name, "", fontSize, hud::kInk);
  t->richText = true;
  t->wrap = false;
  t->raycastTarget = false;
  hud::StyleLabel(t, fontSize);
  PlaceCentred(t, anchor, centre, size);
  return t;
}

// The stick: a dark glass disc with a rim and a light knob.
void StyleJoystick(Joystick* stick) {
  if (auto* base = stick->GetComponent<Image>()) {
    base->sprite = nullptr;
    base->color = hud::kGlass;
    base->cornerRadius = stick->GetComponent<RectTransform>()->size().x * 0.5f;
    base->outlineWidth = 4.0f;
    base->outlineColor = hud::kRim;
  }
  if (RectTransform* handle = stick->handle.get())
    if (auto* knob = handle->GetComponent<Image>()) {
      knob->sprite = nullptr;
      knob->color = {0.93f, 0.94f, 0.96f, 0.92f};
      knob->cornerRadius = handle->size().x * 0.5f;
      knob->sheen = 0.12f;
      knob->shadowSoftness = 26.0f;
      knob->shadowDrop = 8.0f;
      knob->shadowColor = {0.0f, 0.0f, 0.0f, 0.40f};
    }
}

}  // namespace

void AddControlsAndHud(Scene& scene) {
  Canvas* canvas = ui::CreateCanvas(scene, "Controles", 10);
  // The layout below is made for 1920x1080; on any other shape the canvas only gains room.
  canvas->expand = true;
  GameObject* root = canvas->gameObject();
  // First component of the scene: its instance exists before anything else is enabled.
  auto* c = root->AddComponent<MobileController>();

  // Where camera drags and pinches count: the whole screen; fingers that went down on a
  // control belong to the control.
  ui::CreateNode(root, "touchArea")->Stretch();
  // Every touch control lives under one node, whose group fades them together (a pad that
  // drives has no use for them); the readouts stay outside it.
  GameObject* touch = Panel(root, kTouchControlsName);
  touch->AddComponent<UiGroup>();

  c->analog = ui::CreateJoystick(touch, "analog", 360.0f);
  PlaceCentred(c->analog, kBottomLeft, {320.0f, 290.0f}, Vec2(360.0f));
  StyleJoystick(c->analog);

  // The top-left corner: engine and camera, then pause and the drone, then the minimap.
  // The top row stops short of the banner strip that runs along the top centre.
  const Vec2 wideTop{230.0f, 96.0f}, narrowTop{200.0f, 96.0f};
  Button* camera = hud::TapButton(touch, "cameraButton", "Câmera", IconKind::Camera, kTopLeft,
                                  {436.0f, -78.0f}, narrowTop);
  camera->onClick.AddListener([] {
    if (BikeCamera::instance) BikeCamera::instance->CameraSwitch();
  });

  // Any vehicle: steering buttons, pedals and the engine.
  GameObject* veh = Panel(touch, "buttonsVeh");
  c->buttonsVeh = veh;
  const Vec2 arrowSize{200.0f, 200.0f};
  c->left = hud::HoldButton(veh, "left", "←", IconKind::Left, -1, kBottomLeft, {210.0f, 230.0f},
                            arrowSize, Shape::Square, false);
  c->right = hud::HoldButton(veh, "right", "→", IconKind::Right, 1, kBottomLeft, {450.0f, 230.0f},
                             arrowSize, Shape::Square, false);
  c->forward = hud::HoldButton(veh, "forward", "Acelerar", IconKind::Throttle, 1, kBottomRight,
                               {-230.0f, 250.0f}, Vec2(270.0f), Shape::Circle);
  c->backward = hud::HoldButton(veh, "backward", "Freio", IconKind::Brake, -1, kBottomRight,
                                {-520.0f, 150.0f}, Vec2(200.0f), Shape::Circle);
  Button* engine = hud::TapButton(veh, "engineButton", EngineButtonState::Label(false),
                                  IconKind::Engine, kTopLeft, {211.0f, -78.0f}, wideTop);
  engine->onClick.AddListener([c] {
    c->ToggleEngineButton();
    // At once, not on the bike's next step: the start routine's timing counts from the tap.
    if (MotoController* ridden = BikeOwning(*c->gameObject()->scene(), c->bikeInputs))
      ridden->ToggleEngine();
    if (VehicleController* driven = c->carController.get()) driven->ToggleEngine();
  });
  auto* engineState = engine->gameObject()->AddComponent<EngineButtonState>();
  engineState->button = engine;
  engineState->offColour = hud::kAction;
  engineState->onColour = hud::kEngineOn;

  // Bike only: wheelie, clutch, burnout and the trick panel.
  GameObject* bike = Panel(touch, "buttonsBike");
  c->buttonsBike = bike;
  c->wheelie = hud::HoldButton(bike, "wheelie", "Grau", IconKind::Wheelie, 1, kBottomRight,
                               {-230.0f, 520.0f}, Vec2(190.0f), Shape::Circle);
  const Vec2 pillSize{260.0f, 116.0f};
  c->Cluth = hud::HoldButton(bike, "Cluth", "Embreagem", IconKind::Clutch, 1, kBottomRight,
                             {-520.0f, 385.0f}, pillSize, Shape::Pill);
  c->burnout = hud::HoldButton(bike, "burnout", "Burnout", IconKind::Burnout, 1, kBottomRight,
                               {-520.0f, 540.0f}, {240.0f, 110.0f}, Shape::Pill);
  // The panel lives in a holder whose origin puts local height 509 just above the screen's
  // top edge and 253.3 inside it, the two heights the slide moves between; it sits right
  // of the banner strip.
  RectTransform* holder = ui::CreateNode(bike, "manobrasHolder");
  holder->Place(kTopRight, {-290.0f, -389.0f}, Vec2(0.0f), Vec2(0.5f));
  // One button per trick: four of them share the panel's width.
  Image* panel = ui::CreateImage(holder->gameObject(), "buttonsManobras", hud::kGlass);
  panel->GetComponent<RectTransform>()->Place(Vec2(0.5f), {0.0f, 509.0f}, {490.0f, 240.0f},
                                              Vec2(0.5f));
  panel->cornerRadius = 28.0f;
  panel->outlineWidth = 3.0f;
  panel->outlineColor = hud::kRim;
  c->buttonsManobras = panel->gameObject();
  const int tricks = int(RiderTricks().size());
  const float pitch = 480.0f / float(tricks);
  for (int i = 1; i <= tricks; ++i) {
    Button* trick =
        hud::TapButton(panel->gameObject(), "manobra" + std::to_string(i),
                       RiderTricks()[size_t(i) - 1].label, IconKind::None, Vec2(0.0f, 0.5f),
                       {5.0f + pitch * (float(i) - 0.5f), 0.0f}, {pitch - 12.0f, 150.0f});
    if (Text* label = trick->label()) label->fontSize = hud::kCaption;
    trick->onClick.AddListener([i] {
      if (ThirdPersonController* rider = ThirdPersonController::instance) rider->SetManobra(i);
    });
  }
  Button* arrow = hud::TapButton(bike, "buttonToglleManobra", "▼", IconKind::None, kTopRight,
                                 {-110.0f, -310.0f}, Vec2(90.0f));
  c->buttonToglleManobra = arrow->gameObject();
  arrow->onClick.AddListener([c, arrow] {
    c->ManobraToggle();
    // The interface draws rects unrotated, so the arrow's turn is shown by its glyph.
    if (Text* label = arrow->label()) label->text = c->manobrasToggle ? "▲" : "▼";
  });

  // Car only.
  GameObject* car = Panel(touch, "buttonsCar");
  c->buttonsCar = car;
  c->handbrake = hud::HoldButton(car, "handbrake", "Freio de mão", IconKind::Handbrake, 1,
                                 kBottomRight, {-520.0f, 385.0f}, pillSize, Shape::Pill);

  // Buttons and panels the rider, the trailer and the in-game manager show when their
  // moment comes; hidden until then.
  auto hidden = [](Component* x) {
    x->gameObject()->SetActive(false);
    return x->gameObject();
  };
  // Between the wheelie button and the trick panel's arrow on the right.
  const Vec2 actionSize{260.0f, 100.0f};
  c->enterMotoButton = hidden(hud::TapButton(touch, "enterMotoButton", "Subir", IconKind::Enter,
                                             kBottomRight, {-230.0f, 670.0f}, actionSize));
  c->exitMotoButton = hidden(hud::TapButton(touch, "exitMotoButton", "Descer", IconKind::Exit,
                                            kBottomRight, {-230.0f, 670.0f}, actionSize));
  c->enterCarButton = hidden(hud::TapButton(touch, "enterCarButton", "Entrar", IconKind::Enter,
                                            kBottomRight, {-520.0f, 670.0f}, actionSize));
  c->exitCarButton = hidden(hud::TapButton(touch, "exitCarButton", "Sair", IconKind::Exit,
                                           kBottomRight, {-520.0f, 670.0f}, actionSize));
  // Each calls the rider's operation of the same name.
  const std::pair<GameObject*, void (ThirdPersonController::*)()> riderButtons[] = {
      {c->enterMotoButton, &ThirdPersonController::EnterBike},
      {c->exitMotoButton, &ThirdPersonController::ExitBike},
      {c->enterCarButton, &ThirdPersonController::EnterCar},
      {c->exitCarButton, &ThirdPersonController::ExitCar}};
  for (const auto& [button, operation] : riderButtons)
    button->GetComponent<Button>()->onClick.AddListener([operation = operation] {
      if (ThirdPersonController* rider = ThirdPersonController::instance) (rider->*operation)();
    });
  // A column right of the minimap, above the joystick's reach.
  const Vec2 trailerSize{340.0f, 90.0f};
  const std::tuple<const char*, const char*, IconKind> trailerLooks[] = {
      {"buttonPutMotoInTrailer", "Carregar moto", IconKind::Load},
      {"buttonUnPutMotoInTrailer", "Descarregar moto", IconKind::Unload},
      {"buttonAttachTrailer", "Engatar reboque", IconKind::Hitch},
      {"buttonDittachTrailer", "Soltar reboque", IconKind::Unhitch}};
  Ref<GameObject>* trailerFields[] = {&c->buttonPutMotoInTrailer, &c->buttonUnPutMotoInTrailer,
                                      &c->buttonAttachTrailer, &c->buttonDittachTrailer};
  for (int i = 0; i < 4; ++i) {
    const auto& [name, label, icon] = trailerLooks[i];
    *trailerFields[i] = hidden(hud::TapButton(touch, name, label, icon, kTopLeft,
                                              {720.0f, -375.0f - 100.0f * float(i)}, trailerSize));
  }
  const std::pair<GameObject*, void (MobileController::*)()> trailerButtons[] = {
      {c->buttonPutMotoInTrailer, &MobileController::PutMotoInTrailer},
      {c->buttonUnPutMotoInTrailer, &MobileController::UnPutMotoInTrailer},
      {c->buttonAttachTrailer, &MobileController::AttachTrailer},
      {c->buttonDittachTrailer, &MobileController::DittatchTrailer}};
  for (const auto& [button, operation] : trailerButtons)
    button->GetComponent<Button>()->onClick.AddListener(
        [c, operation = operation] { (c->*operation)(); });
  // The second row on the left: the trick panel slides in over the top-right corner. The
  // in-game menus fill the settings button with the pause button, which brings the look.
  Button* config = hud::TapButton(touch, "buttonConfig", "Opções", IconKind::None, kTopLeft,
                                  {211.0f, -194.0f}, wideTop);
  config->GetComponent<Image>()->color = Vec4(0.0f);
  c->buttonConfig = hidden(config);
  c->droneButton = hidden(hud::TapButton(touch, "droneButton", "Drone", IconKind::Drone, kTopLeft,
                                         {436.0f, -194.0f}, narrowTop));

  // The readouts, over the controls and outside their fade: the speed dial between the
  // thumbs with the balance beside it, the wheelie's angle and money under the top row.
  c->speedoMeter = hud::BuildSpeedReadout(root, kBottom, {-60.0f, 160.0f}, 240.0f);
  hud::BuildMoneyReadout(root, kBottom, {200.0f, 105.0f});
  c->angleWheelie =
      Readout(root, "angleWheelie", hud::kReadout, kTop, {0.0f, -295.0f}, {1000.0f, 70.0f});

  c->gameIcon = hidden(Readout(root, "gameIcon", 54.0f, kTop, {0.0f, -1000.0f}, {600.0f, 80.0f}));
  c->gameIcon->GetComponent<Text>()->text = "Roda Solta";
  c->Minimap = ui::CreateNode(root, "Minimap")->gameObject();
  c->Minimap->GetComponent<RectTransform>()->Place(kTopLeft, {260.0f, -420.0f}, Vec2(300.0f),
                                                   Vec2(0.5f));
  // The fall: a dimmed screen with a notice while the rider lies on the ground, and the get-up
  // button, shown on its own 3 s later (so it can be offered again after the notice went).
  c->ragdolled = hidden(ui::CreateImage(root, "ragdolled", {0.0f, 0.0f, 0.0f, 0.35f}));
  c->ragdolled->GetComponent<RectTransform>()->Stretch();
  c->ragdolled->GetComponent<Image>()->raycastTarget = false;
  Text* fallen = ui::CreateText(c->ragdolled, "ragdolledText", "Você caiu!", 64.0f, hud::kInk);
  hud::StyleLabel(fallen, 64.0f);
  PlaceCentred(fallen, Vec2(0.5f), {0.0f, 120.0f}, {800.0f, 100.0f});
  Button* getUp = hud::TapButton(root, "buttonRagdoll", "Levantar", IconKind::Up, Vec2(0.5f),
                                 {0.0f, -200.0f}, {320.0f, 110.0f});
  getUp->onClick.AddListener([] {
    if (ThirdPersonController* rider = ThirdPersonController::instance)
      rider->DisableRagdollButton();
  });
  c->buttonRagdoll = hidden(getUp);
  c->droneButtonsAd = Panel(root, "droneButtonsAd");
  c->droneButtonsAd->SetActive(false);

  // The drone view's own stick, last so that it is hit before the faded controls below.
  GameObject* drone = Panel(root, "droneController");
  c->droneController = drone;
  Joystick* droneStick = ui::CreateJoystick(drone, "droneJoystick", 360.0f);
  PlaceCentred(droneStick, kBottomRight, {-300.0f, 300.0f}, Vec2(360.0f));
  StyleJoystick(droneStick);
  for (Graphic* g : drone->GetComponentsInChildren<Graphic>(true))
    c->droneButtons.push_back(g->gameObject());
  drone->SetActive(false);

  // The list of keys, over everything, shown and hidden by F1; touches pass through it.
  Image* help = ui::CreateImage(root, "helpOverlay", {0.03f, 0.04f, 0.06f, 0.86f});
  help->raycastTarget = false;
  help->cornerRadius = 30.0f;
  PlaceCentred(help, Vec2(0.5f), Vec2(0.0f, -10.0f), {1240.0f, 780.0f});  // below the top row
  Text* helpText = ui::CreateText(help->gameObject(), "helpText", KeyHelpText(), 36.0f, hud::kInk);
  helpText->alignment = Text::Align::TopLeft;
  helpText->richText = false;
  helpText->GetComponent<RectTransform>()->Stretch(40, 30, 40, 30);
  help->gameObject()->SetActive(false);

  // The stored layout's buttons from the start; the steps keep them matched afterwards.
  for (MobileButtonHandler* b : {c->left.get(), c->right.get(), c->wheelie.get()})
    b->gameObject()->SetActive(c->IsOnArrows);
  // On foot at the start: no vehicle buttons until a rider climbs on.
  c->ToggleButtonsActive(false, false);
  // The layer is complete: these are the colours the drone view's fade restores.
  c->SaveColors();

  // What the buttons hold goes into the ridden bike's record, and its clutch and wheelie
  // label come back, even while the keyboard rides.
  root->AddComponent<TouchRelay>();
  // A desktop's keys press the controls as fingers, the wheel zooms, F1 shows the keys.
  root->AddComponent<KeyFingers>()->helpOverlay = help->gameObject();
  // The engine note hears the throttle key; with the controls off, the keyboard rides.
  root->AddComponent<KeyboardHandOver>();
  // A game pad presses the controls as fingers too; while it drives they fade out.
  root->AddComponent<PadFingers>();
  root->AddComponent<ControlsFade>();
}

}  // namespace rs
