// Any text as an input script: the parser either names the bad line or hands over actions
// whose numbers are all inside their ranges, sorted by time.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/script.h"
#include "fuzz_check.h"

using rs::fuzz::Check;
using rs::fuzz::Within;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rs::Script s = rs::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!s.error.empty()) {
    Check(s.actions.empty() && s.error.rfind("line ", 0) == 0);
    return 0;
  }
  double last = 0.0;
  for (const rs::ScriptAction& a : s.actions) {
    Check(Within(a.time, last, rs::kMaxScriptSeconds));
    last = a.time;
    if (a.verb == "joystick" || a.verb == "drone-joystick") {
      Check(a.numbers.size() == 2);
      for (double x : a.numbers) Check(Within(x, -1.0, 1.0));
    } else if (a.verb == "touch") {
      Check(a.numbers.size() == 3);
      Check(Within(a.numbers[0], 0, 999) && a.numbers[0] == std::floor(a.numbers[0]));
      Check(Within(a.numbers[1], 0, 16384) && Within(a.numbers[2], 0, 16384));
    } else {
      Check(a.numbers.empty());
    }
  }
  return 0;
}
