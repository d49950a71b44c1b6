// The town ridden from a desktop: keys and the mouse go in through the real input queue, as
// the window's events would bring them, and act on the touch controls as fingers.

#include <gtest/gtest.h>

#include <string>

#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "controls/bike_camera.h"
#include "controls/key_fingers.h"
#include "controls/mobile_controller.h"
#include "platform/dump.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "support/game_session_test.h"
#include "world/prefabs/bike/bike_prefab.h"

namespace rs {
namespace {

constexpr float kBalanceAngle = 35.0f;  // degrees of front lift the player aims for

class DesktopScenario : public testing_game::GameSessionTest {
 protected:
  // The bike the controls drive, or the one they drove last once the rider is off it.
  MotoController& Ridden() {
    if (MotoController* b = BikeOwning(*Scene::Active(), MobileController::instance->bikeInputs))
      ridden_ = b;
    return *ridden_;
  }
  void Key(const char* name, bool down) { ASSERT_TRUE(Input::FeedKey(name, down)) << name; }
  void StartEngine() {
    Key("m", true);
    Step();
    Key("m", false);
    ASSERT_TRUE(RunUntil([&] { return Ridden().statusEngine; }, 3.0f));
  }
  std::string WheelieLabel() {
    return StateDump::Get().Take()["ui"]["angleWheelie"]["text"].get<std::string>();
  }
  int Money() { return KeyValueStore::Get().GetInt("Money", 0); }

 private:
  MotoController* ridden_ = nullptr;
};

// From a standstill with nothing but keys: the engine, the throttle, then the lift key lifts
// a wheelie and holds it for two seconds with its label up, with the rider still on; it is
// paid on landing. The key is held down throughout, or worked like a thumb on the stick
// (held while the front is low, let go when it is high).
class KeyboardWheelie : public DesktopScenario, public testing::WithParamInterface<bool> {};

TEST_P(KeyboardWheelie, TheKeyboardAloneLiftsAHeldWheelieAndGetsPaid) {
  const bool thumb = GetParam();
  const int before = Money();
  StartEngine();
  Key("w", true);
  Run(0.5f);
  bool lifting = false;
  float lastAngle = 0.0f;
  float held = 0.0f, longest = 0.0f;
  bool labelled = true, seated = true;
  for (float t = 0.0f; t < 14.0f && longest < 3.0f; t += testing_game::kFrame) {
    const MotoController& bike = Ridden();
    // A player sees where the front is going: the angle a third of a second on.
    const float angle = bike.isOnWheelie ? -bike.wheelieInclination : 0.0f;
    const float ahead = angle + (angle - lastAngle) / testing_game::kFrame * 0.33f;
    lastAngle = angle;
    const bool lift = !thumb || !bike.isOnWheelie || ahead < kBalanceAngle;
    if (lift != lifting) Key("space", lift);
    lifting = lift;
    Step();
    const ThirdPersonController* rider = ThirdPersonController::instance;
    seated = seated && rider && rider->inMoto && !rider->ragdolled;
    if (Ridden().isOnWheelie) {
      held += testing_game::kFrame;
      if (held > 0.5f) labelled = labelled && !WheelieLabel().empty();
    } else {
      held = 0.0f;
    }
    longest = std::max(longest, held);
  }
  EXPECT_GE(longest, 2.0f) << "no wheelie held for two seconds";
  EXPECT_TRUE(labelled) << "the wheelie's label went out while it was up";
  EXPECT_TRUE(seated) << "the wheelie threw the rider";
  // Let go: the front comes down and the wheelie is paid.
  if (lifting) Key("space", false);
  Key("w", false);
  ASSERT_TRUE(RunUntil([&] { return !Ridden().isOnWheelie; }, 5.0f));
  Run(0.5f);
  EXPECT_GT(Money(), before);
  EXPECT_FALSE(ThirdPersonController::instance->ragdolled) << "the landing threw the rider";
}
INSTANTIATE_TEST_SUITE_P(HeldOrWorked, KeyboardWheelie, testing::Bool(), [](const auto& info) {
  return info.param ? "WorkedLikeAThumb" : "HeldDown";
});

// The mouse holds the joystick down (the one finger a mouse is) while the throttle key
// holds the forward button: both reach the bike, so it drives and asks for the wheelie.
TEST_F(DesktopScenario, TheMouseOnTheJoystickAndAThrottleKeyCombine) {
  StartEngine();
  MobileController* c = MobileController::instance;
  const UiRect stick = c->analog->GetComponent<RectTransform>()->screenRect();
  const Vec2 centre = stick.center();
  Input::FeedMouseMove(centre);
  Input::FeedMouseButton(0, true, centre);
  Step();
  Input::FeedMouseMove(centre + Vec2(0.0f, stick.h * 0.45f));  // pulled most of the way down
  Key("w", true);
  // Long enough to drive off and lift the front; held on, the full pull takes the bike over
  // backwards and throws the rider, as it would on a phone.
  Run(1.0f);
  EXPECT_TRUE(c->analog->held()) << "the mouse let go of the stick";
  EXPECT_LT(c->analog->Vertical(), -0.8f);
  const BikeInputs& in = *c->bikeInputs;
  EXPECT_EQ(in.rawCustomAccelerationAxis, 2.0f) << "the throttle key's forward button";
  EXPECT_TRUE(in.wheelieInput) << "the mouse's pull";
  EXPECT_GT(Ridden().speed, 8.0f) << "the bike did not drive";
  Input::FeedMouseButton(0, false, centre);
  Key("w", false);
  Run(0.1f);
  EXPECT_FALSE(c->analog->held());
  EXPECT_EQ(c->bikeInputs->rawCustomAccelerationAxis, 0.0f);
}

// Every hold key keeps its button down as a finger would (its pressed value: the bike moves
// the clutch's isPressed itself), and lets go with the key; in the arrows layout the lift
// key holds the wheelie button instead of pulling the stick.
TEST_F(DesktopScenario, HoldKeysHoldTheirButtons) {
  MobileController* c = MobileController::instance;
  auto check = [&](const char* key, const char* button) {
    GameObject* target = Scene::Active()->FindObject(button);
    ASSERT_NE(target, nullptr) << button;
    const MobileButtonHandler* h = target->GetComponent<MobileButtonHandler>();
    Key(key, true);
    Run(0.1f);
    EXPECT_NE(h->buttonPressed, 0) << key << " on " << button;
    Key(key, false);
    Run(0.1f);
    EXPECT_EQ(h->buttonPressed, 0) << key << " off " << button;
  };
  for (const KeyBinding& b : KeyBindings())
    if (b.kind == KeyBinding::Kind::Hold && Scene::Active()->FindObject(b.targets[0]))
      for (const char* k : b.keys)
        if (k) check(k, b.targets[0]);
  c->IsOnArrows = true;
  Run(0.1f);
  check("space", "wheelie");
  EXPECT_EQ(c->analog->Vertical(), 0.0f) << "the hidden stick is not pulled";
}

// The wheel zooms the camera as a pinch does, within its limits.
TEST_F(DesktopScenario, TheMouseWheelZoomsWithinTheLimits) {
  BikeCamera* cam = BikeCamera::instance;
  ASSERT_NE(cam, nullptr);
  const float start = cam->distance;
  Input::FeedScroll(2.0f);  // away from the player: closer
  Step();
  EXPECT_LT(cam->distance, start);
  for (int i = 0; i < 40; ++i) {
    Input::FeedScroll(-1.0f);
    Step();
  }
  EXPECT_EQ(cam->distance, 9.0f);
  for (int i = 0; i < 40; ++i) {
    Input::FeedScroll(3.0f);
    Step();
  }
  EXPECT_EQ(cam->distance, 3.0f);
}

// F1 opens the list of keys over the game and closes it again; Escape closes it too.
TEST_F(DesktopScenario, F1ShowsAndHidesTheKeys) {
  auto shown = [] { return StateDump::Get().Take()["ui"]["helpOverlay"]["active"].get<bool>(); };
  EXPECT_FALSE(shown());
  for (const char* key : {"f1", "f1", "f1", "escape"}) {
    const bool before = shown();
    Key(key, true);
    Step();
    Key(key, false);
    Step();
    EXPECT_NE(shown(), before) << key;
  }
}

}  // namespace
}  // namespace rs
