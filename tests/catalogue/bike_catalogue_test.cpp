/*
 * Tests the bike catalogue from both ends: the shipped file must load with varied, rideable bikes,
 * and faulty text must be refused with a message that says where the fault lies. The refusal tests
 * start from one valid bike and replace a single field, so the error can come only from that
 * field. A refused catalogue must hold an error and no bikes. The last test checks the curves that
 * are built from lists of points.
 */
#include "catalogue/bike_catalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "catalogue/catalogue_text.h"

namespace rs {
namespace {

TEST(BikeCatalogue, TheShippedCatalogueHasSixDistinctBikesOneWithTheStoppie) {
  const char* assets = std::getenv("RS_ASSETS");
  // Stops the test here when the variable is unset, because building a std::string from a null
  // pointer is undefined.
  ASSERT_NE(assets, nullptr);
  const BikeCatalogue c = LoadBikeCatalogueFile(std::string(assets) + "/catalogue.json");
  ASSERT_TRUE(c.ok()) << c.error;
  ASSERT_GE(c.bikes.size(), 6u);
  // Sets drop duplicates, so a set as large as the bike list means no two bikes share that value.
  std::set<std::string> names, styles, feels;
  int stoppies = 0;
  for (const BikeEntry& b : c.bikes) {
    names.insert(b.name);
    styles.insert(b.look.style);
    // A bike's feel is reduced to gears, top speed and drive at the bottom of a band, joined as
    // text. Two bikes that differ only in other tuning, such as mass or springs, count as the same
    // feel and fail the test.
    feels.insert(std::to_string(b.tuning.gears) + "/" + std::to_string(b.tuning.topSpeed) + "/" +
                 std::to_string(b.tuning.accelerationCurve.Evaluate(0.0f)));
    stoppies += b.tuning.stoppie ? 1 : 0;
    // Drive at the bottom of a band, some brake force at full brake.
    EXPECT_GT(b.tuning.accelerationCurve.Evaluate(0.0f), 0.0f) << b.name;
    // The negative side of the same curve holds the brake force, so a curve that falls to zero at
    // -1 would leave the bike without brakes at full pedal.
    EXPECT_GT(b.tuning.accelerationCurve.Evaluate(-1.0f), 0.0f) << b.name;
  }
  EXPECT_EQ(names.size(), c.bikes.size()) << "names are unique";
  EXPECT_EQ(styles.size(), c.bikes.size()) << "every bike has its own look";
  EXPECT_EQ(feels.size(), c.bikes.size()) << "and its own feel";
  EXPECT_GE(stoppies, 1);
}

// A valid one-bike catalogue with one field replaced by a JSON fragment.
std::string With(const std::string& field, const std::string& value) {
  // The values sit inside the accepted ranges, and must stay there if a range is narrowed, or the
  // tests that use this bike as their base will fail.
  static const std::string bike = R"({"name": "Teste", "price": 100, "ad": false, "link": "",
      "look": {"style": "street", "wheelRadius": 0.3, "wheelbase": 1.3,
               "primary": [1, 0, 0], "secondary": [0, 0, 0], "tertiary": [1, 1, 1]},
      "tuning": {"gears": 5, "topSpeed": 100, "reversingSpeed": 3,
                 "accelerationCurve": [[0, 1000], [1, 500]], "steerAngle": [[0, 30]],
                 "leanCurve": [[-1, -30], [1, 30]], "engineRPM": [[0, 0]],
                 "fFriction": [1, 1], "rFriction": [1, 1], "centerOfMassOffset": [0, 0, -0.9],
                 "stoppie": false, "wheelieAngularMultiplier": 4, "mass": 130,
                 "suspension": {"enable": true, "frontSpring": 1, "frontDamper": 1,
                                "rearSpring": 0, "rearDamper": 0}}})";
  return testing_catalogue::ListWith("bikes", bike, field, value);
}

TEST(BikeCatalogue, BadEntriesAreRejectedWithTheFieldNamed) {
  // The unaltered bike must parse first; otherwise the rejections below could come from a fault in
  // the base text and prove nothing about the replaced field.
  ASSERT_TRUE(ParseBikeCatalogue(With("", "")).ok()) << ParseBikeCatalogue(With("", "")).error;
  struct Case {
    std::string text;
    std::string mentions;
  };
  // The first three rows are whole texts: one cut short, one with an empty list and one with an
  // array at the top. In the last row an empty suspension block is reported by a field missing
  // inside it, \"enable\", not by the block's own name.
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

// Values no bike could have are refused, naming the bike and the field, before they reach
// the physics (a centre of mass 9.2e18 m away once gave a bike of NaNs).
TEST(BikeCatalogue, ImplausibleTuningIsRefusedNamingTheBikeAndTheField) {
  struct Case {
    const char* field;
    const char* value;
    const char* error;  // what follows 'bike 0 "Teste": '
  };
  // Messages count bikes from 0 but list numbers and curve keys from 1, so -9.2e18 in third place
  // is \"number 3\" of \"bike 0\". Two steerAngle keys at time 0 are refused as well, since key
  // times must strictly increase.
  const Case cases[] = {
      {"centerOfMassOffset", "[0, 0, -9.2e18]",
       "\"centerOfMassOffset\" (number 3) must be from -2 to 2 m, not -9.2e+18"},
      {"mass", "1e30", "\"mass\" must be from 20 to 2000 kg, not 1e+30"},
      {"mass", "5", "\"mass\" must be from 20 to 2000 kg, not 5"},
      {"topSpeed", "1e9", "\"topSpeed\" must be from 1 to 500 speed units (m/s x 2.5), not 1e+09"},
      {"gears", "1000", "\"gears\" must be a whole number from 1 to 10, not 1000"},
      {"price", "1e20", "\"price\" must be a whole number from 0 to 1e+08 reais, not 1e+20"},
      {"reversingSpeed", "-1", "\"reversingSpeed\" must be from 0 to 20 m/s, not -1"},
      {"fFriction", "[1, -1]", "\"fFriction\" (number 2) must be from 0 to 10, not -1"},
      {"frontSpring", "1e12", "\"frontSpring\" must be from 0 to 1e+06 N/m, not 1e+12"},
      {"wheelieAngularMultiplier", "-4",
       "\"wheelieAngularMultiplier\" must be from 0 to 1000, not -4"},
      {"primary", "[2, 0, 0]", "\"primary\" (number 1) must be from 0 to 1, not 2"},
      {"accelerationCurve", "[[0, 1e9]]",
       "\"accelerationCurve\" key 1 value must be from 0 to 20000 N, not 1e+09"},
      {"leanCurve", "[[-5, 0]]", "\"leanCurve\" key 1 time must be from -1 to 1, not -5"},
      {"steerAngle", "[[0, 30], [0, 20]]",
       "\"steerAngle\" key 2 comes at or before the key ahead of it; keys go in order of time"},
      {"style", "\"hover\"",
       "\"style\" must be street, naked, trail, sport, scooter or chopper, not \"hover\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.value);
    const BikeCatalogue r = ParseBikeCatalogue(With(c.field, c.value));
    EXPECT_TRUE(r.bikes.empty());
    // The whole message is compared, so a change to a range, a unit or the wording has to be made
    // here too.
    EXPECT_EQ(r.error, std::string("bike 0 \"Teste\": ") + c.error);
  }
}

TEST(BikeCatalogue, CurvesRunStraightBetweenTheirPoints) {
  const KeyedCurve c = PolylineCurve({{-1, 800}, {0, 2400}, {1, 700}});
  // Halfway from 800 to 2400 is 1600, and a quarter of the way from 2400 down to 700 is 2400 - 425
  // = 1975. A curve that eased in or out of its keys would miss the second value.
  EXPECT_NEAR(c.Evaluate(-0.5f), 1600.0f, 0.5f);
  EXPECT_NEAR(c.Evaluate(0.25f), 1975.0f, 0.5f);
  EXPECT_NEAR(c.Evaluate(5.0f), 700.0f, 0.5f) << "held at the last key";
}

}  // namespace
}  // namespace rs
