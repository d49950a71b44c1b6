#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_fixture.h"

namespace rs {
namespace {

// Records an element's pointer events as "down 3", "up 3", "click".
struct Recorder {
  std::vector<std::string> events;
  void Watch(Button* b) {
    PointerEvents& pe = PointerEventsOf(b->gameObject());
    pe.onPointerDown.AddListener(
        [this](const PointerData& p) { events.push_back("down " + std::to_string(p.fingerId)); });
    pe.onPointerUp.AddListener(
        [this](const PointerData& p) { events.push_back("up " + std::to_string(p.fingerId)); });
    b->onClick.AddListener([this] { events.push_back("click"); });
  }
};

// Only the listeners present when the event fired run; one added or removed meanwhile, from
// the outermost call or one fired again inside it, counts from the next time.
TEST(UiEventTest, ListenersAddedOrRemovedWhileFiringCountFromTheNextTime) {
  UiEvent<int> e;
  std::string log;
  e.AddListener([&](int v) {
    log += "a" + std::to_string(v) + " ";
    if (v == 1) e.AddListener([&](int w) { log += "c" + std::to_string(w) + " "; });
    if (v == 3) e.Invoke(4);  // fired again from inside
  });
  e.AddListener([&](int v) {
    log += "b" + std::to_string(v) + " ";
    if (v != 4) return;
    e.RemoveAllListeners();
    e.AddListener([&](int w) { log += "d" + std::to_string(w) + " "; });
  });
  e.Invoke(1);
  EXPECT_EQ(log, "a1 b1 ");
  EXPECT_EQ(e.listenerCount(), 3);
  e.Invoke(2);
  EXPECT_EQ(log, "a1 b1 a2 b2 c2 ");
  log.clear();
  e.Invoke(3);
  EXPECT_EQ(log, "a3 a4 b4 c4 b3 c3 ") << "the rest of the first call still runs";
  EXPECT_EQ(e.listenerCount(), 1);
  log.clear();
  e.Invoke(5);
  EXPECT_EQ(log, "d5 ");

  // Fired again after a removal, the removed listener does not run, nor one added meanwhile.
  UiEvent<> once;
  std::string heard;
  once.AddListener([&] {
    heard += "x";
    once.RemoveAllListeners();
    once.AddListener([&] { heard += "y"; });
    once.Invoke();
  });
  once.Invoke();
  EXPECT_EQ(heard, "x");
  once.Invoke();
  EXPECT_EQ(heard, "xy");
}

TEST_F(UiTest, TwoFingersHoldTwoButtonsAndReleaseEachOnItsOwn) {
  Button* gas = MakeButton("forward", Vec2(1600, 200));
  Button* brake = MakeButton("backward", Vec2(300, 200));
  Recorder g, b;
  g.Watch(gas);
  b.Watch(brake);

  Touch(1, TouchPhase::Began, CentreOf(gas));
  Touch(2, TouchPhase::Began, CentreOf(brake));
  EXPECT_TRUE(gas->pressed());
  EXPECT_TRUE(brake->pressed());
  EXPECT_TRUE(system().FingerOnUi(1));
  EXPECT_TRUE(system().FingerOnUi(2));

  Touch(2, TouchPhase::Ended, CentreOf(brake));
  EXPECT_TRUE(gas->pressed()) << "lifting one finger must not release the other button";
  EXPECT_FALSE(brake->pressed());
  Touch(1, TouchPhase::Ended, CentreOf(gas));
  EXPECT_FALSE(gas->pressed());
  EXPECT_EQ(g.events, (std::vector<std::string>{"down 1", "up 1", "click"}));
  EXPECT_EQ(b.events, (std::vector<std::string>{"down 2", "up 2", "click"}));
}

TEST_F(UiTest, TheUpReachesTheElementThatGotTheDownWhereverTheFingerLifts) {
  Button* a = MakeButton("a", Vec2(400, 500));
  Button* other = MakeButton("other", Vec2(1400, 500));
  Recorder ra, ro;
  ra.Watch(a);
  ro.Watch(other);
  Touch(4, TouchPhase::Began, CentreOf(a));
  Touch(4, TouchPhase::Moved, CentreOf(other));
  Touch(4, TouchPhase::Ended, CentreOf(other));
  // The up goes to a, without a click since the finger lifted elsewhere; other hears nothing.
  EXPECT_EQ(ra.events, (std::vector<std::string>{"down 4", "up 4"}));
  EXPECT_TRUE(ro.events.empty());
  EXPECT_FALSE(a->pressed());
}

TEST_F(UiTest, DownAndUpWithinOneFrameStillPressAndRelease) {
  Button* a = MakeButton("a", Vec2(960, 540));
  Recorder r;
  r.Watch(a);
  Input::FeedTouch(0, TouchPhase::Began, CentreOf(a));
  Input::FeedTouch(0, TouchPhase::Ended, CentreOf(a));
  Frame();
  EXPECT_EQ(r.events, (std::vector<std::string>{"down 0", "up 0", "click"}));
}

TEST_F(UiTest, AnUpWithoutADownChangesNothing) {
  Button* a = MakeButton("a", Vec2(960, 540));
  Recorder r;
  r.Watch(a);
  // A finger that went down on empty canvas lifts over the button.
  Touch(3, TouchPhase::Began, Vec2(5, 5));
  EXPECT_FALSE(system().FingerOnUi(3));
  Touch(3, TouchPhase::Ended, CentreOf(a));
  // Ups for fingers that never went down at all.
  Touch(7, TouchPhase::Ended, CentreOf(a));
  system().PointerUp(8, CentreOf(a));
  system().ReleaseOver(9);
  EXPECT_TRUE(r.events.empty());
  EXPECT_FALSE(a->pressed());
}

TEST_F(UiTest, AButtonHiddenOrDisabledWhileHeldIsStillReleased) {
  Button* a = MakeButton("a", Vec2(960, 540));
  Recorder r;
  r.Watch(a);
  Touch(1, TouchPhase::Began, CentreOf(a));
  a->gameObject()->SetActive(false);  // the button set switched under the finger
  Touch(1, TouchPhase::Ended, CentreOf(a));
  EXPECT_EQ(r.events, (std::vector<std::string>{"down 1", "up 1"}));
  EXPECT_FALSE(a->pressed());

  // A destroyed element is forgotten, not called.
  a->gameObject()->SetActive(true);
  Touch(2, TouchPhase::Began, CentreOf(a));
  scene.DestroyImmediate(a->gameObject());
  Touch(2, TouchPhase::Moved, Vec2(10, 10));
  Touch(2, TouchPhase::Ended, Vec2(10, 10));
  EXPECT_FALSE(system().FingerOnUi(2));
}

TEST_F(UiTest, NonInteractableButtonsAndGroupsGiveNoClicks) {
  Button* a = MakeButton("a", Vec2(960, 540));
  int clicks = 0;
  a->onClick.AddListener([&] { ++clicks; });
  a->interactable = false;
  Touch(1, TouchPhase::Began, CentreOf(a));
  Touch(1, TouchPhase::Ended, CentreOf(a));
  a->interactable = true;
  root->AddComponent<UiGroup>()->interactable = false;
  Touch(1, TouchPhase::Began, CentreOf(a));
  Touch(1, TouchPhase::Ended, CentreOf(a));
  EXPECT_EQ(clicks, 0);
  root->GetComponent<UiGroup>()->interactable = true;
  Touch(1, TouchPhase::Began, CentreOf(a));
  Touch(1, TouchPhase::Ended, CentreOf(a));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, TheMouseActsAsOneFingerWhileNoFingerIsDown) {
  Button* a = MakeButton("a", Vec2(960, 540));
  int clicks = 0;
  a->onClick.AddListener([&] { ++clicks; });
  Input::FeedMouseButton(0, true, CentreOf(a));
  Frame();
  EXPECT_TRUE(system().FingerOnUi(Input::kMouseFingerId));
  Input::FeedMouseButton(0, false, CentreOf(a));
  Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ACloneOfAHeldControlStartsAtRestWithNoListeners) {
  Button* a = MakeButton("template", Vec2(500, 500));
  Joystick* stick = ui::CreateJoystick(root, "stick");
  stick->GetComponent<RectTransform>()->Place(Vec2(0.0f), Vec2(1500, 500), Vec2(300), Vec2(0.5f));
  int clicks = 0;
  a->onClick.AddListener([&] { ++clicks; });
  Touch(1, TouchPhase::Began, CentreOf(a));
  Touch(2, TouchPhase::Began, CentreOf(stick) + Vec2(0, 60));
  ASSERT_TRUE(a->pressed());
  ASSERT_LT(stick->Vertical(), 0.0f);

  Button* copy = scene.Instantiate(a->gameObject(), root->transform())->GetComponent<Button>();
  Joystick* stickCopy =
      scene.Instantiate(stick->gameObject(), root->transform())->GetComponent<Joystick>();
  EXPECT_FALSE(copy->pressed());
  EXPECT_EQ(copy->onClick.listenerCount(), 0);
  EXPECT_EQ(stickCopy->value(), Vec2(0.0f));
  EXPECT_EQ(copy->label()->gameObject()->transform()->parent(), copy->transform());
  // Moved aside (a clone drawn over its template would take the lift, and no click), the
  // fingers still belong to the originals.
  copy->GetComponent<RectTransform>()->anchoredPosition = Vec2(500, 900);
  stickCopy->GetComponent<RectTransform>()->anchoredPosition = Vec2(1500, 900);
  Touch(1, TouchPhase::Ended, CentreOf(a));
  Touch(2, TouchPhase::Ended, CentreOf(stick));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, AClickOnALabelReachesTheButtonBehindIt) {
  // Labels take no pointers, so the tap goes through to the button's image.
  Button* a = MakeButton("a", Vec2(960, 540));
  a->label()->raycastTarget = true;  // even a label that does take them belongs to the button
  int clicks = 0;
  a->onClick.AddListener([&] { ++clicks; });
  Touch(1, TouchPhase::Began, CentreOf(a));
  Touch(1, TouchPhase::Ended, CentreOf(a));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(system().HitElement(CentreOf(a)), a->gameObject());
}

}  // namespace
}  // namespace rs
