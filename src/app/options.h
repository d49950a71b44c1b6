#pragma once
// The command line.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rs {

struct Options {
  bool headless = false;
  bool demo = false;   // run the built-in demo script
  bool stats = false;  // print frame-cost median, p99 and peak memory at the end
  bool fullscreen = false;
  float frameDt = 1.0f / 60.0f;  // s, the fixed frame time of headless runs
  uint64_t seed = 1;
  std::optional<double> seconds;  // how long to run; default: the script's end + 1 s, or 10 s
  std::string dataDir;            // where the save lives; default $XDG_DATA_HOME/rodasolta
  std::string scene = "MainMenu";
  bool sceneSet = false;  // --scene was given
  std::string script;
  std::string dump;
  std::string screenshot;
  std::string locale;  // default: the device's
  int width = 1280, height = 720;
  // Options owned by subsystems (--ad-fill, --ad-delay, --ad-length, --font, --pictures-dir,
  // --review-error, --controls), by name without the dashes.
  std::map<std::string, std::string> extra;
};

struct ParsedOptions {
  Options options;
  bool help = false;
  std::string error;  // empty when the command line was understood
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);
std::string Usage();

}  // namespace rs
