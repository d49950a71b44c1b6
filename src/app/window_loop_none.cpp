// Builds without a window back-end run headless only.
#include "app/window_loop.h"

namespace rs {

bool WindowAvailable(std::string& why) {
  why = "this build has no window back-end";
  return false;
}

int RunWindowed(Session&) {
  return 1;
}

}  // namespace rs
