/*
 * Fixes the text form in which paint colours are stored, "r,g,b" with whole numbers from a 0 to 1
 * scale times 255, and the keys they are stored under. Writing rounds and drops alpha, so a colour
 * read back may differ slightly and is always opaque. Reading is lenient about range and extra
 * pieces but strict about the first three numbers.
 */
#include <gtest/gtest.h>

#include "customisation/parts.h"

namespace rs {
namespace {

TEST(ColourText, WritesRoundedComponentsWithHalvesToEven) {
  EXPECT_EQ(ColorToText({1.0f, 0.5f, 0.0f, 1.0f}), "255,128,0");  // 127.5 goes to 128
  EXPECT_EQ(ColorToText({0.2f, 0.2f, 0.2f, 0.3f}), "51,51,51");   // alpha is not stored
  EXPECT_EQ(ColorToText(Vec4(1.0f)), kWhiteText);
  EXPECT_EQ(ColorToText({0.999f, 0.001f, 0.4f, 1.0f}), "255,0,102");
}

TEST(ColourText, ReadsBackWhatItWrites) {
  const auto back = ColorFromText(ColorToText({1.0f, 0.5f, 0.0f, 0.2f}));
  ASSERT_TRUE(back);
  EXPECT_FLOAT_EQ(back->r, 1.0f);
  // 0.5 was written as 128, so it returns as about 0.502.
  EXPECT_FLOAT_EQ(back->g, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(back->b, 0.0f);
  EXPECT_FLOAT_EQ(back->a, 1.0f);
}

TEST(ColourText, ReadingAcceptsExtraPiecesAndOutOfRangeValues) {
  struct Case {
    const char* text;
    Vec4 expected;
  } cases[] = {
      {"1,2,3,4", {1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 1.0f}},
      {"300,0,0", {300 / 255.0f, 0.0f, 0.0f, 1.0f}},  // not clamped
      {"-5,0,255", {-5 / 255.0f, 0.0f, 1.0f, 1.0f}},
      {"255,255,255,", Vec4(1.0f)},
  };
  for (const Case& c : cases) {
    const auto got = ColorFromText(c.text);
    ASSERT_TRUE(got) << c.text;
    // Exact comparison works because the expected values come from the same division by 255.
    EXPECT_EQ(*got, c.expected) << c.text;
  }
}

TEST(ColourText, RejectsFewerThanThreeWholeNumbers) {
  for (const char* text : {"12,34", "", "255", "1,,3", "a,b,c", "1.5,2,3", " 1,2,3", "1,2,3x"})
    EXPECT_FALSE(ColorFromText(text)) << '"' << text << '"';
}

TEST(StoreKeys, CarryTheBikeIndexAndTheSlotOrGroupName) {
  EXPECT_EQ(PaintKey(3, 1), "3_ColorSecondary");
  EXPECT_EQ(PaintKey(0, 0), "0_ColorPrimary");
  EXPECT_EQ(PaintKey(0, 2), "0_ColorTerciary");
  EXPECT_EQ(PartKey(12, "Escapamento"), "12_Escapamento");
  // A slot outside 0 to 2 has an empty name.
  EXPECT_EQ(PaintSlotName(5), "");
}

}  // namespace
}  // namespace rs
