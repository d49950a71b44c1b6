/*
 * Checks the settings reader on small JSON texts, where a prefix must be an https address ending
 * in a slash, and then holds the game's own settings to the same two rules.
 */
#include "catalogue/catalogue_settings.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

TEST(CatalogueSettings, TheVideoSitePrefixIsASecureHomePage) {
  struct Case {
    const char* json;
    const char* prefix;  // null: refused
  } cases[] = {
      {R"({"settings": {"videoSitePrefix": "https://video.example/"}})", "https://video.example/"},
      {R"({"settings": {"videoSitePrefix": "http://video.example/"}})", nullptr},
      {R"({"settings": {"videoSitePrefix": "https://video.example"}})", nullptr},
      {R"({"settings": {"videoSitePrefix": 3}})", nullptr},
      {R"({"settings": {}})", nullptr},
      {R"({"bikes": []})", nullptr},
      {"not json", nullptr},
  };
  for (const Case& c : cases) {
    const CatalogueSettingsResult r = ParseCatalogueSettings(c.json);
    // A null prefix marks a row that must fail: it needs some error text, whatever the wording,
    // and the prefix must stay empty.
    if (c.prefix) {
      EXPECT_EQ(r.error, "") << c.json;
      EXPECT_EQ(r.settings.videoSitePrefix, c.prefix);
    } else {
      EXPECT_NE(r.error, "") << c.json;
      EXPECT_EQ(r.settings.videoSitePrefix, "") << c.json;
    }
  }
}

TEST(CatalogueSettings, TheGamesCatalogueHasItsPrefix) {
  const std::string& prefix = GameCatalogueSettings().videoSitePrefix;
  // Calling back() on an empty string is undefined, so an empty prefix ends the test here.
  ASSERT_FALSE(prefix.empty());
  // Searching backwards from position 0 can match only at the very start, so 0 means "begins
  // with".
  EXPECT_EQ(prefix.rfind("https://", 0), 0u);
  EXPECT_EQ(prefix.back(), '/');
}

}  // namespace
}  // namespace rs
