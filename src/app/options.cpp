#include "app/options.h"

#include <cstdlib>
#include <set>

namespace rs {

namespace {

const std::set<std::string> kExtraOptions = {"ad-fill", "ad-delay", "ad-length", "font"};

bool ToDouble(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end && *end == '\0';
}

}  // namespace

std::string Usage() {
  return "usage: rodasolta [options]\n"
         "  --headless            run without a window, render or sound\n"
         "  --scene NAME          MainMenu (default) or Game\n"
         "  --script FILE         drive the game from a script\n"
         "  --demo                run the built-in demo ride (in the Game scene)\n"
         "  --seconds S           how long to run\n"
         "  --frame-dt S          frame time of a headless run (default 1/60)\n"
         "  --seed N              random seed (default 1)\n"
         "  --dump FILE           write the game state as JSON at the end\n"
         "  --screenshot FILE     save the last frame as PNG (window only)\n"
         "  --stats               print frame cost and peak memory at the end\n"
         "  --data-dir DIR        where the saved game lives\n"
         "  --locale TAG          number format, e.g. pt-BR\n"
         "  --width W --height H  window size (default 1280x720)\n"
         "  --fullscreen          start full screen\n"
         "  --ad-fill F --ad-delay S --ad-length S   local ad network settings\n"
         "  --font FILE           TrueType font for the interface\n";
}

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/rodasolta";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/rodasolta";
  return "rodasolta-data";
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  Options& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    auto number = [&](double& out) -> bool {
      std::string text;
      if (!value(text)) return false;
      if (!ToDouble(text, out)) {
        r.error = a + " needs a number, not '" + text + "'";
        return false;
      }
      return true;
    };
    double d = 0;
    if (a == "--help" || a == "-h") {
      r.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--frame-dt") {
      if (!number(d)) return r;
      if (!(d > 0.0 && d <= 1.0)) {
        r.error = "--frame-dt must be above 0 and at most 1 second";
        return r;
      }
      o.frameDt = float(d);
    } else if (a == "--seconds") {
      if (!number(d)) return r;
      if (!(d >= 0.0)) {
        r.error = "--seconds must not be negative";
        return r;
      }
      o.seconds = d;
    } else if (a == "--seed") {
      if (!number(d)) return r;
      if (d < 0) {
        r.error = "--seed must not be negative";
        return r;
      }
      o.seed = uint64_t(d);
    } else if (a == "--width" || a == "--height") {
      if (!number(d)) return r;
      if (d < 64 || d > 16384) {
        r.error = a + " must be between 64 and 16384";
        return r;
      }
      (a == "--width" ? o.width : o.height) = int(d);
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return r;
    } else if (a == "--scene") {
      if (!value(o.scene)) return r;
      o.sceneSet = true;
    } else if (a == "--script") {
      if (!value(o.script)) return r;
    } else if (a == "--dump") {
      if (!value(o.dump)) return r;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return r;
    } else if (a == "--locale") {
      if (!value(o.locale)) return r;
    } else if (a.rfind("--", 0) == 0 && kExtraOptions.count(a.substr(2))) {
      if (!value(o.extra[a.substr(2)])) return r;
    } else {
      r.error = "unknown option '" + a + "'";
      return r;
    }
  }
  return r;
}

}  // namespace rs
