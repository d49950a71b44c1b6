#include "core/curve.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

TEST(KeyedCurve, InterpolatesBetweenKeysAndHoldsAtTheEnds) {
  const KeyedCurve line = KeyedCurve::Linear(0.0f, 1.0f, 10.0f, 3.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(5.0f), 2.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(-4.0f), 1.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(40.0f), 3.0f);

  // Flat tangents give the smoothstep shape: half way is half height, a quarter of the way
  // is 0.15625 of it (3s^2 - 2s^3 at s = 0.25).
  const KeyedCurve ease({{0, 0, 0, 0}, {2, 8, 0, 0}});
  EXPECT_FLOAT_EQ(ease.Evaluate(1.0f), 4.0f);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 8.0f * 0.15625f);

  // Keys given out of order are sorted; an empty curve is 0.
  const KeyedCurve unordered({{2, 8, 0, 0}, {0, 0, 0, 0}});
  EXPECT_FLOAT_EQ(unordered.Evaluate(1.0f), 4.0f);
  EXPECT_FLOAT_EQ(KeyedCurve().Evaluate(3.0f), 0.0f);

  KeyedCurve three({{0, 0, 0, 0}, {2, 2, 0, 0}});
  three.AddKey({1, 5, 0, 0});
  EXPECT_FLOAT_EQ(three.Evaluate(1.0f), 5.0f);
}

}  // namespace
}  // namespace rs
