// A game pad in the town, alone and beside touch: its events go in where the window's SDL
// events do (HandleSdlInputEvent), so the game sees exactly what a real pad would send.

#include <SDL_events.h>
#include <gtest/gtest.h>

#include <string>

#include "app/script.h"
#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "character/vehicle_controller.h"
#include "controls/bike_camera.h"
#include "controls/control_options.h"
#include "controls/mobile_controller.h"
#include "controls/pad_bindings.h"
#include "controls/pad_fingers.h"
#include "platform/automation.h"
#include "platform/dump.h"
#include "platform/input.h"
#include "platform/input/sdl_input.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/ui/joystick.h"
#include "support/game_session_test.h"

namespace rs {
namespace {

constexpr SDL_JoystickID kPadId = 3;

// A pad's button or trigger, pressed to the end or let go.
void PadPress(SDL_GameControllerButton button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = kPadId;
  e.cbutton.button = Uint8(button);
  HandleSdlInputEvent(e, SdlInputScreen{});
}
void PadAxis(SDL_GameControllerAxis axis, float value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = kPadId;
  e.caxis.axis = Uint8(axis);
  e.caxis.value = Sint16(value * 32767.0f);
  HandleSdlInputEvent(e, SdlInputScreen{});
}
void PadTrigger(bool right, bool down) {
  PadAxis(right ? SDL_CONTROLLER_AXIS_TRIGGERRIGHT : SDL_CONTROLLER_AXIS_TRIGGERLEFT,
          down ? 1.0f : 0.0f);
}
// The left stick; y up positive as the game reads it (SDL's y grows downwards).
void PadStick(float x, float y) {
  PadAxis(SDL_CONTROLLER_AXIS_LEFTX, x);
  PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -y);
}
void PadTap(SDL_GameControllerButton button) {
  PadPress(button, true);
  PadPress(button, false);
}
void PadUnplugged() {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = kPadId;
  HandleSdlInputEvent(e, SdlInputScreen{});
}

class PadScenario : public testing_game::GameSessionTest {
 protected:
  void TearDown() override {
    ForgetSdlPadState();
    GameSessionTest::TearDown();
  }

  MotoController& Bike() { return *ThirdPersonController::instance->ClosestBike(); }
  MobileController& Controls() { return *MobileController::instance; }
  Json Dump() const { return StateDump::Get().Take(); }
  bool Shown(const std::string& name) const {
    const Json ui = Dump()["ui"];
    return ui.contains(name) && ui[name]["active"].get<bool>();
  }
  void StartEngineFromThePad() {
    PadTap(SDL_CONTROLLER_BUTTON_X);
    ASSERT_TRUE(RunUntil([&] { return Bike().statusEngine; }, 4.0f));
  }
  // The same save, a new session: what a restart of the game sees.
  void Restart() {
    session_->Finish();
    session_.reset();
    ForgetSdlPadState();
    Options o;
    o.headless = true;
    o.scene = "Game";
    o.dataDir = (dir_ / "data").string();
    o.seconds = 600.0;
    session_ = std::make_unique<Session>(o);
    ASSERT_EQ(session_->Start(), 0);
    Step();
    testing_support::SeatRider();
  }
};

// The scene as it starts: the rider on foot beside the bike.
class PadOnFootScenario : public PadScenario {
 protected:
  bool StartSeated() const override { return false; }
};

TEST_F(PadScenario, ThePadAloneRidesSteersAndLiftsAWheelie) {
  StartEngineFromThePad();
  MotoController& bike = Bike();
  PadTrigger(true, true);  // RT: the throttle
  ASSERT_TRUE(RunUntil([&] { return bike.speed >= 20.0f; }, 12.0f)) << bike.speed;
  EXPECT_TRUE(Controls().forward->isPressed);
  EXPECT_EQ(bike.inputs.rawCustomAccelerationAxis, 2.0f);

  // The stick steers and leans as the on-screen joystick does.
  PadStick(-0.8f, 0.0f);
  Run(0.3f);
  EXPECT_LT(bike.inputs.customSteerAxis, -0.5f);
  EXPECT_LT(bike.inputs.customLeanAxis, 0.0f);
  PadStick(0.0f, 0.0f);
  Run(0.3f);
  EXPECT_EQ(Controls().analog->Horizontal(), 0.0f);

  // Pulled back with the throttle on: the clutch phase, then the front comes up.
  PadStick(0.0f, -1.0f);
  Run(0.1f);
  EXPECT_TRUE(bike.inputs.wheelieInput);
  ASSERT_TRUE(RunUntil([&] { return bike.isOnWheelie; }, 3.0f));
  PadStick(0.0f, 0.0f);
  PadTrigger(true, false);
  Run(0.2f);
  EXPECT_FALSE(bike.inputs.wheelieInput);
  EXPECT_FALSE(Controls().forward->isPressed);

  // The right stick turns the view as a drag to the right does.
  const float yaw = BikeCamera::instance->smoothTouchRotation.y;
  PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 1.0f);
  Run(0.5f);
  PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0.0f);
  EXPECT_GT(BikeCamera::instance->smoothTouchRotation.y, yaw + 20.0f);

  // LT brakes (and, stopped, reverses) as the brake button does.
  PadTrigger(false, true);
  Run(0.1f);
  EXPECT_TRUE(Controls().backward->isPressed);
  EXPECT_LT(bike.inputs.rawCustomAccelerationAxis, 0.0f);
  PadTrigger(false, false);
}

TEST_F(PadOnFootScenario, ThePadAloneBoardsAndLeavesAndThePadStickWalks) {
  ThirdPersonController& rider = *ThirdPersonController::instance;
  ASSERT_TRUE(RunUntil([&] { return Shown("enterMotoButton"); }, 1.0f)) << "standing by the bike";
  PadTap(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(RunUntil([&] { return rider.inMoto; }, 2.0f));
  Run(0.2f);
  PadTap(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(RunUntil([&] { return !rider.inMoto && Shown("enterMotoButton"); }, 3.0f));

  // On foot the stick walks the rider away from the bike.
  const Vec3 start = rider.transform()->position();
  PadStick(0.0f, 1.0f);
  Run(1.0f);
  EXPECT_GT(glm::distance(rider.transform()->position(), start), 1.0f);
  PadStick(0.0f, 0.0f);
}

TEST_F(PadScenario, StartPausesAndResumesAndSelectTakesOutThePhone) {
  PadTap(SDL_CONTROLLER_BUTTON_START);
  Run(0.3f);
  EXPECT_EQ(Dump()["timeScale"].get<float>(), 0.0f);
  PadTap(SDL_CONTROLLER_BUTTON_START);
  Run(0.3f);
  EXPECT_EQ(Dump()["timeScale"].get<float>(), 1.0f);
  ASSERT_FALSE(Dump()["phone"]["inCell"].get<bool>());
  PadTap(SDL_CONTROLLER_BUTTON_BACK);
  Run(0.3f);
  EXPECT_TRUE(Dump()["phone"]["inCell"].get<bool>());
}

// Scripts hold the pad's stick through their own verb, and its buttons as keys.
TEST_F(PadScenario, AScriptHoldsThePadsStickAndButtons) {
  const Script script = ParseScript("0 pad-stick 0 -0.8\n0 key padrt down\n");
  ASSERT_TRUE(script.error.empty()) << script.error;
  ScriptPlayer player(script);
  ASSERT_TRUE(player.RunDue(0.0)) << player.error();
  Run(0.1f);
  EXPECT_TRUE(Bike().inputs.wheelieInput);
  EXPECT_TRUE(Controls().forward->isPressed);
  EXPECT_FALSE(ParseScript("0 pad-stick 0 -2\n").error.empty()) << "axes run -1 to 1";
}

TEST_F(PadScenario, PadAndTouchHoldTogetherAndNeitherLetsGoForTheOther) {
  StartEngineFromThePad();
  MobileButtonHandler& throttle = *Controls().forward;
  // A thumb on the throttle, then the trigger too; the trigger lets go, the thumb holds on.
  ASSERT_EQ(Automation().press("forward", true), "");
  PadTrigger(true, true);
  Run(0.1f);
  PadTrigger(true, false);
  Run(0.1f);
  EXPECT_TRUE(throttle.isPressed) << "the trigger's release took the thumb's throttle";
  ASSERT_EQ(Automation().press("forward", false), "");
  Run(0.05f);
  EXPECT_FALSE(throttle.isPressed);

  // The other way round: the trigger holds while a finger taps the throttle.
  PadTrigger(true, true);
  Run(0.05f);
  ASSERT_EQ(Automation().tap("forward"), "");
  Run(0.05f);
  EXPECT_TRUE(throttle.isPressed) << "a finger's tap took the trigger's throttle";

  // The stick: a finger and the pad add up; the pad letting go leaves the finger's value.
  Joystick& stick = *Controls().analog;
  ASSERT_EQ(Automation().joystick(0.4f, 0.0f), "");
  PadStick(0.6f, 0.0f);  // past the pad's dead zone of 0.2: (0.6 - 0.2) / 0.8 = 0.5
  Run(0.05f);
  EXPECT_NEAR(stick.Horizontal(), 0.9f, 1e-3f);
  PadStick(0.0f, 0.0f);
  Run(0.05f);
  EXPECT_NEAR(stick.Horizontal(), 0.4f, 1e-4f);

  // Unplugged mid-ride: everything the pad held lets go, the finger's stick stays.
  PadUnplugged();
  Run(0.05f);
  EXPECT_FALSE(throttle.isPressed);
  EXPECT_NEAR(stick.Horizontal(), 0.4f, 1e-4f);
}

TEST_F(PadScenario, TheControlsFadeWhileThePadDrivesAndComeBackAtTheNextTouch) {
  auto alpha = [&] { return Controls().forward->GetComponent<Image>()->color.a; };
  const float shown = alpha();
  ASSERT_GT(shown, 0.0f);
  PadTap(SDL_CONTROLLER_BUTTON_Y);
  Run(0.6f);
  EXPECT_EQ(alpha(), 0.0f);
  EXPECT_TRUE(Dump()["controls"]["pad"]["driving"].get<bool>());
  // The readouts are no controls: the speed stays in sight. The phone's button fades too.
  EXPECT_GT(Controls().speedoMeter->color.a, 0.0f);
  Image* phone = Scene::Active()->FindObject("phoneButton")->GetComponent<Image>();
  EXPECT_EQ(phone->color.a, 0.0f);
  // A finger on an empty part of the screen.
  Input::FeedTouch(1, TouchPhase::Began, Vec2(960.0f, 540.0f));
  Run(0.3f);
  Input::FeedTouch(1, TouchPhase::Ended, Vec2(960.0f, 540.0f));
  Run(0.05f);
  EXPECT_EQ(alpha(), shown);
  EXPECT_GT(phone->color.a, 0.0f);
  EXPECT_FALSE(Dump()["controls"]["pad"]["driving"].get<bool>());
}

TEST_F(PadScenario, AReboundActionTakesEffectAtOnceAndSurvivesARestart) {
  StartEngineFromThePad();
  // The settings wait for the throttle's new button; the pad's A goes to them.
  PadFingers::captureAction = PadActionIndex("throttle");
  PadTap(SDL_CONTROLLER_BUTTON_A);
  Run(0.05f);
  EXPECT_EQ(PadFingers::captureAction, -1);
  EXPECT_EQ(Dump()["store"]["PadBind.throttle"], "pada");
  // A was boarding's button: boarding takes the throttle's old trigger, so no button
  // does two things.
  EXPECT_EQ(Dump()["store"]["PadBind.board"], "padrt");
  PadPress(SDL_CONTROLLER_BUTTON_A, true);
  Run(0.1f);
  EXPECT_TRUE(Controls().forward->isPressed);
  PadPress(SDL_CONTROLLER_BUTTON_A, false);
  Run(0.05f);
  EXPECT_FALSE(Controls().forward->isPressed);

  Restart();
  StartEngineFromThePad();
  EXPECT_EQ(Dump()["controls"]["pad"]["bindings"]["throttle"], "pada");
  PadPress(SDL_CONTROLLER_BUTTON_A, true);
  Run(0.1f);
  EXPECT_TRUE(Controls().forward->isPressed);
  PadPress(SDL_CONTROLLER_BUTTON_A, false);
  PadTrigger(true, true);
  Run(0.1f);
  EXPECT_FALSE(Controls().forward->isPressed) << "RT no longer throttles";
  PadTrigger(true, false);
}

TEST_F(PadScenario, SwappedPedalsChangeTheButtonsPlacesAndTheTriggers) {
  ControlOptions options = ControlOptions::Load();
  const Vec2 throttleAt = Controls().forward->GetComponent<RectTransform>()->anchoredPosition;
  const Vec2 brakeAt = Controls().backward->GetComponent<RectTransform>()->anchoredPosition;
  options.swapPedals = true;
  options.Store();
  options.Apply();
  EXPECT_EQ(Controls().forward->GetComponent<RectTransform>()->anchoredPosition, brakeAt);
  EXPECT_EQ(Controls().backward->GetComponent<RectTransform>()->anchoredPosition, throttleAt);
  PadTrigger(false, true);  // LT now sits under the throttle's side
  Run(0.1f);
  EXPECT_TRUE(Controls().forward->isPressed);
  EXPECT_FALSE(Controls().backward->isPressed);
  PadTrigger(false, false);

  // Kept: the next start lays the pedals out swapped.
  Restart();
  EXPECT_TRUE(Controls().pedalsSwapped());
  EXPECT_EQ(Controls().forward->GetComponent<RectTransform>()->anchoredPosition, brakeAt);
}

}  // namespace
}  // namespace rs

namespace rs {
namespace {

// The settings' page of control options, used as a player would: opened from the pause
// menu's settings, an action tapped, then the pad's button; the sliders set the sticks.
TEST_F(PadScenario, TheControlsPageRebindsAButtonAndSetsTheSticksAndTheCamera) {
  for (const char* name : {"pauseButton", "settingsButton", "controlOptionsButton"}) {
    ASSERT_EQ(Automation().tap(name), "") << name;
    Run(0.3f);
  }
  ASSERT_TRUE(Shown("controlOptionsPage"));
  ASSERT_EQ(Automation().tap("padBind.camera"), "");
  Run(0.05f);
  EXPECT_NE(Dump()["ui"]["padBind.camera"]["text"].get<std::string>().find("aperte"),
            std::string::npos);
  PadTap(SDL_CONTROLLER_BUTTON_B);
  Run(0.05f);
  EXPECT_EQ(Dump()["ui"]["padBind.camera"]["text"], "Câmera\nB");
  EXPECT_EQ(Dump()["ui"]["padBind.workshop"]["text"], "Oficina\nY") << "the two swapped";

  Scene& scene = *Scene::Active();
  auto slider = [&](const char* name) { return scene.FindObject(name)->GetComponent<Slider>(); };
  slider("deadZoneSlider")->SetValue(30.0f);
  slider("sensitivitySlider")->SetValue(150.0f);
  slider("cameraDragSlider")->SetValue(200.0f);
  Run(0.05f);
  EXPECT_EQ(Dump()["ui"]["deadZoneSliderValue"]["text"], "30%");
  const Joystick& stick = *Controls().analog;
  EXPECT_FLOAT_EQ(stick.deadZone, 0.3f);
  EXPECT_FLOAT_EQ(stick.response, 1.5f);
  EXPECT_FLOAT_EQ(StickShape::pad().deadZone, 0.3f);
  EXPECT_FLOAT_EQ(BikeCamera::instance->dragSensitivity, 2.0f);

  ASSERT_EQ(Automation().tap("closeControlOptionsButton"), "");
  Run(0.05f);
  EXPECT_FALSE(Shown("controlOptionsPage"));
  Restart();
  EXPECT_FLOAT_EQ(Controls().analog->deadZone, 0.3f);
  EXPECT_FLOAT_EQ(BikeCamera::instance->dragSensitivity, 2.0f);
  EXPECT_EQ(Dump()["controls"]["pad"]["bindings"]["camera"], "padb");
  StickShape::pad() = StickShape{};
}

}  // namespace
}  // namespace rs

namespace rs {
namespace {

// The player chose the arrow buttons: the pad's stick holds them, and pulled back the
// wheelie button, since the joystick is not there to hold.
class PadArrowsScenario : public PadScenario {
 protected:
  int ControlLayout() const override { return 1; }
};

TEST_F(PadArrowsScenario, TheStickHoldsTheArrowsAndPulledBackTheWheelieButton) {
  ASSERT_TRUE(Controls().IsOnArrows);
  PadStick(0.9f, 0.0f);
  Run(0.2f);
  EXPECT_TRUE(Controls().right->isPressed);
  EXPECT_FALSE(Controls().left->isPressed);
  EXPECT_GT(Bike().inputs.customSteerAxis, 0.5f);
  PadStick(0.0f, -0.9f);
  Run(0.1f);
  EXPECT_FALSE(Controls().right->isPressed);
  EXPECT_TRUE(Controls().wheelie->isPressed);
  EXPECT_TRUE(Bike().inputs.wheelieInput);
  PadStick(0.0f, 0.0f);
  Run(0.1f);
  EXPECT_FALSE(Controls().wheelie->isPressed);
  EXPECT_FALSE(Bike().inputs.wheelieInput);
}

// In the car the same buttons drive: A gets in, X starts it, the triggers drive and brake,
// the stick steers, RB pulls the handbrake.
TEST_F(PadOnFootScenario, TheSameButtonsDriveTheCar) {
  auto cars = Scene::Active()->FindObjectsOfType<VehicleController>();
  ASSERT_FALSE(cars.empty());
  VehicleController& car = *cars.front();
  ThirdPersonController& rider = *ThirdPersonController::instance;
  rider.transform()->SetPosition(car.transform()->Find("TriggerEnter")->position());
  ASSERT_TRUE(RunUntil([&] { return Shown("enterCarButton"); }, 1.0f));
  PadTap(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(RunUntil([&] { return rider.inCarro && rider.rightHandWeight == 1.0f; }, 2.5f));
  PadTap(SDL_CONTROLLER_BUTTON_X);
  ASSERT_TRUE(RunUntil([&] { return car.engineIsOn; }, 4.0f));
  PadTrigger(true, true);
  PadStick(0.7f, 0.0f);
  Run(2.0f);
  const Json inputs = Dump()["controls"]["car"];
  EXPECT_GT(inputs["accelerationInput"].get<float>(), 0.0f);
  EXPECT_GT(inputs["steeringInput"].get<float>(), 0.3f);
  EXPECT_GT(Dump()["cars"][0]["speed"].get<float>(), 5.0f) << "km/h";
  PadTrigger(true, false);
  PadStick(0.0f, 0.0f);
  PadPress(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  Run(0.1f);
  EXPECT_EQ(Dump()["controls"]["car"]["handbrakeInput"].get<float>(), 1.0f);
  PadPress(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
}

}  // namespace
}  // namespace rs
