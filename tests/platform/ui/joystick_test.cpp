/*
 * Drives an on-screen joystick by touch and from code, and checks the value it reports. A finger's
 * offset from the centre is divided by the radius, flipped vertically and limited to length 1. The
 * first finger keeps control until it lifts, and both lifting and hiding return the stick to zero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ui_fixture.h"

namespace rs {
namespace {

class JoystickTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // 300 canvas units across = 200 px: a radius of 100 px around (640, 360).
    stick = ui::CreateJoystick(root, "analog", 300.0f);
    stick->GetComponent<RectTransform>()->Place(Vec2(0.5f), Vec2(0.0f), Vec2(300.0f));
  }
  Joystick* stick = nullptr;
};

struct StickCase {
  const char* what;
  Vec2 offset;  // screen pixels from the centre (y down)
  Vec2 value;   // expected (x right, y up)
};

TEST_F(JoystickTest, ValuesAtRestAtTheRimAndBeyond) {
  EXPECT_EQ(stick->value(), Vec2(0.0f)) << "at rest before any touch";
  // Each component of a unit diagonal. Limiting the axes separately would give (1, 1), of length
  // 1.41.
  const float d = std::sqrt(0.5f);
  const StickCase cases[] = {
      {"centre", {0, 0}, {0, 0}},
      {"half right", {50, 0}, {0.5f, 0}},
      {"rim, pulled down", {0, 100}, {0, -1}},
      {"rim, up", {0, -100}, {0, 1}},
      {"beyond the rim to the left", {-250, 0}, {-1, 0}},
      {"beyond the rim on a diagonal", {300, -300}, {d, d}},
  };
  const Vec2 centre(640, 360);
  // All the cases are moves of this one hold, so the stick must keep following a finger well
  // outside its rectangle.
  Touch(1, TouchPhase::Began, centre);
  for (const StickCase& c : cases) {
    Touch(1, TouchPhase::Moved, centre + c.offset);
    EXPECT_NEAR(stick->Horizontal(), c.value.x, 1e-4f) << c.what;
    EXPECT_NEAR(stick->Vertical(), c.value.y, 1e-4f) << c.what;
    // The small allowance covers float rounding when a value is scaled back to the rim.
    EXPECT_LE(glm::length(stick->value()), 1.0f + 1e-5f) << c.what;
  }
  Touch(1, TouchPhase::Ended, centre + Vec2(500, 0));
  EXPECT_EQ(stick->value(), Vec2(0.0f)) << "back to rest when the finger lifts";
}

TEST_F(JoystickTest, OnlyTheFirstFingerSteersIt) {
  const Vec2 centre(640, 360);
  // The press alone sets the value: 50 px down out of 100 is -0.5, with no move needed.
  Touch(1, TouchPhase::Began, centre + Vec2(0, 50));
  Touch(2, TouchPhase::Began, centre + Vec2(50, 0));
  Touch(2, TouchPhase::Moved, centre + Vec2(-50, 0));
  EXPECT_NEAR(stick->Vertical(), -0.5f, 1e-4f);
  EXPECT_NEAR(stick->Horizontal(), 0.0f, 1e-4f);
  Touch(2, TouchPhase::Ended, centre);
  EXPECT_NEAR(stick->Vertical(), -0.5f, 1e-4f) << "the second finger lifting lets nothing go";
  Touch(1, TouchPhase::Ended, centre);
  EXPECT_EQ(stick->value(), Vec2(0.0f));
}

TEST_F(JoystickTest, ScriptsHoldItAndHidingItLetsGo) {
  // Values from code are limited to length 1 as well.
  stick->SetValue(Vec2(0.0f, -2.0f));
  EXPECT_NEAR(stick->Vertical(), -1.0f, 1e-5f);
  // One NaN component discards the whole value, including the valid 0.5.
  stick->SetValue(Vec2(NAN, 0.5f));
  EXPECT_EQ(stick->value(), Vec2(0.0f));
  // Length 0.5 is within the limit, so it is kept as given.
  stick->SetValue(Vec2(0.3f, 0.4f));
  stick->LateUpdate();
  // The handle travels 0.6 of the 150-unit radius: (0.3, 0.4) * 90.
  EXPECT_NEAR(stick->handle->anchoredPosition.x, 27.0f, 1e-4f);
  EXPECT_NEAR(stick->handle->anchoredPosition.y, 36.0f, 1e-4f);
  // No finger is down here, so hiding must clear a value set from code too.
  stick->gameObject()->SetActive(false);
  EXPECT_EQ(stick->value(), Vec2(0.0f));
}

}  // namespace
}  // namespace rs
