#include "core/math.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

void ExpectVec(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

void ExpectSameRotation(const Quat& a, const Quat& b) {
  EXPECT_LT(Angle(a, b), 0.01f);
}

// Where the three axes of a rotated body point, worked by hand from roll, then pitch, then
// yaw about the world axes.
struct AxisCase {
  Vec3 euler;
  Vec3 forward, right, up;
};

TEST(EulerConvention, RotatedAxesMatchHandWorkedValues) {
  const AxisCase cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // positive yaw turns right
      {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},  // positive pitch lowers the nose
      {{-30, 0, 0}, {0, 0.5f, 0.8660254f}, {1, 0, 0}, {0, 0.8660254f, -0.5f}},  // a wheelie
      {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},    // positive roll lifts the right side
      {{90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}},  // pitch then yaw
      {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},    // roll then yaw
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    const Quat q = Euler(c.euler);
    ExpectVec(q * kForward, c.forward);
    ExpectVec(q * kRight, c.right);
    ExpectVec(q * kUp, c.up);
  }
}

TEST(EulerConvention, ReadBackIsInZeroTo360) {
  struct Case {
    Vec3 in, out;
  };
  const Case cases[] = {
      {{-30, 0, 0}, {330, 0, 0}}, {{10, 200, -20}, {10, 200, 340}}, {{0, -90, 0}, {0, 270, 0}},
      {{0, 360, 0}, {0, 0, 0}},   {{45, 725, 10}, {45, 5, 10}},     {{-89, 10, 0}, {271, 10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "euler " << c.in.x << "," << c.in.y << "," << c.in.z);
    const Vec3 e = EulerAngles(Euler(c.in));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
    ExpectVec(e, c.out, 2e-3f);
  }
}

TEST(EulerConvention, GimbalGivesTheWholeTurnToYaw) {
  // At pitch +90 only yaw - roll is defined, at -90 only yaw + roll.
  const Vec3 up = EulerAngles(Euler(90, 30, 20));
  ExpectVec(up, {90, 10, 0}, 1e-2f);
  ExpectSameRotation(Euler(up), Euler(90, 30, 20));
  const Vec3 down = EulerAngles(Euler(-90, 30, 20));
  ExpectVec(down, {270, 50, 0}, 1e-2f);
  ExpectSameRotation(Euler(down), Euler(-90, 30, 20));
}

TEST(EulerConvention, RoundTripsAwayFromGimbal) {
  for (float pitch = -80; pitch <= 80; pitch += 20)
    for (float yaw = 0; yaw < 360; yaw += 45)
      for (float roll = -170; roll <= 170; roll += 34) {
        const Quat q = Euler(pitch, yaw, roll);
        ExpectSameRotation(Euler(EulerAngles(q)), q);
      }
}

TEST(Rotations, LookRotation) {
  ExpectSameRotation(LookRotation({1, 0, 0}), Euler(0, 90, 0));
  ExpectSameRotation(LookRotation({0, 0, -1}), Euler(0, 180, 0));
  ExpectSameRotation(LookRotation({0, -1, 1}), Euler(45, 0, 0));
  ExpectSameRotation(LookRotation({0, 0, 1}, {1, 0, 0}), Euler(0, 0, -90));
  ExpectSameRotation(LookRotation({0, 0, 0}), kIdentity);
  // Straight up with up as the hint still points forward where asked.
  ExpectVec(LookRotation({0, 1, 0}) * kForward, {0, 1, 0});
  ExpectVec(LookRotation({0, 3, 0}) * kForward, {0, 1, 0});
}

TEST(Rotations, FromToRotation) {
  ExpectSameRotation(FromToRotation({1, 0, 0}, {0, 1, 0}), Euler(0, 0, 90));
  ExpectSameRotation(FromToRotation({0, 0, 1}, {0, 0, 5}), kIdentity);
  // Opposite directions: any half turn that maps a onto b.
  ExpectVec(FromToRotation({1, 0, 0}, {-1, 0, 0}) * Vec3(1, 0, 0), {-1, 0, 0});
  ExpectVec(FromToRotation({0, 1, 0}, {0, -1, 0}) * Vec3(0, 1, 0), {0, -1, 0});
  const Vec3 a = glm::normalize(Vec3(1, 2, 3)), b = glm::normalize(Vec3(-2, 0.5f, 1));
  ExpectVec(FromToRotation(a, b) * a, b);
}

TEST(Rotations, InterpolationTakesTheShorterArc) {
  ExpectSameRotation(Slerp(kIdentity, Euler(0, 90, 0), 0.5f), Euler(0, 45, 0));
  ExpectSameRotation(Slerp(kIdentity, Euler(0, 90, 0), 2.0f), Euler(0, 90, 0));  // t clamped
  // -q is the same rotation as q; interpolating towards it must not swing the long way.
  ExpectSameRotation(Slerp(kIdentity, -Euler(0, 90, 0), 0.5f), Euler(0, 45, 0));
  ExpectSameRotation(Nlerp(kIdentity, -Euler(0, 90, 0), 0.5f), Euler(0, 45, 0));
  ExpectSameRotation(Slerp(Euler(0, 350, 0), Euler(0, 10, 0), 0.5f), kIdentity);
  EXPECT_NEAR(Angle(kIdentity, Euler(0, 0, 30)), 30.0f, 1e-3f);
  EXPECT_NEAR(Angle(Vec3(1, 0, 0), Vec3(0, 0, 1)), 90.0f, 1e-4f);
}

TEST(Angles, DeltaAngleIsShortestSignedDifference) {
  struct Case {
    float from, to, delta;
  };
  const Case cases[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, -180, 180},
                        {720, 30, 30}, {-90, 90, 180}, {45, 44, -1},  {0, 540, 180}};
  for (const Case& c : cases)
    EXPECT_NEAR(DeltaAngle(c.from, c.to), c.delta, 1e-4f) << c.from << " -> " << c.to;
}

TEST(SmoothDamp, FirstStepMatchesTheFormula) {
  // omega = 2/0.3, x = omega*0.02; e = 1/(1 + x + 0.48x^2 + 0.235x^3);
  // q = (0 + omega*(0-10))*0.02; vel = (0 - omega*q)*e; result = 10 + (-10 + q)*e.
  float vel = 0.0f;
  const float r = SmoothDamp(0.0f, 10.0f, vel, 0.3f, 0.02f);
  EXPECT_NEAR(r, 0.0795709f, 1e-5f);
  EXPECT_NEAR(vel, 7.7807287f, 1e-4f);
}

TEST(SmoothDamp, NeverPassesTheGoalAndArrives) {
  float x = 0.0f, vel = 0.0f;
  for (int i = 0; i < 500; ++i) {
    x = SmoothDamp(x, 10.0f, vel, 0.015f, 0.02f);  // smoothing far shorter than the step
    ASSERT_LE(x, 10.0f);
  }
  EXPECT_FLOAT_EQ(x, 10.0f);
  EXPECT_FLOAT_EQ(vel, 0.0f);
  // The angle form goes the short way round from 350 to 10 degrees.
  float a = 350.0f, av = 0.0f;
  a = SmoothDampAngle(a, 10.0f, av, 0.1f, 0.02f);
  EXPECT_GT(a, 350.0f);
}

}  // namespace
}  // namespace rs
