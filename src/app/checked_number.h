#pragma once
// Numbers typed by a person (the command line, script lines): the whole text must be one
// finite number inside the range its place allows. Read once here and carried as a number
// from then on, so what was checked is exactly what is used.

#include <string>
#include <string_view>

namespace rs {

struct NumberRange {
  double lo, hi;       // inclusive
  bool whole = false;  // only whole numbers
};

enum class NumberCheck { Ok, NotANumber, OutOfRange };

// Sets `out` only when the text passes.
NumberCheck ReadNumber(std::string_view text, NumberRange range, double& out);
// "from -1 to 1", "a whole number from 0 to 999".
std::string DescribeRange(NumberRange range);

}  // namespace rs
