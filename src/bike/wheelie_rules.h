#pragma once
// The wheelie's decisions as plain functions: which pitch-torque case a physics step is in,
// how far the joystick pull scales the lift, and the label that shows angle and money.

#include <string>

namespace rs {

// The cases of the wheelie control, first letter by who governs: A a high wheelie held up,
// B a wheelie being asked for, C no request (or a high wheelie at walking pace).
enum class WheelieCase { A1, A2, A3, B1, B2, B3, B4, C1, C2, C3 };

struct WheelieCaseInputs {
  bool wheelieInput = false;  // W
  bool dormiu = false;        // high wheelie, from the previous step
  float speed = 0.0f;         // s, in speed units
  float raw = 0.0f;           // rawCustomAccelerationAxis
  float inclination = 0.0f;   // i, degrees, 0 off a wheelie
};

WheelieCase ChooseWheelieCase(const WheelieCaseInputs& in);
const char* WheelieCaseName(WheelieCase c);

// 1 on the arrows layout; otherwise how far the joystick is pulled down (0 above -0.1).
float WheeliePullFactor(bool isOnArrows, float joystickVertical);

// Money a wheelie earns per degree per second.
constexpr float kWheelieRewardPerDegreeSecond = 0.15f;

// The balance after a wheelie's pay-out: the whole reais of the reward added, the fraction
// dropped; a balance that would pass the store's integer range stays at its top.
int PayWheelieReward(int balance, float rewardGrau);

// "#RRGGBB" running from yellow at 10 degrees to red at 80 degrees and beyond.
std::string WheelieColourText(float inclination);
// The label: coloured shown angle (|pitch| + 10, halves to even) with the ordinal sign,
// then on a new line the whole reais earned so far in green.
std::string WheelieLabelText(float inclination, float rewardGrau);
// Same text written into out, reusing its capacity.
void WriteWheelieLabel(std::string& out, float inclination, float rewardGrau);

}  // namespace rs
