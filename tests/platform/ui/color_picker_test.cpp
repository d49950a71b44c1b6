#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ui_fixture.h"

namespace rs {
namespace {

struct HsvCase {
  Vec3 rgb, hsv;
};

TEST(ColorConversion, KnownColoursBothWays) {
  const HsvCase cases[] = {
      {{1, 0, 0}, {0, 1, 1}},
      {{0, 1, 0}, {1 / 3.f, 1, 1}},
      {{0, 0, 1}, {2 / 3.f, 1, 1}},
      {{1, 1, 0}, {1 / 6.f, 1, 1}},
      {{1, 0, 1}, {5 / 6.f, 1, 1}},
      {{0, 0, 0}, {0, 0, 0}},
      {{1, 1, 1}, {0, 0, 1}},
      {{0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}},
      {{0.5f, 0.25f, 0.25f}, {0, 0.5f, 0.5f}},
  };
  for (const HsvCase& c : cases) {
    const Vec3 hsv = RgbToHsv(c.rgb), rgb = HsvToRgb(c.hsv);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(hsv[k], c.hsv[k], 1e-5f) << "rgb " << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
      EXPECT_NEAR(rgb[k], c.rgb[k], 1e-5f) << "hsv " << c.hsv.x << "," << c.hsv.y << "," << c.hsv.z;
    }
  }
}

TEST(ColorConversion, RoundTripOverAGridOfColours) {
  for (int r = 0; r <= 10; ++r)
    for (int g = 0; g <= 10; ++g)
      for (int b = 0; b <= 10; ++b) {
        const Vec3 rgb(r / 10.f, g / 10.f, b / 10.f);
        const Vec3 back = HsvToRgb(RgbToHsv(rgb));
        ASSERT_NEAR(glm::length(back - rgb), 0.0f, 1e-5f) << r << " " << g << " " << b;
        const Vec3 hsv = RgbToHsv(rgb);
        ASSERT_TRUE(hsv.x >= 0 && hsv.x < 1 && hsv.y >= 0 && hsv.y <= 1 && hsv.z >= 0 &&
                    hsv.z <= 1);
      }
}

class PickerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // 600 canvas units = 400 px across at (640, 360): ring from 168 to 200 px.
    picker = ui::CreateColorPicker(root, "colorPicker", 600.0f);
    picker->GetComponent<RectTransform>()->Place(Vec2(0.5f), Vec2(0.0f), Vec2(600.0f));
    picker->onColorChanged.AddListener([this](Vec4 c) { events.push_back(c); });
  }
  ColorPicker* picker = nullptr;
  std::vector<Vec4> events;
};

TEST_F(PickerTest, SetFromCodeIsSilentUntilApply) {
  picker->SetColor(Vec4(0, 0, 1, 0.3f));
  EXPECT_NEAR(picker->hue(), 2 / 3.f, 1e-5f);
  EXPECT_TRUE(events.empty());
  picker->Apply();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NEAR(glm::length(events[0] - Vec4(0, 0, 1, 1)), 0.0f, 1e-5f) << "alpha is always 1";
  // A grey keeps the hue the ring showed.
  picker->SetColor(Vec4(0.5f, 0.5f, 0.5f, 1));
  EXPECT_NEAR(picker->hue(), 2 / 3.f, 1e-5f);
  EXPECT_NEAR(picker->saturation(), 0.0f, 1e-5f);
  picker->SetHSV(1.0f, 2.0f, -1.0f);
  EXPECT_EQ(Vec3(picker->hue(), picker->saturation(), picker->value()), Vec3(0, 1, 0));
}

TEST_F(PickerTest, DraggingTheRingAndTheSquareRaisesTheEvent) {
  picker->SetHSV(0, 1, 1);
  const Vec2 c(640, 360);
  // Straight up on the ring is a quarter turn anticlockwise from red: hue 0.25.
  Touch(1, TouchPhase::Began, c + Vec2(0, -184));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NEAR(picker->hue(), 0.25f, 1e-4f);
  // Dragging on, even past the ring, keeps setting the hue: left is 0.5 (cyan).
  Touch(1, TouchPhase::Moved, c + Vec2(-400, 0));
  EXPECT_NEAR(picker->hue(), 0.5f, 1e-4f);
  EXPECT_NEAR(glm::length(events.back() - Vec4(0, 1, 1, 1)), 0.0f, 1e-4f);
  Touch(1, TouchPhase::Ended, c);
  const size_t afterRing = events.size();

  // The square: left edge is saturation 0, top edge value 1; the bottom-right corner is
  // full saturation at value 0 (black).
  const UiRect sq = picker->squareRect();
  Touch(2, TouchPhase::Began, Vec2(sq.x + sq.w * 0.5f, sq.y + sq.h * 0.25f));
  EXPECT_NEAR(picker->hue(), 0.5f, 1e-4f) << "the square leaves the hue alone";
  EXPECT_NEAR(picker->saturation(), 0.5f, 1e-4f);
  EXPECT_NEAR(picker->value(), 0.75f, 1e-4f);
  Touch(2, TouchPhase::Moved, Vec2(sq.x + sq.w * 5, sq.y + sq.h * 5));
  EXPECT_NEAR(picker->saturation(), 1.0f, 1e-4f);
  EXPECT_NEAR(picker->value(), 0.0f, 1e-4f);
  Touch(2, TouchPhase::Ended, c);
  EXPECT_EQ(events.size(), afterRing + 2);

  // A touch on neither (the corner of its box, outside the ring) changes nothing.
  Touch(3, TouchPhase::Began, c + Vec2(195, 195));
  Touch(3, TouchPhase::Ended, c + Vec2(195, 195));
  EXPECT_EQ(events.size(), afterRing + 2);
}

}  // namespace
}  // namespace rs
