/*
 * Drives the touch controls by hand in a small test scene. The fixture builds a controls object,
 * and the cases press its buttons or set its stick directly, call FixedUpdate themselves and then
 * read back the vehicle's input record, the visibility of the objects or their colours. Build has
 * to come before Ride, because Ride writes through the controller that Build creates. With no
 * vehicle attached the controls count as on foot. Time stands at fixed values, so the expected
 * axis numbers are a rate multiplied by the step length.
 */
#include "controls/mobile_controller.h"

#include <gtest/gtest.h>

#include <memory>

#include "controls/touch_relay.h"
#include "platform/input.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rs {
namespace {

// Counts activation changes of the object it sits on.
class ActivationCounter : public Component {
 public:
  void OnEnable() override { ++changes; }
  void OnDisable() override { ++changes; }
  // Both directions add to the same count, so a hide followed by a show reads as 2 instead of
  // cancelling out.
  int changes = 0;
};

// A controls object with its eight hold buttons, the joystick, the button sets, the trick
// panel and a few graphics; a bike's input record that takes the written input.
class ControlsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::SetActive(&scene);
    KeyValueStore::SetCurrent(store.get());
    Input::Reset();
    Time::Reset();
    // With a 0.02 s step, an axis that moves at 4 per second gains 0.08 in one FixedUpdate.
    Time::deltaTime = 0.02f;
    Time::unscaledDeltaTime = 0.02f;
  }
  void TearDown() override {
    // The current store and the active scene are set globally but point at members of this
    // fixture, so both are detached before those members are destroyed.
    KeyValueStore::SetCurrent(nullptr);
    Scene::SetActive(nullptr);
    Time::Reset();
  }

  // Leaves bikeInputs and carInputs unset, so a test starts on foot until it attaches a vehicle.
  // Each control gets its own child object, which lets its visibility be checked apart from the
  // others.
  MobileController& Build() {
    root = scene.CreateGameObject("Controles");
    root->AddComponent<RectTransform>();
    c = root->AddComponent<MobileController>();
    sets[0] = c->buttonsBike = Child("buttonsBike");
    sets[1] = c->buttonsVeh = Child("buttonsVeh");
    sets[2] = c->buttonsCar = Child("buttonsCar");
    // The direction given here is the value buttonPressed takes while the button is held, hence -1
    // for backward and left.
    c->forward = Button("forward", 1);
    c->backward = Button("backward", -1);
    c->left = Button("left", -1);
    c->right = Button("right", 1);
    c->wheelie = Button("wheelie", 1);
    c->Cluth = Button("Cluth", 1);
    c->handbrake = Button("handbrake", 1);
    c->burnout = Button("burnout", 1);
    c->analog = Child("analog")->AddComponent<Joystick>();
    c->buttonsManobras = Child("buttonsManobras");
    // The trick panel test measures its slide from y = 509 and uses x = 30 to check that the slide
    // is vertical.
    c->buttonsManobras->AddComponent<RectTransform>()->anchoredPosition = Vec2(30.0f, 509.0f);
    c->buttonToglleManobra = Child("buttonToglleManobra");
    return *c;
  }
  GameObject* Child(const std::string& name) {
    GameObject* obj = scene.CreateGameObject(name, root);
    return obj;
  }
  MobileButtonHandler* Button(const std::string& name, int direction) {
    auto* b = Child(name)->AddComponent<MobileButtonHandler>();
    b->direction = direction;
    return b;
  }
  // Attaches the fixture's own bike record with the rider seated. The reference is unowned because
  // the record is a fixture member. The returned record is the one the controls write to, so a
  // test can change speed or seated between steps.
  BikeInputs& Ride() {
    bike.seated = true;
    c->bikeInputs = MemberRef<BikeInputs>::Unowned(&bike);
    return bike;
  }
  // Reads the object's own active flag, so an inactive parent would not show up here.
  bool Shown(const Component* x) const { return x->gameObject()->activeSelf(); }

  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  Scene scene{"Test"};
  GameObject* root = nullptr;
  MobileController* c = nullptr;
  BikeInputs bike;
  GameObject* sets[3] = {};
};

TEST_F(ControlsFixture, HoldButtonFollowsPointerDownAndUp) {
  Build();
  MobileButtonHandler& b = *c->backward;
  b.OnPointerUp();  // up without a down leaves it up
  EXPECT_FALSE(b.isPressed);
  EXPECT_EQ(b.buttonPressed, 0);
  b.OnPointerDown();
  EXPECT_TRUE(b.isPressed);
  EXPECT_EQ(b.buttonPressed, -1);
  b.OnPointerUp();
  EXPECT_FALSE(b.isPressed);
  EXPECT_EQ(b.buttonPressed, 0);

  // A button with direction 0 still registers as held, so isPressed cannot be derived from a
  // nonzero buttonPressed.
  MobileButtonHandler& none = *Button("none", 0);
  none.OnPointerDown();
  EXPECT_TRUE(none.isPressed);
  EXPECT_EQ(none.buttonPressed, 0);

  // The clutch's isPressed also shows the bike's own clutch; the next up clears it, a down
  // sets it.
  c->Cluth->isPressed = true;
  c->Cluth->OnPointerUp();
  EXPECT_FALSE(c->Cluth->isPressed);
  c->Cluth->OnPointerDown();
  EXPECT_TRUE(c->Cluth->isPressed);
  EXPECT_EQ(c->Cluth->buttonPressed, 1);
}

TEST_F(ControlsFixture, HoldButtonsTakeTheInterfacesPointerEventsPerFinger) {
  Build();
  for (MobileButtonHandler* b : {c->forward.get(), c->Cluth.get()}) {
    b->gameObject()->AddComponent<RectTransform>();
    b->gameObject()->AddComponent<Image>();
  }
  // Ids 1 and 2 stand for two fingers. A release is matched by id to the button that finger went
  // down on, so lifting one must leave the other button held.
  UiSystem& ui = UiSystem::Of(scene);
  ASSERT_TRUE(ui.PointerDown(1, c->forward->gameObject()));
  ASSERT_TRUE(ui.PointerDown(2, c->Cluth->gameObject()));
  EXPECT_EQ(c->forward->buttonPressed, 1);
  EXPECT_TRUE(c->Cluth->isPressed);
  ui.PointerUp(1, Vec2(-500.0f));  // lifted far from the button: still its release
  EXPECT_FALSE(c->forward->isPressed);
  EXPECT_TRUE(c->Cluth->isPressed);  // the other finger still holds the clutch
  ui.PointerUp(2);
  EXPECT_FALSE(c->Cluth->isPressed);
}

TEST_F(ControlsFixture, LayoutComesFromTheStoredControlMode) {
  // The -1 row must stay first: it leaves the key unset to test the default, and the store keeps
  // its value across the iterations. Mode 0 gives the joystick, while 1 and 2 both give the
  // arrows.
  for (auto [stored, arrows] : {std::pair{-1, false}, {0, false}, {1, true}, {2, true}}) {
    if (stored >= 0) store->SetInt("ControllMode", stored);
    Scene s("Layout");
    Scene::SetActive(&s);
    auto* controls = s.CreateGameObject("c")->AddComponent<MobileController>();
    EXPECT_EQ(controls->IsOnArrows, arrows) << stored;
    EXPECT_EQ(MobileController::instance, controls);
    // The local scene ends with this iteration, so the fixture's scene is made active again before
    // that happens.
    Scene::SetActive(&scene);
  }
  EXPECT_EQ(MobileController::instance, nullptr);  // cleared with its scene
}

TEST_F(ControlsFixture, OnFootShowsTheJoystickWhateverTheLayout) {
  Build();
  c->IsOnArrows = true;
  // Starts from the opposite of what is expected, with arrows chosen and the stick hidden, so the
  // step has to change both.
  c->analog->gameObject()->SetActive(false);
  c->FixedUpdate();
  EXPECT_FALSE(Shown(c->left));
  EXPECT_FALSE(Shown(c->right));
  EXPECT_TRUE(Shown(c->analog));
  EXPECT_TRUE(Shown(c->wheelie));  // left as it was
}

TEST_F(ControlsFixture, RidingWritesTheBikeInputsAndShowsTheLayoutsButtons) {
  Build();
  BikeInputs& m = Ride();
  c->IsOnArrows = true;
  c->forward->OnPointerDown();
  c->wheelie->OnPointerDown();
  c->right->OnPointerDown();
  c->FixedUpdate();
  // The raw axis reaches 4 at once, while the smoothed axes climb by rate times step: 0.08 for
  // acceleration, 0.16 for steering and 0.05 for lean.
  EXPECT_EQ(m.rawCustomAccelerationAxis, 4.0f);
  EXPECT_TRUE(m.wheelieInput);
  EXPECT_NEAR(m.customAccelerationAxis, 4 * 0.02f, 1e-6f);
  EXPECT_NEAR(m.customSteerAxis, 8 * 0.02f, 1e-6f);
  EXPECT_NEAR(m.customLeanAxis, 2.5f * 0.02f, 1e-6f);
  EXPECT_TRUE(Shown(c->left) && Shown(c->right) && Shown(c->wheelie));
  EXPECT_FALSE(Shown(c->analog));

  // The smoothing state is the bike's own record: a second step carries on from it.
  c->FixedUpdate();
  EXPECT_NEAR(m.customAccelerationAxis, 8 * 0.02f, 1e-6f);

  c->IsOnArrows = false;
  c->analog->SetValue({0.0f, -0.5f});
  // With the wheelie button up, a wheelieInput that is still true has to come from the stick at
  // -0.5. Forward stays held, yet the raw axis now reads 2 instead of 4.
  c->wheelie->OnPointerUp();
  c->FixedUpdate();
  EXPECT_FALSE(Shown(c->left) || Shown(c->right) || Shown(c->wheelie));
  EXPECT_TRUE(Shown(c->analog));
  EXPECT_EQ(m.rawCustomAccelerationAxis, 2.0f);
  EXPECT_TRUE(m.wheelieInput);  // the stick pulled down past -0.3
  EXPECT_EQ(c->lastBikeInputs().rawCustomAccelerationAxis, 2.0f);
}

TEST_F(ControlsFixture, NothingIsWrittenWhileTheRiderIsClimbingOn) {
  Build();
  BikeInputs& m = Ride();
  // The record is attached but the rider is not seated yet, so a held throttle must leave both the
  // raw and the smoothed axis at zero.
  m.seated = false;
  c->forward->OnPointerDown();
  c->FixedUpdate();
  EXPECT_EQ(m.rawCustomAccelerationAxis, 0.0f);
  EXPECT_EQ(m.customAccelerationAxis, 0.0f);
}

TEST_F(ControlsFixture, BurnoutNeedsSpeedAboveOne) {
  Build();
  BikeInputs& m = Ride();
  c->forward->OnPointerDown();
  c->burnout->OnPointerDown();
  // Exactly 1 is not enough, as the limit is exclusive. Both buttons stay held between the steps,
  // so the speed is all that differs.
  m.speed = 1.0f;
  c->FixedUpdate();
  EXPECT_FALSE(m.inBurnout);
  EXPECT_EQ(m.rawCustomAccelerationAxis, 0.0f);  // burnout held cuts the forward button
  m.speed = 2.0f;
  c->FixedUpdate();
  EXPECT_TRUE(m.inBurnout);
}

TEST_F(ControlsFixture, CarInputsGoWhereTheCarPointsAndShowItsButtons) {
  Build();
  CarInputs car;
  c->carInputs = MemberRef<CarInputs>::Unowned(&car);
  c->IsOnArrows = true;
  c->forward->OnPointerDown();
  c->handbrake->OnPointerDown();
  c->left->OnPointerDown();
  // Steering runs on unscaled time: 2 per second over 0.1 s gives -0.2. The scaled step is still
  // 0.02 s and would give -0.04 at that rate.
  Time::unscaledDeltaTime = 0.1f;
  c->FixedUpdate();
  EXPECT_EQ(car.accelerationInput, 2.0f);
  EXPECT_EQ(car.handbrakeInput, 1.0f);
  EXPECT_NEAR(car.steeringInput, -0.2f, 1e-6f);
  EXPECT_TRUE(Shown(c->left) && Shown(c->right));
  EXPECT_FALSE(Shown(c->wheelie) || Shown(c->analog));
  c->IsOnArrows = false;
  c->FixedUpdate();
  EXPECT_FALSE(Shown(c->left) || Shown(c->right) || Shown(c->wheelie));
  EXPECT_TRUE(Shown(c->analog));
}

TEST_F(ControlsFixture, AQuietStepChangesNoActivation) {
  Build();
  Ride();
  // This first step settles the layout, so the counters attached next see a steady state.
  c->FixedUpdate();
  auto* left = c->left->gameObject()->AddComponent<ActivationCounter>();
  auto* stick = c->analog->gameObject()->AddComponent<ActivationCounter>();
  // Zeroed after attaching, so any activation call that comes with adding the component is not
  // counted.
  left->changes = stick->changes = 0;
  for (int i = 0; i < 5; ++i) c->FixedUpdate();
  EXPECT_EQ(left->changes, 0);
  EXPECT_EQ(stick->changes, 0);
  c->IsOnArrows = true;
  c->FixedUpdate();
  EXPECT_EQ(left->changes, 1);
}

TEST_F(ControlsFixture, ButtonSetsFollowTheVehicle) {
  Build();
  struct Case {
    // The order of shown matches sets: bike, shared vehicle, car. The shared set appears when
    // either vehicle is present.
    bool bike, car, shown[3];
  } cases[] = {
      {true, false, {true, true, false}},
      {false, true, {false, true, true}},
      {false, false, {false, false, false}},
      {true, true, {true, true, true}},
  };
  for (const Case& k : cases) {
    c->ToggleButtonsActive(k.bike, k.car);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sets[i]->activeSelf(), k.shown[i]) << k.bike << k.car;
  }
}

TEST_F(ControlsFixture, TrickPanelSlidesOnlyWhileRidingAndTheArrowTurns) {
  Build();
  // The flag and the arrow's half turn change within the call, even on foot. The panel itself
  // moves later, in FixedUpdate.
  c->ManobraToggle();
  EXPECT_TRUE(c->manobrasToggle);
  EXPECT_NEAR(c->buttonToglleManobra->transform()->localEulerAngles().z, 180.0f, 1e-3f);
  auto* panel = c->buttonsManobras->GetComponent<RectTransform>();
  c->FixedUpdate();  // on foot: the panel stays
  EXPECT_EQ(panel->anchoredPosition.y, 509.0f);
  Ride();
  c->FixedUpdate();  // rate 4 over 0.02 s: 8% of the way
  // The gap is 255.7, so the first step moves the panel down by about 20.46, to about 488.54.
  EXPECT_NEAR(panel->anchoredPosition.y, 509.0f + (253.3f - 509.0f) * 0.08f, 1e-3f);
  EXPECT_EQ(panel->anchoredPosition.x, 30.0f);
  // Each step covers 8% of what is left, so after 200 steps the remaining gap is far below the
  // tolerance.
  for (int i = 0; i < 200; ++i) c->FixedUpdate();
  EXPECT_NEAR(panel->anchoredPosition.y, 253.3f, 1e-3f);
  c->ManobraToggle();
  EXPECT_NEAR(c->buttonToglleManobra->transform()->localEulerAngles().z, 0.0f, 1e-3f);
}

TEST_F(ControlsFixture, FadeHidesTheLayerButTheDroneControlsAndRestoresIt) {
  Build();
  GameObject* label = Child("label");
  auto* plain = label->AddComponent<Text>();
  plain->richText = false;
  plain->color = Vec4(1.0f, 0.0f, 0.0f, 0.8f);
  auto* image = Child("image")->AddComponent<Image>();
  image->color = Vec4(0.0f, 0.0f, 1.0f, 0.5f);
  GameObject* hiddenPanel = Child("hidden");
  hiddenPanel->SetActive(false);
  // An image under an inactive parent must be in the snapshot too, or it would turn up at full
  // alpha when its panel opens during the fade.
  auto* inactiveImage = scene.CreateGameObject("inner", hiddenPanel)->AddComponent<Image>();
  auto* dronePad = Child("droneStick")->AddComponent<Image>();
  auto* doomed = Child("doomed")->AddComponent<RawImage>();
  c->droneButtons.push_back(dronePad->gameObject());
  c->SaveColors();
  // The four are the label's text, the image, the one under the hidden panel and the raw image
  // that is destroyed next.
  EXPECT_EQ(c->colorSnapshots.size(), 4u);  // the drone stick is left out

  auto* late = Child("late")->AddComponent<Image>();  // added after the snapshot
  // Its snapshot entry outlives the graphic, so both the fade and the restore have to cope with an
  // entry whose target is gone.
  scene.DestroyImmediate(doomed->gameObject());
  c->ZeroAlpha();
  c->ZeroAlpha();  // twice in a row: one restore brings it back
  EXPECT_EQ(plain->color, Vec4(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(image->color.a, 0.0f);
  EXPECT_EQ(inactiveImage->color.a, 0.0f);
  EXPECT_EQ(dronePad->color.a, 1.0f);
  EXPECT_EQ(late->color.a, 1.0f);
  // Changed during the fade to show that the restore leaves alone a graphic it holds no snapshot
  // for.
  late->color.a = 0.3f;
  c->RestoreColors();
  EXPECT_EQ(plain->color, Vec4(1.0f, 0.0f, 0.0f, 0.8f));
  EXPECT_EQ(image->color, Vec4(0.0f, 0.0f, 1.0f, 0.5f));
  EXPECT_EQ(late->color.a, 0.3f);
}

TEST_F(ControlsFixture, ButtonsWithNothingToActOnDoNothing) {
  // Build attaches no bike, car or trailer, so each of these button calls must return without a
  // target. Reaching the end is the check.
  Build();
  c->ToggleEngineButton();
  c->PutMotoInTrailer();
  c->UnPutMotoInTrailer();
  c->AttachTrailer();
  c->DittatchTrailer();
  SUCCEED();
}

// The relay works while the touch controls have stepped aside for the keyboard: the hands go
// into the record, and the lever the bike and the finger share comes back onto the button.
TEST_F(ControlsFixture, TheRelayCarriesTheHandsInAndTheBikesClutchAndLabelOut) {
  Build();
  auto* relay = root->AddComponent<TouchRelay>();
  c->angleWheelie = Child("angleWheelie")->AddComponent<Text>();
  BikeInputs& in = Ride();
  c->SetEnabled(false);
  c->forward->OnPointerDown();
  c->analog->SetValue({0.0f, -0.6f});
  relay->FixedUpdate();
  EXPECT_TRUE(in.forwardHeld);
  EXPECT_FALSE(in.backwardHeld || in.wheelieHeld || in.clutchHeld);
  EXPECT_NEAR(in.stickVertical, -0.6f, 1e-6f);

  // Each row carries on from the state the row before left in the record and on the button, so the
  // order of the rows matters.
  struct Move {
    const char* what;
    int finger;          // +1 down, -1 up, 0 none on the clutch button
    int bike;            // +1 pulls the lever in, -1 lets it out, 0 leaves it
    bool lever, button;  // after the frame's steps
  } moves[] = {
      {"the gear change pulls it in", 0, +1, true, true},
      {"a frame later it stays in", 0, 0, true, true},
      {"the change lets it out", 0, -1, false, false},
      {"a finger pulls it in", +1, 0, true, true},
      {"the change lets it out under the finger", 0, -1, false, false},
      {"the finger's up leaves it out", -1, 0, false, false},
      {"the bike pulls it in again", 0, +1, true, true},
      {"a tap, down and up in one frame, lets it out", +2, 0, false, false},
  };
  for (const Move& m : moves) {
    if (m.finger > 0) c->Cluth->OnPointerDown();
    // A finger value of 2 runs both the down and the up before the relay steps. The button is no
    // longer held by then, yet the tap must still let the lever out.
    if (m.finger < 0 || m.finger > 1) c->Cluth->OnPointerUp();
    relay->FixedUpdate();  // the finger's moves reach the record before the bike's step
    // Stands in for the bike's own step. It falls between the relay's FixedUpdate, which takes the
    // finger in, and its later steps, which bring the lever back to the button.
    if (m.bike) in.clutchPressed = m.bike > 0;
    relay->Update();
    relay->LateUpdate();
    EXPECT_EQ(in.clutchPressed, m.lever) << m.what;
    EXPECT_EQ(c->Cluth->isPressed, m.button) << m.what;
  }

  // The bytes C2 BA are the UTF-8 form of the º sign. The label must arrive with its colour tag
  // unchanged.
  in.wheelieLabel = "<color=#FF0000>-20 \xC2\xBA</color>";
  relay->LateUpdate();
  EXPECT_EQ(c->angleWheelie->text, in.wheelieLabel);
  // An emptied label has to clear the text, or the last wheelie angle would stay on screen.
  in.wheelieLabel.clear();
  relay->LateUpdate();
  EXPECT_EQ(c->angleWheelie->text, "");
}

}  // namespace
}  // namespace rs
