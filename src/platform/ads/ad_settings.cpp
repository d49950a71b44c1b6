// Reading the ad settings (ads.json) and their command-line overrides.

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/ads.h"
#include "platform/assets.h"

namespace rs {

namespace {

// Joins messages with "; " so one string can report several bad fields at once.
void AddError(std::string& errors, const std::string& text) {
  if (!errors.empty()) errors += "; ";
  errors += text;
}

// A number typed on the command line: the whole text, finite.
bool ParseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double d = std::strtod(text.c_str(), &end);
  // Overflow such as "1e999" sets errno, "1.5x" leaves end short of the text's end, and "inf" or
  // "nan" parse but are not finite. out is written only when all three checks pass.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(d)) return false;
  out = d;
  return true;
}

constexpr double kMaxSeconds = 3600.0;  // s; longer delays or ads are typing mistakes

}  // namespace

// Syntax errors and a non-object root end the reading at once. Field errors are collected instead,
// so the result can carry good values and an error together.
AdSettingsResult ParseAdSettings(const std::string& text, const std::string& sourceName) {
  AdSettingsResult r;
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // bad syntax, or a number like 1e999
    r.error = sourceName + ": not valid JSON (" + e.what() + ")";
    return r;
  }
  if (!j.is_object()) {
    r.error = sourceName + ": expected a JSON object";
    return r;
  }
  auto unit = [&](const char* key, std::string& out) {
    auto it = j.find(key);
    // The type test precedes get, which would throw on a value that is not a string.
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty()) {
      AddError(r.error, sourceName + ": \"" + key + "\" must be a non-empty string");
      return;
    }
    out = it->get<std::string>();
  };
  unit("bannerAdUnitId", r.settings.bannerAdUnitId);
  unit("interstitialAdUnitId", r.settings.interstitialAdUnitId);
  unit("rewardedAdUnitId", r.settings.rewardedAdUnitId);

  auto number = [&](const char* key, float& out, double lo, double hi) {
    auto it = j.find(key);
    if (it == j.end()) return;  // the default stands
    // is_number must come first for the same reason: a quoted "0.5" is reported as an error
    // instead of throwing. Both bounds are allowed.
    if (!it->is_number() || it->get<double>() < lo || it->get<double>() > hi ||
        !std::isfinite(it->get<double>())) {
      std::ostringstream s;
      s << sourceName << ": \"" << key << "\" must be a number from " << lo << " to " << hi;
      AddError(r.error, s.str());
      return;
    }
    out = float(it->get<double>());
  };
  number("fillRate", r.settings.fillRate, 0.0, 1.0);
  number("loadDelay", r.settings.loadDelay, 0.0, kMaxSeconds);
  number("adLength", r.settings.adLength, 0.0, kMaxSeconds);
  return r;
}

std::string FindAdSettingsFile() {
  const AssetLookup found = FindAsset("ads.json");
  return found.path.empty() ? std::string("assets/ads.json") : found.path;
}

// The path doubles as the source name, so parse errors point at the file. An empty file opens
// normally and is then reported as invalid JSON.
AdSettingsResult LoadAdSettings(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    AdSettingsResult r;
    r.error = path + ": cannot be read";
    return r;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseAdSettings(text.str(), path);
}

// Each option is handled on its own. With fill "1.5" and delay "2", fillRate keeps its value,
// loadDelay becomes 2 and the returned text names --ad-fill; an empty return means nothing was
// rejected.
std::string ApplyAdOverrides(AdSettings& settings, const std::string& fill,
                             const std::string& delay, const std::string& length) {
  std::string errors;
  auto apply = [&](const char* option, const std::string& text, float& out, double lo, double hi) {
    // Empty means the option was not given, which is no error.
    if (text.empty()) return;
    double d = 0.0;
    // ParseNumber has already refused NaN, which would slip through both range comparisons.
    if (!ParseNumber(text, d) || d < lo || d > hi) {
      std::ostringstream s;
      s << "--" << option << " '" << text << "' must be a number from " << lo << " to " << hi;
      AddError(errors, s.str());
      return;
    }
    out = float(d);
  };
  apply("ad-fill", fill, settings.fillRate, 0.0, 1.0);
  apply("ad-delay", delay, settings.loadDelay, 0.0, kMaxSeconds);
  apply("ad-length", length, settings.adLength, 0.0, kMaxSeconds);
  return errors;
}

}  // namespace rs
