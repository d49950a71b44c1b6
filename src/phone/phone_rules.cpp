/*
 * Computes the phone's layout, clock, money and betting rules from arguments alone, with no stored
 * state. FaceForRoll and FaceMultiplier must agree on the face texts, as a face without a match
 * counts as 0.
 */
#include "phone/phone_rules.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace rs {

float PhoneTargetHeight(bool inCell, bool inSemiCell) {
  if (inCell) return kPhoneOpenHeight;
  return inSemiCell ? kPhonePeekHeight : kPhoneClosedHeight;
}

std::string ClockText(int hour, int minute) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", std::clamp(hour, 0, 23), std::clamp(minute, 0, 59));
  return text;
}

// The sum is made in 64 bits: 2147483600 + 100 would wrap in 32 bits, but here stops at
// 2147483647.
int32_t AddMoneyClamped(int32_t balance, int64_t amount) {
  const int64_t sum = int64_t(balance) + amount;
  return int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

std::optional<int32_t> ParseStake(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked after each digit, so value stays far below the 64-bit limit however long the text
    // is.
    if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  }
  return int32_t(value);
}

const char* FaceForRoll(int r) {
  if (r <= 30) return "2X";
  if (r <= 60) return "3X";
  return "8X";
}

int FaceMultiplier(std::string_view face) {
  if (face == "2X") return 2;
  if (face == "3X") return 3;
  if (face == "8X") return 8;
  return 0;
}

bool BigWin(int32_t stake, int multiplier) {
  return int64_t(stake) + multiplier >= 4000;
}

}  // namespace rs
