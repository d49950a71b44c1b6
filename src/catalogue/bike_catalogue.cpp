/*
 * Turns the JSON list of bikes into BikeEntry values, checking numbers against the limits below. A
 * load goes from the file to its text and then through ReadList, which is given ReadEntry to read
 * an entry; problems are reported as text in the catalogue's error. GameBikeCatalogue sits on top:
 * it finds the file, loads it once and falls back to a single built-in bike when that fails.
 */
#include "catalogue/bike_catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "catalogue/json_fields.h"
#include "core/log.h"
#include "platform/assets.h"

namespace rs {

namespace {

using namespace catalogue_json;

// The spellings a look's style may have. The match is exact, and a style added here must also go
// into the error text in ReadEntry.
const char* const kStyles[] = {"street", "naked", "trail", "sport", "scooter", "chopper"};

// The plausible ranges of the catalogue's values.
constexpr Limits kPrice{0, 1e8, "reais", true};
constexpr Limits kWheelRadius{0.2, 0.45, "m"};
constexpr Limits kWheelbase{1.0, 2.0, "m"};
constexpr Limits kPaint{0.0, 1.0};
constexpr Limits kGears{1, 10, "", true};
constexpr Limits kTopSpeed{1, 500, "speed units (m/s x 2.5)"};
constexpr Limits kReversingSpeed{0, 20, "m/s"};
constexpr Limits kGearRatioOrBrake{-1, 1};
constexpr Limits kDriveForce{0, 20000, "N"};
constexpr Limits kBodySpeed{0, 200, "m/s"};
constexpr Limits kSteer{0, 80, "degrees"};
constexpr Limits kLeanInput{-1, 1};
constexpr Limits kLean{-80, 80, "degrees"};
constexpr Limits kEngineBand{0, 20};
constexpr Limits kPitchOffset{-5, 10};
constexpr Limits kFriction{0, 10};
constexpr Limits kCentreOfMass{-2, 2, "m"};
constexpr Limits kWheelieMultiplier{0, 1000};
constexpr Limits kMass{20, 2000, "kg"};
constexpr Limits kWheelMassShare{0, 0.9};
constexpr Limits kSpring{0, 1e6, "N/m"};
constexpr Limits kDamper{0, 1e5, "N s/m"};
constexpr Limits kRearSpring{0, 1e6, "N m/rad"};
constexpr Limits kRearDamper{0, 1e5, "N m s/rad"};

BikeEntry ReadEntry(const Json& b) {
  BikeEntry e;
  e.name = Str(b, "name");
  if (e.name.empty()) throw FieldError("\"name\" is empty");
  e.price = int(Number(b, "price", kPrice));
  e.ad = Flag(b, "ad");
  e.link = Str(b, "link");

  const Json& look = Field(b, "look");
  e.look.style = Str(look, "style");
  if (std::find(std::begin(kStyles), std::end(kStyles), e.look.style) == std::end(kStyles))
    throw FieldError("\"style\" must be street, naked, trail, sport, scooter or chopper, not \"" +
                     e.look.style + "\"");
  e.look.wheelRadius = Number(look, "wheelRadius", kWheelRadius);
  e.look.wheelbase = Number(look, "wheelbase", kWheelbase);
  e.look.primary = Vector<3>(look, "primary", kPaint);
  e.look.secondary = Vector<3>(look, "secondary", kPaint);
  e.look.tertiary = Vector<3>(look, "tertiary", kPaint);

  const Json& t = Field(b, "tuning");
  e.tuning.gears = int(Number(t, "gears", kGears));
  e.tuning.topSpeed = Number(t, "topSpeed", kTopSpeed);
  e.tuning.reversingSpeed = Number(t, "reversingSpeed", kReversingSpeed);
  e.tuning.accelerationCurve = Curve(t, "accelerationCurve", kGearRatioOrBrake, kDriveForce);
  e.tuning.steerAngle = Curve(t, "steerAngle", kBodySpeed, kSteer);
  e.tuning.leanCurve = Curve(t, "leanCurve", kLeanInput, kLean);
  e.tuning.engineRPM = Curve(t, "engineRPM", kEngineBand, kPitchOffset);
  e.tuning.fFriction = Vector<2>(t, "fFriction", kFriction);
  e.tuning.rFriction = Vector<2>(t, "rFriction", kFriction);
  e.tuning.centerOfMassOffset = Vector<3>(t, "centerOfMassOffset", kCentreOfMass);
  e.tuning.stoppie = Flag(t, "stoppie");
  e.tuning.wheelieAngularMultiplier = Number(t, "wheelieAngularMultiplier", kWheelieMultiplier);
  e.tuning.mass = Number(t, "mass", kMass);
  // An optional field: without it the entry keeps the default shares of BikeTuning.
  if (t.contains("wheelMassShares")) {
    const Vec2 w = Vector<2>(t, "wheelMassShares", kWheelMassShare);
    // The limits look at each share alone, so the sum is checked here: 0.45 and 0.45 are each in
    // range but add up to 0.9 and are refused.
    if (w.x <= 0.0f || w.y <= 0.0f || w.x + w.y >= 0.9f)
      throw FieldError("\"wheelMassShares\" must be two positive shares adding up to under 0.9");
    e.tuning.wheelMassShares = w;
  }
  const Json& s = Field(t, "suspension");
  e.tuning.suspension.enable = Flag(s, "enable");
  e.tuning.suspension.frontSpring = Number(s, "frontSpring", kSpring);
  e.tuning.suspension.frontDamper = Number(s, "frontDamper", kDamper);
  e.tuning.suspension.rearSpring = Number(s, "rearSpring", kRearSpring);
  e.tuning.suspension.rearDamper = Number(s, "rearDamper", kRearDamper);
  return e;
}

}  // namespace

KeyedCurve PolylineCurve(const std::vector<Vec2>& points) {
  std::vector<CurveKey> keys;
  for (size_t i = 0; i < points.size(); ++i) {
    CurveKey k{points[i].x, points[i].y, 0.0f, 0.0f};
    // The first key has no segment before it and the last none after, so those outer tangents stay
    // 0.
    if (i > 0) {
      const Vec2 d = points[i] - points[i - 1];
      // Two points with the same x would divide by zero, so their slope is taken as 0.
      k.inTangent = d.x != 0.0f ? d.y / d.x : 0.0f;
    }
    if (i + 1 < points.size()) {
      const Vec2 d = points[i + 1] - points[i];
      k.outTangent = d.x != 0.0f ? d.y / d.x : 0.0f;
    }
    keys.push_back(k);
  }
  return KeyedCurve(std::move(keys));
}

BikeCatalogue ParseBikeCatalogue(std::string_view text) {
  BikeCatalogue out;
  out.bikes = ReadList<BikeEntry>(text, "bikes", "bike", ReadEntry, out.error);
  return out;
}

BikeCatalogue LoadBikeCatalogueFile(const std::string& path) {
  bool ok = false;
  const std::string text = ReadFile(path, ok);
  if (!ok) {
    BikeCatalogue out;
    out.error = "cannot read " + path;
    return out;
  }
  BikeCatalogue out = ParseBikeCatalogue(text);
  // The path goes in front so that the logged message names the file.
  if (!out.ok()) out.error = path + ": " + out.error;
  return out;
}

// These values do not pass through ReadEntry or its limits, so a change here is not range-checked.
// What is not set keeps the defaults of BikeEntry and BikeTuning.
BikeEntry DefaultBike() {
  BikeEntry e;
  e.name = "Padrão";
  BikeTuning& t = e.tuning;
  t.accelerationCurve =
      PolylineCurve({{-1, 800}, {-0.02f, 720}, {0, 2400}, {0.6f, 2000}, {1, 700}});
  t.steerAngle = PolylineCurve({{0, 35}, {5, 22}, {15, 9}, {30, 5}});
  t.leanCurve = PolylineCurve({{-1, -32}, {0, 0}, {1, 32}});
  t.engineRPM = PolylineCurve({{0, 0}, {1, 0.6f}, {2, 1.0f}});
  t.fFriction = t.rFriction = Vec2(1.2f, 1.0f);
  t.centerOfMassOffset = Vec3(0.0f, 0.1f, -0.755f);
  t.wheelieAngularMultiplier = 4.0f;
  return e;
}

const std::vector<BikeEntry>& GameBikeCatalogue() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and later edits to the file go unnoticed.
  static const std::vector<BikeEntry> bikes = [] {
    const AssetLookup file = FindAsset("catalogue.json");
    // Starts as the lookup's message, for when no path was found, and is replaced by the loader's
    // if the file fails.
    std::string error = file.error;
    if (!file.path.empty()) {
      BikeCatalogue c = LoadBikeCatalogueFile(file.path);
      if (c.ok()) return c.bikes;
      error = c.error;
    }
    Log::Error("Bike catalogue: " + error + "; using one built-in bike");
    return std::vector<BikeEntry>{DefaultBike()};
  }();
  return bikes;
}

}  // namespace rs
