#include "catalogue/bike_catalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace rs {
namespace {

TEST(BikeCatalogue, TheShippedCatalogueHasSixDistinctBikesOneWithTheStoppie) {
  const char* assets = std::getenv("RS_ASSETS");
  ASSERT_NE(assets, nullptr);
  const BikeCatalogue c = LoadBikeCatalogueFile(std::string(assets) + "/catalogue.json");
  ASSERT_TRUE(c.ok()) << c.error;
  ASSERT_GE(c.bikes.size(), 6u);
  std::set<std::string> names, styles, feels;
  int stoppies = 0;
  for (const BikeEntry& b : c.bikes) {
    names.insert(b.name);
    styles.insert(b.look.style);
    feels.insert(std::to_string(b.tuning.gears) + "/" + std::to_string(b.tuning.topSpeed) + "/" +
                 std::to_string(b.tuning.accelerationCurve.Evaluate(0.0f)));
    stoppies += b.tuning.stoppie ? 1 : 0;
    // Drive at the bottom of a band, some brake force at full brake.
    EXPECT_GT(b.tuning.accelerationCurve.Evaluate(0.0f), 0.0f) << b.name;
    EXPECT_GT(b.tuning.accelerationCurve.Evaluate(-1.0f), 0.0f) << b.name;
  }
  EXPECT_EQ(names.size(), c.bikes.size()) << "names are unique";
  EXPECT_EQ(styles.size(), c.bikes.size()) << "every bike has its own look";
  EXPECT_EQ(feels.size(), c.bikes.size()) << "and its own feel";
  EXPECT_GE(stoppies, 1);
}

// A valid one-bike catalogue with one field replaced by a JSON fragment.
std::string With(const std::string& field, const std::string& value) {
  std::string bike = R"({"name": "Teste", "price": 100, "ad": false, "link": "",
    "look": {"style": "street", "wheelRadius": 0.3, "wheelbase": 1.3,
             "primary": [1, 0, 0], "secondary": [0, 0, 0], "tertiary": [1, 1, 1]},
    "tuning": {"gears": 5, "topSpeed": 100, "reversingSpeed": 3,
               "accelerationCurve": [[0, 1000], [1, 500]], "steerAngle": [[0, 30]],
               "leanCurve": [[-1, -30], [1, 30]], "engineRPM": [[0, 0]],
               "fFriction": [1, 1], "rFriction": [1, 1], "centerOfMassOffset": [0, 0, -0.9],
               "stoppie": false, "wheelieAngularMultiplier": 4, "mass": 130,
               "suspension": {"enable": true, "frontSpring": 1, "frontDamper": 1,
                              "rearSpring": 0, "rearDamper": 0}}})";
  if (!field.empty()) {
    const std::string key = "\"" + field + "\": ";
    const size_t at = bike.find(key);
    EXPECT_NE(at, std::string::npos) << field;
    size_t end = at + key.size();
    int depth = 0;
    for (; end < bike.size(); ++end) {
      const char ch = bike[end];
      if (ch == '[' || ch == '{') ++depth;
      if (ch == ']' || ch == '}') {
        if (depth == 0) break;
        --depth;
      }
      if (ch == ',' && depth == 0) break;
    }
    bike.replace(at + key.size(), end - at - key.size(), value);
  }
  return "{\"bikes\": [" + bike + "]}";
}

TEST(BikeCatalogue, BadEntriesAreRejectedWithTheFieldNamed) {
  ASSERT_TRUE(ParseBikeCatalogue(With("", "")).ok()) << ParseBikeCatalogue(With("", "")).error;
  struct Case {
    std::string text;
    std::string mentions;
  };
  const Case cases[] = {
      {"{\"bikes\": [", "JSON"},
      {"{\"bikes\": []}", "bikes"},
      {"[1, 2]", "bikes"},
      {With("gears", "0"), "gears"},
      {With("gears", "2.5"), "gears"},
      {With("topSpeed", "0"), "topSpeed"},
      {With("accelerationCurve", "[]"), "accelerationCurve"},
      {With("steerAngle", "[[0]]"), "steerAngle"},
      {With("fFriction", "[1, 1, 1]"), "fFriction"},
      {With("stoppie", "1"), "stoppie"},
      {With("name", "\"\""), "name"},
      {With("price", "-5"), "price"},
      {With("wheelRadius", "3"), "wheelRadius"},
      {With("suspension", "{}"), "enable"},
  };
  for (const Case& c : cases) {
    const BikeCatalogue r = ParseBikeCatalogue(c.text);
    EXPECT_FALSE(r.ok()) << c.text;
    EXPECT_TRUE(r.bikes.empty()) << "nothing half-read is kept";
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
  }
}

TEST(BikeCatalogue, CurvesRunStraightBetweenTheirPoints) {
  const KeyedCurve c = PolylineCurve({{-1, 800}, {0, 2400}, {1, 700}});
  EXPECT_NEAR(c.Evaluate(-0.5f), 1600.0f, 0.5f);
  EXPECT_NEAR(c.Evaluate(0.25f), 1975.0f, 0.5f);
  EXPECT_NEAR(c.Evaluate(5.0f), 700.0f, 0.5f) << "held at the last key";
}

}  // namespace
}  // namespace rs
