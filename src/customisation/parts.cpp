/*
 * Builds the store keys of a customisation and converts paint colours to and from their stored
 * text. PaintSlotName supplies both the ending of a paint key and the prefix that materials are
 * matched by, so changing a string there cuts off saved colours and painted parts alike. The text
 * keeps whole steps of 1/255: 0.5 is written as 128 and comes back as about 0.502.
 */
#include "customisation/parts.h"

#include <charconv>

#include "core/numbers.h"

namespace rs {

std::string_view PaintSlotName(int id) {
  switch (id) {
    case 0:
      return "ColorPrimary";
    case 1:
      return "ColorSecondary";
    case 2:
      return "ColorTerciary";
    default:
      return "";
  }
}

std::string PartKey(int bike, std::string_view partName) {
  return std::to_string(bike) + "_" + std::string(partName);
}

std::string PaintKey(int bike, int slot) {
  return std::to_string(bike) + "_" + std::string(PaintSlotName(slot));
}

std::string ColorToText(Vec4 color) {
  return std::to_string(RoundHalfEven(double(color.r) * 255.0)) + "," +
         std::to_string(RoundHalfEven(double(color.g) * 255.0)) + "," +
         std::to_string(RoundHalfEven(double(color.b) * 255.0));
}

namespace {

// A whole number, optionally signed, with nothing else around it.
std::optional<int> ParseWhole(std::string_view piece) {
  // from_chars accepts a minus sign but not a plus, so a leading plus is dropped first.
  if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
  int value = 0;
  const char* end = piece.data() + piece.size();
  auto [ptr, ec] = std::from_chars(piece.data(), end, value);
  // Trailing characters leave ptr short of end, so "12a" fails; a number too large for int fails
  // through ec.
  if (piece.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Vec4> ColorFromText(std::string_view text) {
  int rgb[3];
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    if (start > text.size()) return std::nullopt;  // fewer than three pieces
    const std::size_t comma = text.find(',', start);
    const std::size_t stop = comma == std::string_view::npos ? text.size() : comma;
    auto value = ParseWhole(text.substr(start, stop - start));
    if (!value) return std::nullopt;
    rgb[i] = *value;
    // Without a comma, start moves past the end, so "10,20" stops at the check above on the third
    // round. "10,20," still gets there, with an empty piece that ParseWhole refuses.
    start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
  }
  return Vec4(float(rgb[0]) / 255.0f, float(rgb[1]) / 255.0f, float(rgb[2]) / 255.0f, 1.0f);
}

}  // namespace rs
