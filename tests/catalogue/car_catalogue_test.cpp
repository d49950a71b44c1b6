/*
 * Checks the car list reader from both ends: the catalogue shipped with the game must load whole,
 * and a text with one bad value must be refused with an exact message. The first test reads a real
 * file from the folder named by RS_ASSETS, while the second builds its texts in memory by passing
 * one valid car through With to the shared ListWith helper. Both judge the same result, a list of
 * cars beside an error text. Rewording a message in the reader therefore means changing its row
 * here too.
 */
#include "catalogue/car_catalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "catalogue/catalogue_text.h"

namespace rs {
namespace {

TEST(CarCatalogue, TheShippedCatalogueHasAPickupFirstAHatchbackAndAVan) {
  const char* assets = std::getenv("RS_ASSETS");
  // getenv gives null when the variable is unset, and building a std::string from null is
  // undefined, so the test has to stop here.
  ASSERT_NE(assets, nullptr);
  const CarCatalogue c = LoadCarCatalogueFile(std::string(assets) + "/catalogue.json");
  ASSERT_TRUE(c.ok()) << c.error;
  // Fatal on purpose: the lines below index cars[0].
  ASSERT_EQ(c.cars.size(), 3u);
  // The first car is the player's from the start, and the one that tows the trailer.
  EXPECT_EQ(c.cars[0].look.style, "pickup");
  EXPECT_EQ(c.cars[0].price, 0);
  // Sets drop duplicates, so three names left from three cars prove that no two cars share one.
  std::set<std::string> names, styles;
  for (const CarEntry& e : c.cars) {
    names.insert(e.name);
    styles.insert(e.look.style);
  }
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(styles, (std::set<std::string>{"hatchback", "pickup", "van"}));
}

// A valid one-car catalogue with one field replaced by a JSON fragment.
std::string With(const std::string& field, const std::string& value) {
  // ListWith looks for the field name in quotes, a colon and one space, so keep that spacing when
  // editing this text.
  static const std::string car = R"({"name": "Teste", "price": 100, "ad": false, "link": "",
      "look": {"style": "van", "wheelRadius": 0.33, "wheelbase": 3.0, "track": 1.6,
               "primary": [1, 1, 1], "secondary": [0, 0, 0]},
      "tuning": {"mass": 1800, "maxMotorTorque": 700, "maxSteeringAngle": 30,
                 "brakeTorque": 1600, "topSpeed": 120, "reverseTopSpeed": 20,
                 "centerOfMassHeight": 0.6, "suspensionSpring": 50000,
                 "suspensionDamper": 5000, "suspensionDistance": 0.2, "grip": 1.0, "gears": 4,
                 "soundMaxSpeed": 110}})";
  return testing_catalogue::ListWith("cars", car, field, value);
}

TEST(CarCatalogue, BadEntriesAreRefusedNamingTheCarAndTheField) {
  // An empty field leaves the car untouched. This proves the base text valid, so each refusal
  // built from it below comes from the one replaced value.
  const CarCatalogue good = ParseCarCatalogue(With("", ""));
  ASSERT_TRUE(good.ok()) << good.error;
  EXPECT_FLOAT_EQ(good.cars[0].tuning.brakeTorque, 1600.0f);
  struct Case {
    std::string text;
    std::string error;
  };
  // The last row sits right on its limit: the track is 1.6, three quarters of it is 1.2, and a
  // height of 1.2 is already refused.
  const Case cases[] = {
      {"{\"cars\": [", "the catalogue is not valid JSON"},
      {"{\"bikes\": []}", "the catalogue needs a non-empty \"cars\" list"},
      {With("name", "\"\""), "car 0 \"\": \"name\" is empty"},
      {With("style", "\"bus\""),
       "car 0 \"Teste\": \"style\" must be hatchback, pickup or van, not \"bus\""},
      {With("mass", "1e30"), "car 0 \"Teste\": \"mass\" must be from 400 to 5000 kg, not 1e+30"},
      {With("gears", "2.5"),
       "car 0 \"Teste\": \"gears\" must be a whole number from 1 to 8, not 2.5"},
      {With("track", "[1.6]"), "car 0 \"Teste\": \"track\" is not a number"},
      {With("primary", "[2, 0, 0]"),
       "car 0 \"Teste\": \"primary\" (number 1) must be from 0 to 1, not 2"},
      {With("grip", "-1"), "car 0 \"Teste\": \"grip\" must be from 0.2 to 3, not -1"},
      // High enough to roll over in a turn before the tyres let go.
      {With("centerOfMassHeight", "1.2"),
       "car 0 \"Teste\": \"centerOfMassHeight\" must stay under three quarters of the track, "
       "or the car tips over in a turn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    const CarCatalogue r = ParseCarCatalogue(c.text);
    EXPECT_TRUE(r.cars.empty()) << "nothing half-read is kept";
    EXPECT_EQ(r.error, c.error);
  }
}

}  // namespace
}  // namespace rs
