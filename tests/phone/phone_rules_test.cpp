/*
 * Pins down the phone's pure rules by calling free functions with fixed inputs, with no scene,
 * clock or random draw behind them. The tests share nothing but a constant, so they can run in any
 * order. Inputs sit on both sides of each boundary, where an off-by-one or a 32-bit overflow would
 * show.
 */
#include "phone/phone_rules.h"

#include <gtest/gtest.h>

#include <limits>

namespace rs {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(PhoneRules, SlideTargetFollowsOpenThenPeek) {
  EXPECT_EQ(PhoneTargetHeight(true, false), -50.0f);
  EXPECT_EQ(PhoneTargetHeight(true, true), -50.0f);  // open wins over a notification
  EXPECT_EQ(PhoneTargetHeight(false, true), -700.0f);
  EXPECT_EQ(PhoneTargetHeight(false, false), -1155.0f);
}

TEST(PhoneRules, ClockIsTwentyFourHourWithLeadingZeros) {
  EXPECT_EQ(ClockText(9, 5), "09:05");
  EXPECT_EQ(ClockText(0, 0), "00:00");
  EXPECT_EQ(ClockText(23, 59), "23:59");
}

// Unusable text yields nullopt, which stays distinct from a valid stake of 0. Leading zeros are
// accepted, while a sign, a space or a decimal point rejects the whole text; 2147483648 is one
// past kMax.
TEST(PhoneRules, StakeIsAWholeNumberThatFitsInThirtyTwoBits) {
  const struct {
    const char* text;
    std::optional<int32_t> stake;
  } cases[] = {
      {"1000", 1000},
      {"0", 0},
      {"007", 7},
      {"2147483647", kMax},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"12a", std::nullopt},
      {"-5", std::nullopt},
      {" 5", std::nullopt},
      {"1.5", std::nullopt},
      {"2147483648", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseStake(c.text), c.stake) << '"' << c.text << '"';
}

TEST(PhoneRules, MoneyStopsAtTheLimitInsteadOfWrapping) {
  EXPECT_EQ(AddMoneyClamped(9000, 9000), 18000);
  EXPECT_EQ(AddMoneyClamped(kMax - 10, 10), kMax);
  EXPECT_EQ(AddMoneyClamped(kMax - 10, 11), kMax);
  // The largest win there is: the whole of 32 bits on 8x, back with eight times on top.
  EXPECT_EQ(AddMoneyClamped(0, int64_t(kMax) * 9), kMax);
}

TEST(PhoneRules, FacesOfTheDrawAndTheirMultipliers) {
  const struct {
    int roll;
    const char* face;
  } rolls[] = {{1, "2X"}, {30, "2X"}, {31, "3X"}, {60, "3X"}, {61, "8X"}, {100, "8X"}};
  // EXPECT_STREQ compares characters; EXPECT_EQ on two C strings would compare their addresses.
  for (const auto& r : rolls) EXPECT_STREQ(FaceForRoll(r.roll), r.face) << r.roll;
  EXPECT_EQ(FaceMultiplier("2X"), 2);
  EXPECT_EQ(FaceMultiplier("3X"), 3);
  EXPECT_EQ(FaceMultiplier("8X"), 8);
  // Matching is case-sensitive, and an unknown face multiplies by 0.
  EXPECT_EQ(FaceMultiplier("8x"), 0);
}

TEST(PhoneRules, BigWinAddsStakeAndMultiplier) {
  EXPECT_TRUE(BigWin(3992, 8));   // 4000
  EXPECT_FALSE(BigWin(3991, 8));  // 3999
  EXPECT_FALSE(BigWin(1000, 8));  // the product would be 8000; the sum is 1008
  EXPECT_TRUE(BigWin(kMax, 8));   // no overflow on the way
}

}  // namespace
}  // namespace rs
