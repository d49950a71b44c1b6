#pragma once
// The build's settings kept in assets/catalogue.json beside the vehicles, under "settings".

#include <string>
#include <string_view>

namespace rs {

struct CatalogueSettings {
  // The secure address of the video site's home page, ending with "/". A link bike whose
  // link starts with it shows the video-site button in the menu; any other link the other
  // social button.
  std::string videoSitePrefix;
};

struct CatalogueSettingsResult {
  CatalogueSettings settings;  // empty fields for whatever could not be read
  std::string error;           // empty when every setting was read
};

// Reads the "settings" object of the catalogue's text. A missing object or field, or a
// prefix that is not an https address ending with "/", gives an error naming the field.
[[nodiscard]] CatalogueSettingsResult ParseCatalogueSettings(std::string_view text);

// The game's settings, read once; an error is logged and the fields stay empty (no link
// then counts as the video site's).
const CatalogueSettings& GameCatalogueSettings();

}  // namespace rs
