/*
 * Reads the catalogue's "settings" object and keeps it for the whole run. The parser returns at
 * the first fault with an error and empty settings; the game-wide accessor runs it once on the
 * found file, logs such an error and keeps the empty settings.
 */
#include "catalogue/catalogue_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/log.h"
#include "platform/assets.h"

namespace rs {

CatalogueSettingsResult ParseCatalogueSettings(std::string_view text) {
  CatalogueSettingsResult r;
  // The last argument turns exceptions off, so bad text comes back as a discarded value.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    r.error = "the catalogue is not valid JSON";
    return r;
  }
  if (!doc.is_object() || !doc.contains("settings") || !doc["settings"].is_object()) {
    r.error = "the catalogue has no \"settings\" object";
    return r;
  }
  const nlohmann::json& s = doc["settings"];
  if (!s.contains("videoSitePrefix") || !s["videoSitePrefix"].is_string()) {
    r.error = "settings.videoSitePrefix is missing or not a string";
    return r;
  }
  const std::string prefix = s["videoSitePrefix"];
  // The bare scheme is 8 characters and already ends with "/", so the length test asks for 10 or
  // more: at least one character between the scheme and the closing slash.
  if (prefix.rfind("https://", 0) != 0 || prefix.size() <= 9 || prefix.back() != '/') {
    r.error = "settings.videoSitePrefix must be an https:// address ending with \"/\", not '" +
              prefix + "'";
    return r;
  }
  r.settings.videoSitePrefix = prefix;
  return r;
}

const CatalogueSettings& GameCatalogueSettings() {
  static const CatalogueSettings settings = [] {
    const AssetLookup file = FindAsset("catalogue.json");
    std::string error = file.error;
    if (!file.path.empty()) {
      std::ifstream in(file.path, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      CatalogueSettingsResult r = ParseCatalogueSettings(text.str());
      if (r.error.empty()) return r.settings;
      error = file.path + ": " + r.error;
    }
    Log::Error("Catalogue settings: " + error);
    return CatalogueSettings{};
  }();
  return settings;
}

}  // namespace rs
