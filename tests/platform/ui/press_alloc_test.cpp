// Its own program: it counts every heap allocation by replacing the global operator new.
#include <gtest/gtest.h>

#include "support/counting_new.h"
#include "ui_fixture.h"

namespace rs {
namespace {

// What a rider does with the touch controls all ride long: press and release buttons, hold
// and drag the stick, flip a toggle, over two canvases (the sort path) and a laid-out list.
// Once each has been touched, doing it all again allocates nothing.
TEST_F(UiTest, PressesDragsAndReleasesAllocateNothingOnceWarm) {
  Button* gas = MakeButton("gas", Vec2(1600, 200));
  int clicks = 0, downs = 0, ups = 0;
  gas->onClick.AddListener([&] { ++clicks; });
  PointerEventsOf(gas->gameObject()).onPointerDown.AddListener([&](const PointerData&) {
    ++downs;
  });
  PointerEventsOf(gas->gameObject()).onPointerUp.AddListener([&](const PointerData&) { ++ups; });
  Joystick* stick = ui::CreateJoystick(root, "stick", 300.0f);
  stick->GetComponent<RectTransform>()->Place(Vec2(0.0f), Vec2(300, 300), Vec2(300), Vec2(0.5f));
  VerticalLayoutGroup* list = ui::CreateVerticalList(root, "list");
  list->GetComponent<RectTransform>()->Place(Vec2(0.0f), Vec2(960, 700), Vec2(400), Vec2(0.5f));
  Toggle* lights = ui::CreateToggle(list->gameObject(), "lights", "Luzes");
  GameObject* top = ui::CreateCanvas(scene, "Top", 5)->gameObject();
  Button* pause = ui::CreateButton(top, "pause", "II", Vec2(120, 120));
  pause->GetComponent<RectTransform>()->Place(Vec2(0.0f), Vec2(1800, 950), Vec2(120), Vec2(0.5f));

  auto ride = [&] {
    Touch(1, TouchPhase::Began, CentreOf(gas));
    Touch(2, TouchPhase::Began, CentreOf(stick));
    Touch(2, TouchPhase::Moved, CentreOf(stick) + Vec2(60.0f, 20.0f));
    Touch(1, TouchPhase::Ended, CentreOf(gas));
    Touch(2, TouchPhase::Ended, CentreOf(stick) + Vec2(60.0f, 20.0f));
    Touch(3, TouchPhase::Began, CentreOf(lights));
    Touch(3, TouchPhase::Ended, CentreOf(lights));
    Touch(4, TouchPhase::Began, CentreOf(pause));
    Touch(4, TouchPhase::Ended, CentreOf(pause));
  };
  ride();
  const bool lightsOn = lights->isOn();
  t_allocs = 0;
  t_counting = true;
  ride();
  t_counting = false;
  EXPECT_EQ(t_allocs, 0);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(ups, 2);
  EXPECT_NE(lights->isOn(), lightsOn) << "the second tap flipped it back";
}

}  // namespace
}  // namespace rs
