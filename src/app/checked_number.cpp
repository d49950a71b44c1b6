#include "app/checked_number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rs {

namespace {

std::string Plain(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", x);
  return text;
}

}  // namespace

NumberCheck ReadNumber(std::string_view text, NumberRange range, double& out) {
  // strtod skips leading blanks and reads "inf" and "nan"; a typed number has neither.
  if (text.empty() || text.front() == ' ' || text.front() == '\t') return NumberCheck::NotANumber;
  const std::string s(text);
  char* end = nullptr;
  const double x = std::strtod(s.c_str(), &end);  // the C locale: '.' is the decimal point
  if (end != s.c_str() + s.size()) return NumberCheck::NotANumber;
  if (std::isnan(x)) return NumberCheck::NotANumber;
  if (!(x >= range.lo && x <= range.hi)) return NumberCheck::OutOfRange;
  if (range.whole && x != std::floor(x)) return NumberCheck::NotANumber;
  out = x;
  return NumberCheck::Ok;
}

std::string DescribeRange(NumberRange range) {
  return std::string(range.whole ? "a whole number " : "") + "from " + Plain(range.lo) + " to " +
         Plain(range.hi);
}

}  // namespace rs
