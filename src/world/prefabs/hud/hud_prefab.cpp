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

namespace rs {

namespace {

const Vec4 kPad{0.08f, 0.09f, 0.11f, 0.55f};     // hold buttons
const Vec4 kAction{0.12f, 0.14f, 0.18f, 0.75f};  // tap buttons
const Vec4 kLabel{1.0f, 1.0f, 1.0f, 0.95f};
const Vec2 kBottomLeft{0.0f, 0.0f}, kBottomRight{1.0f, 0.0f};
const Vec2 kTopLeft{0.0f, 1.0f}, kTopRight{1.0f, 1.0f}, kTop{0.5f, 1.0f};

void PlaceCentred(Component* c, Vec2 anchor, Vec2 centre, Vec2 size) {
  c->GetComponent<RectTransform>()->Place(anchor, centre, size, Vec2(0.5f));
}

// A press-and-hold button: a round (or square) pad with a label, tinted while held.
MobileButtonHandler* HoldButton(GameObject* parent, const std::string& name,
                                const std::string& label, int direction, Vec2 anchor, Vec2 centre,
                                Vec2 size, bool round) {
  Image* pad = ui::CreateImage(parent, name, kPad);
  if (round) pad->sprite = CircleTexture();
  PlaceCentred(pad, anchor, centre, size);
  Text* text = ui::CreateText(pad->gameObject(), "Text", label, 34.0f, kLabel);
  text->GetComponent<RectTransform>()->Stretch(6, 6, 6, 6);
  auto* look = pad->gameObject()->AddComponent<Selectable>();
  look->targetGraphic = pad;
  auto* handler = pad->gameObject()->AddComponent<MobileButtonHandler>();
  handler->direction = direction;
  return handler;
}

Button* TapButton(GameObject* parent, const std::string& name, const std::string& label,
                  Vec2 anchor, Vec2 centre, Vec2 size) {
  Button* b = ui::CreateButton(parent, name, label, size);
  b->GetComponent<Image>()->color = kAction;
  PlaceCentred(b, anchor, centre, size);
  return b;
}

GameObject* Panel(GameObject* parent, const std::string& name) {
  RectTransform* node = ui::CreateNode(parent, name);
  node->Stretch();
  return node->gameObject();
}

Text* Readout(GameObject* parent, const std::string& name, float fontSize, Vec2 centre, Vec2 size) {
  Text* t = ui::CreateText(parent, name, "", fontSize, kLabel);
  t->richText = true;
  t->wrap = false;
  t->raycastTarget = false;
  PlaceCentred(t, kTop, centre, size);
  return t;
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

  // Below the banner strip that runs along the top centre.
  c->speedoMeter = Readout(root, "speedoMeter", 60.0f, {0.0f, -195.0f}, {700.0f, 90.0f});
  c->angleWheelie = Readout(root, "angleWheelie", 46.0f, {0.0f, -295.0f}, {1000.0f, 70.0f});

  c->analog = ui::CreateJoystick(root, "analog", 360.0f);
  PlaceCentred(c->analog, kBottomLeft, {300.0f, 300.0f}, Vec2(360.0f));

  Button* camera =
      TapButton(root, "cameraButton", "Câmera", kTopLeft, {350.0f, -80.0f}, {200.0f, 100.0f});
  camera->onClick.AddListener([] {
    if (BikeCamera::instance) BikeCamera::instance->CameraSwitch();
  });

  // Any vehicle: steering buttons, pedals and the engine.
  GameObject* veh = Panel(root, "buttonsVeh");
  c->buttonsVeh = veh;
  c->left =
      HoldButton(veh, "left", "←", -1, kBottomLeft, {170.0f, 230.0f}, {220.0f, 200.0f}, false);
  c->right =
      HoldButton(veh, "right", "→", 1, kBottomLeft, {430.0f, 230.0f}, {220.0f, 200.0f}, false);
  c->forward = HoldButton(veh, "forward", "Acelerar", 1, kBottomRight, {-200.0f, 230.0f},
                          Vec2(250.0f), true);
  c->backward =
      HoldButton(veh, "backward", "Freio", -1, kBottomRight, {-480.0f, 150.0f}, Vec2(200.0f), true);
  Button* engine = TapButton(veh, "engineButton", EngineButtonState::Label(false), kTopLeft,
                             {130.0f, -80.0f}, {200.0f, 100.0f});
  engine->onClick.AddListener([c] {
    c->ToggleEngineButton();
    // At once, not on the bike's next step: the start routine's timing counts from the tap.
    if (MotoController* ridden = BikeOwning(*c->gameObject()->scene(), c->bikeInputs))
      ridden->ToggleEngine();
    if (VehicleController* driven = c->carController.get()) driven->ToggleEngine();
  });
  auto* engineState = engine->gameObject()->AddComponent<EngineButtonState>();
  engineState->button = engine;
  engineState->offColour = kAction;

  // Bike only: wheelie, clutch, burnout and the trick panel.
  GameObject* bike = Panel(root, "buttonsBike");
  c->buttonsBike = bike;
  c->wheelie =
      HoldButton(bike, "wheelie", "Grau", 1, kBottomRight, {-200.0f, 510.0f}, Vec2(200.0f), true);
  c->Cluth = HoldButton(bike, "Cluth", "Embreagem", 1, kBottomRight, {-480.0f, 400.0f},
                        {230.0f, 130.0f}, false);
  c->burnout = HoldButton(bike, "burnout", "Burnout", 1, kBottomRight, {-740.0f, 150.0f},
                          {210.0f, 130.0f}, false);
  // The panel lives in a holder whose origin puts local height 509 just above the screen's
  // top edge and 253.3 inside it, the two heights the slide moves between; it sits right
  // of the banner strip.
  RectTransform* holder = ui::CreateNode(bike, "manobrasHolder");
  holder->Place(kTopRight, {-280.0f, -389.0f}, Vec2(0.0f), Vec2(0.5f));
  // One button per trick: four of them share the panel's width.
  Image* panel = ui::CreateImage(holder->gameObject(), "buttonsManobras", kPad);
  panel->GetComponent<RectTransform>()->Place(Vec2(0.5f), {0.0f, 509.0f}, {490.0f, 240.0f},
                                              Vec2(0.5f));
  c->buttonsManobras = panel->gameObject();
  const int tricks = int(RiderTricks().size());
  const float pitch = 480.0f / float(tricks);
  for (int i = 1; i <= tricks; ++i) {
    Button* trick = TapButton(panel->gameObject(), "manobra" + std::to_string(i),
                              RiderTricks()[size_t(i) - 1].label, Vec2(0.0f, 0.5f),
                              {5.0f + pitch * (float(i) - 0.5f), 0.0f}, {pitch - 12.0f, 150.0f});
    if (Text* label = trick->label()) label->fontSize = 26.0f;
    trick->onClick.AddListener([i] {
      if (ThirdPersonController* rider = ThirdPersonController::instance) rider->SetManobra(i);
    });
  }
  Button* arrow =
      TapButton(bike, "buttonToglleManobra", "▼", kTopRight, {-90.0f, -310.0f}, Vec2(90.0f));
  c->buttonToglleManobra = arrow->gameObject();
  arrow->onClick.AddListener([c, arrow] {
    c->ManobraToggle();
    // The interface draws rects unrotated, so the arrow's turn is shown by its glyph.
    if (Text* label = arrow->label()) label->text = c->manobrasToggle ? "▲" : "▼";
  });

  // Car only.
  GameObject* car = Panel(root, "buttonsCar");
  c->buttonsCar = car;
  c->handbrake = HoldButton(car, "handbrake", "Freio de mão", 1, kBottomRight, {-480.0f, 400.0f},
                            {230.0f, 130.0f}, false);

  // Buttons and panels the rider, the trailer and the in-game manager show when their
  // moment comes; hidden until then.
  auto hidden = [](Component* x) {
    x->gameObject()->SetActive(false);
    return x->gameObject();
  };
  // Between the wheelie button and the trick panel's arrow on the right.
  const Vec2 actionSize{260.0f, 100.0f};
  c->enterMotoButton = hidden(
      TapButton(root, "enterMotoButton", "Subir", kBottomRight, {-200.0f, 670.0f}, actionSize));
  c->exitMotoButton = hidden(
      TapButton(root, "exitMotoButton", "Descer", kBottomRight, {-200.0f, 670.0f}, actionSize));
  c->enterCarButton = hidden(
      TapButton(root, "enterCarButton", "Entrar", kBottomRight, {-480.0f, 670.0f}, actionSize));
  c->exitCarButton =
      hidden(TapButton(root, "exitCarButton", "Sair", kBottomRight, {-480.0f, 670.0f}, actionSize));
  // Each calls the rider's operation of the same name.
  const std::pair<GameObject*, void (ThirdPersonController::*)()> riderButtons[] = {
      {c->enterMotoButton, &ThirdPersonController::EnterBike},
      {c->exitMotoButton, &ThirdPersonController::ExitBike},
      {c->enterCarButton, &ThirdPersonController::EnterCar},
      {c->exitCarButton, &ThirdPersonController::ExitCar}};
  for (const auto& [button, operation] : riderButtons)
    button->GetComponent<Button>()->onClick.AddListener([operation] {
      if (ThirdPersonController* rider = ThirdPersonController::instance) (rider->*operation)();
    });
  // A column right of the minimap, above the joystick's reach.
  const Vec2 trailerSize{340.0f, 90.0f};
  c->buttonPutMotoInTrailer = hidden(TapButton(root, "buttonPutMotoInTrailer", "Carregar moto",
                                               kTopLeft, {690.0f, -375.0f}, trailerSize));
  c->buttonUnPutMotoInTrailer =
      hidden(TapButton(root, "buttonUnPutMotoInTrailer", "Descarregar moto", kTopLeft,
                       {690.0f, -475.0f}, trailerSize));
  c->buttonAttachTrailer = hidden(TapButton(root, "buttonAttachTrailer", "Engatar reboque",
                                            kTopLeft, {690.0f, -575.0f}, trailerSize));
  c->buttonDittachTrailer = hidden(TapButton(root, "buttonDittachTrailer", "Soltar reboque",
                                             kTopLeft, {690.0f, -675.0f}, trailerSize));
  const std::pair<GameObject*, void (MobileController::*)()> trailerButtons[] = {
      {c->buttonPutMotoInTrailer, &MobileController::PutMotoInTrailer},
      {c->buttonUnPutMotoInTrailer, &MobileController::UnPutMotoInTrailer},
      {c->buttonAttachTrailer, &MobileController::AttachTrailer},
      {c->buttonDittachTrailer, &MobileController::DittatchTrailer}};
  for (const auto& [button, operation] : trailerButtons)
    button->GetComponent<Button>()->onClick.AddListener([c, operation] { (c->*operation)(); });
  // The second row on the left: the trick panel slides in over the top-right corner.
  c->buttonConfig = hidden(
      TapButton(root, "buttonConfig", "Opções", kTopLeft, {130.0f, -200.0f}, {200.0f, 100.0f}));
  c->droneButton = hidden(
      TapButton(root, "droneButton", "Drone", kTopLeft, {350.0f, -200.0f}, {200.0f, 100.0f}));
  c->gameIcon = hidden(Readout(root, "gameIcon", 54.0f, {0.0f, -1000.0f}, {600.0f, 80.0f}));
  c->gameIcon->GetComponent<Text>()->text = "Roda Solta";
  c->Minimap = ui::CreateNode(root, "Minimap")->gameObject();
  c->Minimap->GetComponent<RectTransform>()->Place(kTopLeft, {190.0f, -420.0f}, Vec2(300.0f),
                                                   Vec2(0.5f));
  // The fall: a dimmed screen with a notice while the rider lies on the ground, and the get-up
  // button, shown on its own 3 s later (so it can be offered again after the notice went).
  c->ragdolled = hidden(ui::CreateImage(root, "ragdolled", {0.0f, 0.0f, 0.0f, 0.35f}));
  c->ragdolled->GetComponent<RectTransform>()->Stretch();
  c->ragdolled->GetComponent<Image>()->raycastTarget = false;
  Text* fallen = ui::CreateText(c->ragdolled, "ragdolledText", "Você caiu!", 64.0f, kLabel);
  PlaceCentred(fallen, Vec2(0.5f), {0.0f, 120.0f}, {800.0f, 100.0f});
  Button* getUp =
      TapButton(root, "buttonRagdoll", "Levantar", Vec2(0.5f), {0.0f, -200.0f}, {320.0f, 110.0f});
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
  for (Graphic* g : drone->GetComponentsInChildren<Graphic>(true))
    c->droneButtons.push_back(g->gameObject());
  drone->SetActive(false);

  // The list of keys, over everything, shown and hidden by F1; touches pass through it.
  Image* help = ui::CreateImage(root, "helpOverlay", {0.03f, 0.04f, 0.06f, 0.86f});
  help->raycastTarget = false;
  PlaceCentred(help, Vec2(0.5f), Vec2(0.0f, -10.0f), {1240.0f, 780.0f});  // below the top row
  Text* helpText = ui::CreateText(help->gameObject(), "helpText", KeyHelpText(), 36.0f, kLabel);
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
