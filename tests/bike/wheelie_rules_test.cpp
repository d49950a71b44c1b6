#include "bike/wheelie_rules.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

TEST(WheelieCases, TableOfCases) {
  struct Case {
    bool w, dormiu;
    float s, raw, i;
    WheelieCase expected;
  };
  using C = WheelieCase;
  const Case cases[] = {
      // High wheelie above walking pace.
      {true, true, 20, 2, -40, C::A1},
      {true, true, 20, 0, -40, C::A2},  // throttle off between 5 and 50: settle
      {true, true, 20, -2, -49.9f, C::A2},
      {true, true, 20, 0, -50, C::A3},  // 50 is outside the settle band: keep lifting
      {true, true, 20, 0, -70, C::A3},
      {true, true, 20, 0, -5, C::A3},
      {true, true, 2.5f, 0, -30, C::A2},
      // Asking for a wheelie from lower down.
      {true, false, 0, 2, 0, C::B1},  // clutch phase, whatever the speed
      {true, false, 20, 4, -30, C::B1},
      {true, false, 7, 0, -61, C::B2},
      {true, false, 6, 0, -61, C::B4},   // s must be above 6, and -61 is not in B3
      {true, false, 20, 0, -60, C::B4},  // neither below -60 nor inside (-60, -5)
      {true, false, 20, 0, -30, C::B3},
      {true, false, 20, 0, -5, C::B4},
      {true, false, 20, 0, 0, C::B4},
      // No request.
      {false, false, 20, 0, -30, C::C1},
      {false, true, 20, 2, -30, C::C1},
      {false, false, 20, 0, -10, C::C3},  // 10 is outside the settle band
      {false, false, 20, 0, -50, C::C3},
      {false, true, 20, 0, -55, C::C2},  // high and fast: damped
      {false, true, 10, 0, -55, C::C3},  // s must be above 10
      {false, false, 0, 0, 0, C::C3},
      // A high wheelie at walking pace is governed like no request, but C1 needs !W or !Dormiu.
      {true, true, 2, 0, -30, C::C3},
      {true, true, 1, 2, -70, C::C3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "W " << c.w << " D " << c.dormiu << " s " << c.s << " raw "
                                    << c.raw << " i " << c.i);
    EXPECT_STREQ(WheelieCaseName(ChooseWheelieCase({c.w, c.dormiu, c.s, c.raw, c.i})),
                 WheelieCaseName(c.expected));
  }
}

TEST(WheelieCases, PullFactor) {
  EXPECT_EQ(WheeliePullFactor(true, 0.0f), 1.0f);
  EXPECT_EQ(WheeliePullFactor(false, 0.0f), 0.0f);
  EXPECT_EQ(WheeliePullFactor(false, -0.09f), 0.0f);
  EXPECT_FLOAT_EQ(WheeliePullFactor(false, -0.1f), 0.1f);
  EXPECT_FLOAT_EQ(WheeliePullFactor(false, -0.7f), 0.7f);
  EXPECT_EQ(WheeliePullFactor(false, -1.0f), 1.0f);
  EXPECT_EQ(WheeliePullFactor(false, 0.8f), 0.0f);
}

TEST(WheelieLabel, ExactText) {
  // 10 degrees: shown as 20, yellow; money floored.
  EXPECT_EQ(WheelieLabelText(-10.0f, 12.99f),
            "<color=#FFEB04>20 \u00BA</color>\n<color=#04b810>+12 R$</color>");
  // 80 degrees and beyond: pure red.
  EXPECT_EQ(WheelieLabelText(-80.0f, 0.4f),
            "<color=#FF0000>90 \u00BA</color>\n<color=#04b810>+0 R$</color>");
  EXPECT_EQ(WheelieColourText(-120.0f), "#FF0000");
  // Half way (45 degrees): 235 x 0.5 = 117.5 -> 118 (even), 4 x 0.5 = 2.
  EXPECT_EQ(WheelieColourText(-45.0f), "#FF7602");
}

TEST(WheelieLabel, ShownAngleRoundsHalvesToEven) {
  struct Case {
    float inclination;
    const char* angle;
  };
  const Case cases[] = {{-34.5f, ">44 "}, {-35.5f, ">46 "}, {-30.4f, ">40 "}, {-0.5f, ">10 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inclination);
    EXPECT_NE(WheelieLabelText(c.inclination, 0.0f).find(c.angle), std::string::npos);
  }
}

}  // namespace
}  // namespace rs

namespace rs {
namespace {

TEST(WheeliePayOut, WholeReaisAreAddedAndTheTopOfTheRangeHolds) {
  EXPECT_EQ(PayWheelieReward(0, 12.0f), 12);
  EXPECT_EQ(PayWheelieReward(100, 11.999f), 111) << "the fraction is dropped";
  EXPECT_EQ(PayWheelieReward(100, 0.7f), 100) << "under one real pays nothing";
  EXPECT_EQ(PayWheelieReward(2147483600, 500.0f), 2147483647) << "no wrap to a debt";
}

}  // namespace
}  // namespace rs
