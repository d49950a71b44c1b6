// Any command line (one argument a line): what ParseOptions accepts is always in range, so
// no option can hang, overflow or divide by zero further on.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"
#include "fuzz_check.h"

using rs::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size && args.size() < 64; ++i) {
    if (data[i] == '\n')
      args.emplace_back();
    else
      args.back() += char(data[i]);
  }
  const rs::ParsedOptions p = rs::ParseOptions(args);
  if (!p.error.empty()) return 0;
  const rs::Options& o = p.options;
  Check(std::isfinite(o.frameDt) && o.frameDt >= 0.0001f && o.frameDt <= 1.0f);
  Check(!o.seconds || (std::isfinite(*o.seconds) && *o.seconds >= 0 && *o.seconds <= 1e6));
  Check(o.seed <= 4294967295u);
  Check(o.width >= 64 && o.width <= 16384 && o.height >= 64 && o.height <= 16384);
  return 0;
}
