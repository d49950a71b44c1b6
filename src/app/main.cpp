// rodasolta: the game. See Usage() in app/options.cpp for the command line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/quit_signals.h"
#include "app/session.h"
#include "app/window_loop.h"  // WindowAvailable
#include "platform/system.h"

int main(int argc, char** argv) {
  using namespace rs;
  SystemServices::TuneAllocator();
  std::vector<std::string> args(argv + 1, argv + argc);
  ParsedOptions parsed = ParseOptions(args);
  if (parsed.help) {
    std::fputs(Usage().c_str(), stdout);
    return 0;
  }
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "rodasolta: %s\n%s", parsed.error.c_str(), Usage().c_str());
    return 2;
  }
  Options options = parsed.options;
  if (!options.headless) {
    std::string why;
    if (!WindowAvailable(why)) {
      std::printf("rodasolta: no display (%s); running the demo ride headless instead\n",
                  why.c_str());
      options.headless = true;
      if (options.script.empty()) options.demo = true;
    }
  }
  if (options.headless) setenv("ALSOFT_DRIVERS", "null", 0);

  // SIGTERM, SIGINT and SIGHUP end the run as quitting does: saved, exit code 0.
  InstallQuitSignals();
  Session session(options);
  return RunSession(session);
}
