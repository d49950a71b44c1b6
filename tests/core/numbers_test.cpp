/*
 * Checks the number helpers and the money text, mostly through tables of inputs and expected
 * results. The conversions to int stop at the int limits and turn NaN into 0, and Approach covers
 * a fraction of the distance to a target. Those are plain calls, while FormatMoney depends on the
 * locale last given to SetMoneyLocale, so there the order of calls matters.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "core/money.h"

namespace rs {
namespace {

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double in;
    int out;
  };
  const Case cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},        {-0.5, 0},        {12.5, 12},
                        {13.5, 14}, {-1.5, -2}, {-2.5, -2},      {2.4, 2},         {2.6, 3},
                        {-2.6, -3}, {0.0, 0},   {1e12, INT_MAX}, {-1e12, INT_MIN}, {NAN, 0}};
  for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(Rounding, TruncationGoesTowardsZero) {
  struct Case {
    double in;
    int out;
  };
  const Case cases[] = {{2.9, 2}, {-2.9, -2},      {0.99, 0}, {-0.99, 0},
                        {7.0, 7}, {1e12, INT_MAX}, {NAN, 0}};
  for (const Case& c : cases) EXPECT_EQ(TruncateToInt(c.in), c.out) << c.in;
  // Floor and truncation part ways below zero: -0.5 floors to -1 but truncates to 0.
  EXPECT_EQ(FloorToInt(-0.5), -1);
  EXPECT_EQ(FloorToInt(11.999), 11);
}

TEST(Approach, MovesByTheClampedFraction) {
  EXPECT_FLOAT_EQ(Approach(0.0f, 10.0f, 5.0f, 0.02f), 1.0f);     // 10 * 0.1
  EXPECT_FLOAT_EQ(Approach(0.0f, 10.0f, 100.0f, 0.02f), 10.0f);  // fraction clamped at 1
  EXPECT_FLOAT_EQ(Approach(4.0f, 10.0f, -3.0f, 0.02f), 4.0f);    // and at 0
  // The fraction is 25 * 0.02 = 0.5, so y goes from 0 to half of 4.
  const Vec3 v = Approach(Vec3(0), Vec3(2, 4, -6), 25.0f, 0.02f);
  EXPECT_FLOAT_EQ(v.y, 2.0f);
}

TEST(Money, GroupsAndTwoDecimalsInTheDeviceLocale) {
  struct Case {
    const char* locale;
    int64_t reais;
    const char* text;
  };
  const Case cases[] = {
      {"en-US", 1500, "1,500.00"},
      {"pt-BR", 1500, "1.500,00"},
      {"en_US.UTF-8", 8000, "8,000.00"},
      {"pt_BR.UTF-8", 1234567, "1.234.567,00"},
      {"pt-BR", 0, "0,00"},
      {"en-US", -250, "-250.00"},
      {"en-US", 999, "999.00"},
  };
  // The locale stays set between calls, so each row sets its own before formatting.
  for (const Case& c : cases) {
    SetMoneyLocale(c.locale);
    EXPECT_EQ(FormatMoney(c.reais), c.text) << c.locale;
  }
  SetMoneyLocale("C");  // no preference falls back to en-US
  EXPECT_EQ(MoneyLocaleTag(), "en-US");
  EXPECT_EQ(FormatMoney(1500), "1,500.00");
}

}  // namespace
}  // namespace rs
