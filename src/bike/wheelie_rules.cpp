/*
 * Turns a wheelie's state into a torque case, a pull factor, a pay-out and the HUD label, keeping
 * nothing between calls. The string-returning functions share their colour and label code with the
 * in-place writer, so the texts cannot differ.
 */
#include "bike/wheelie_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/numbers.h"

namespace rs {

WheelieCase ChooseWheelieCase(const WheelieCaseInputs& in) {
  const bool w = in.wheelieInput;
  const float s = in.speed, raw = in.raw, i = in.inclination;
  // The first match wins, so the order matters. With the button held, a high wheelie at speed 2 or
  // less misses this block and the next, and ends as C3.
  if (w && in.dormiu && s > 2.0f) {
    if (raw > 0.0f) return WheelieCase::A1;
    if (i > -50.0f && i < -5.0f) return WheelieCase::A2;
    return WheelieCase::A3;
  }
  if (w && !in.dormiu) {
    if (raw > 0.0f) return WheelieCase::B1;
    if (s > 6.0f && i < -60.0f) return WheelieCase::B2;
    if (i > -60.0f && i < -5.0f) return WheelieCase::B3;
    // Left over without throttle: inclination from -5 up, or beyond -60 at speed 6 or less.
    return WheelieCase::B4;
  }
  // Not asked for, or a high wheelie at walking pace.
  if (i > -50.0f && ((i < -10.0f && !w) || (i < -10.0f && raw < 0.1f && !in.dormiu)))
    return WheelieCase::C1;
  if (in.dormiu && s > 10.0f) return WheelieCase::C2;
  return WheelieCase::C3;
}

const char* WheelieCaseName(WheelieCase c) {
  // Indexed by the enum's value, so the order must match WheelieCase.
  static const char* const names[] = {"A1", "A2", "A3", "B1", "B2", "B3", "B4", "C1", "C2", "C3"};
  return names[static_cast<int>(c)];
}

float WheeliePullFactor(bool isOnArrows, float joystickVertical) {
  if (isOnArrows) return 1.0f;
  return joystickVertical > -0.1f ? 0.0f : std::fabs(joystickVertical);
}

int PayWheelieReward(int balance, float rewardGrau) {
  // Summed in a wider type so the addition cannot overflow before the cap: 2147483640 + 20 gives
  // 2147483647.
  const long long sum = static_cast<long long>(balance) + FloorToInt(rewardGrau);
  return static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
}

namespace {
int Channel(float c) {
  return std::clamp(RoundHalfEven(c * 255.0), 0, 255);
}
void Colour(char (&out)[8], float inclination) {
  // At -24 degrees t = 14 / 70 = 0.2, so green is 188, blue rounds from 3.2 to 3, and the text is
  // #FFBC03.
  const float t = std::clamp((std::fabs(inclination) - 10.0f) / 70.0f, 0.0f, 1.0f);
  const float g = (235.0f / 255.0f) * (1.0f - t);
  const float b = (4.0f / 255.0f) * (1.0f - t);
  std::snprintf(out, sizeof out, "#%02X%02X%02X", Channel(1.0f), Channel(g), Channel(b));
}
}  // namespace

std::string WheelieColourText(float inclination) {
  char c[8];
  Colour(c, inclination);
  return c;
}

void WriteWheelieLabel(std::string& out, float inclination, float rewardGrau) {
  char colour[8];
  Colour(colour, inclination);
  const int angle = RoundHalfEven(std::fabs(inclination) + 10.0);
  const int money = FloorToInt(rewardGrau);
  // U+00BA, the masculine ordinal indicator, is what the riders expect after the angle.
  char buf[128];
  std::snprintf(buf, sizeof buf, "<color=%s>%d \xC2\xBA</color>\n<color=#04b810>+%d R$</color>",
                colour, angle, money);
  out.assign(buf);
}

std::string WheelieLabelText(float inclination, float rewardGrau) {
  std::string s;
  WriteWheelieLabel(s, inclination, rewardGrau);
  return s;
}

}  // namespace rs
