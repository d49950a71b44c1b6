#pragma once
// Text decoding: UTF-8 to code points, and rich-text colour tags.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"

namespace rs {

// Code points of a UTF-8 string; a byte that does not start a valid sequence becomes
// U+FFFD and decoding goes on with the next byte.
std::vector<char32_t> DecodeUtf8(std::string_view text);
std::string EncodeUtf8(const std::vector<char32_t>& codePoints);

struct RichChar {
  char32_t code;
  std::optional<Vec4> color;  // the innermost colour tag around it; none: the label's colour
};

// Splits `<color=#RRGGBB>` / `<color=#RRGGBBAA>` ... `</color>` tags (nested) from the text.
// A tag that is not well formed, or a `</color>` without an open tag, is kept as text;
// a tag left open colours to the end.
std::vector<RichChar> ParseRichText(std::string_view text);
// The text as shown, tags removed.
std::string StripRichText(std::string_view text);
// "#RRGGBB" or "#RRGGBBAA" (either case); nothing for anything else.
std::optional<Vec4> ParseHexColor(std::string_view text);

}  // namespace rs
