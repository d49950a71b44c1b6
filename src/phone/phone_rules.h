#pragma once
// The phone's rules as small pure functions: the slide's target, the clock text, the money
// sums, the stake, the draw's odds and the delivery's base value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rs {

// Heights of the phone panel in its parent's interface units.
inline constexpr float kPhoneOpenHeight = -50.0f;
inline constexpr float kPhonePeekHeight = -700.0f;  // a notification shows over the closed phone
inline constexpr float kPhoneClosedHeight = -1155.0f;
inline constexpr float kPhoneSlideRate = 6.0f;   // 1/s, of the approach towards the target
inline constexpr float kNotifySeconds = 3.9f;    // s of scaled time a banner stays up
inline constexpr float kArrivalDistance = 2.0f;  // m, in three dimensions
inline constexpr int kDeliveryPayFactor = 5;     // reais per metre of straight line
inline constexpr int kDeliveryBonus = 500;       // reais of the ad bonus

float PhoneTargetHeight(bool inCell, bool inSemiCell);

// "HH:MM", 24-hour, both with a leading zero.
std::string ClockText(int hour, int minute);

// balance + amount, held at the 32-bit limits instead of wrapping round.
int32_t AddMoneyClamped(int32_t balance, int64_t amount);

// The stake typed in the betting field: digits only and at most the 32-bit maximum. Empty,
// anything else, or too large: none (the bet then changes nothing).
std::optional<int32_t> ParseStake(std::string_view text);

// The face drawn for r in [1, 100]: 1-30 "2X", 31-60 "3X", 61-100 "8X".
const char* FaceForRoll(int r);
// The multiplier a face stands for (2, 3 or 8), 0 for any other text.
int FaceMultiplier(std::string_view face);
// Whether a win asks for an interstitial on its size: stake plus multiplier (their sum, not
// their product) of 4000 or more.
bool BigWin(int32_t stake, int multiplier);

}  // namespace rs
