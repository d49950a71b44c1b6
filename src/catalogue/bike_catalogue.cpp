#include "catalogue/bike_catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "platform/assets.h"

namespace rs {

namespace {

using Json = nlohmann::json;

// Reading one entry; a fault throws with the field's name, caught once per catalogue.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const Json& Field(const Json& obj, const char* name) {
  if (!obj.is_object() || !obj.contains(name))
    throw FieldError(std::string("missing \"") + name + "\"");
  return obj.at(name);
}

// A plausible range for a value: anything outside is a typing mistake or worse (a centre of
// mass 9e18 m away rides as a bike of NaNs), and is refused with the range named.
struct Limits {
  double lo, hi;
  const char* unit = "";
  bool whole = false;
};

std::string Plain(double x) {
  std::ostringstream s;
  s << x;
  return s.str();
}

std::string Describe(const Limits& l) {
  return std::string(l.whole ? "a whole number " : "") + "from " + Plain(l.lo) + " to " +
         Plain(l.hi) + (*l.unit ? std::string(" ") + l.unit : std::string());
}

// The number at j, read as a double (a float conversion of 1e300 is undefined) and checked.
double Checked(const Json& j, const std::string& what, const Limits& l) {
  if (!j.is_number()) throw FieldError(what + " is not a number");
  const double v = j.get<double>();
  if (!(v >= l.lo && v <= l.hi) || (l.whole && v != std::floor(v)))
    throw FieldError(what + " must be " + Describe(l) + ", not " + Plain(v));
  return v;
}

std::string Quoted(const char* name) {
  return std::string("\"") + name + "\"";
}

float Number(const Json& obj, const char* name, const Limits& l) {
  return float(Checked(Field(obj, name), Quoted(name), l));
}

bool Flag(const Json& obj, const char* name) {
  const Json& j = Field(obj, name);
  if (!j.is_boolean()) throw FieldError(Quoted(name) + " is not true or false");
  return j.get<bool>();
}

std::string Str(const Json& obj, const char* name) {
  const Json& j = Field(obj, name);
  if (!j.is_string()) throw FieldError(Quoted(name) + " is not a text");
  return j.get<std::string>();
}

template <int N>
glm::vec<N, float> Vector(const Json& obj, const char* name, const Limits& l) {
  const Json& j = Field(obj, name);
  if (!j.is_array() || j.size() != N)
    throw FieldError(Quoted(name) + " is not a list of " + std::to_string(N) + " numbers");
  glm::vec<N, float> v(0.0f);
  for (int i = 0; i < N; ++i) {
    if (!j[i].is_number()) throw FieldError(Quoted(name) + " is not a list of numbers");
    v[i] = float(Checked(j[i], Quoted(name) + " (number " + std::to_string(i + 1) + ")", l));
  }
  return v;
}

// [time, value] keys in order of time, each part within its limits.
KeyedCurve Curve(const Json& obj, const char* name, const Limits& times, const Limits& values) {
  const Json& j = Field(obj, name);
  if (!j.is_array() || j.empty())
    throw FieldError(Quoted(name) + " needs at least one [time, value] key");
  std::vector<Vec2> points;
  for (const Json& k : j) {
    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
      throw FieldError(Quoted(name) + " has a key that is not [time, value]");
    const std::string key = Quoted(name) + " key " + std::to_string(points.size() + 1);
    const float t = float(Checked(k[0], key + " time", times));
    const float v = float(Checked(k[1], key + " value", values));
    if (!points.empty() && !(t > points.back().x))
      throw FieldError(key + " comes at or before the key ahead of it; keys go in order of time");
    points.emplace_back(t, v);
  }
  return PolylineCurve(points);
}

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
  if (t.contains("wheelMassShares")) {
    const Vec2 w = Vector<2>(t, "wheelMassShares", kWheelMassShare);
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

std::string ReadFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = bool(in);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

KeyedCurve PolylineCurve(const std::vector<Vec2>& points) {
  std::vector<CurveKey> keys;
  for (size_t i = 0; i < points.size(); ++i) {
    CurveKey k{points[i].x, points[i].y, 0.0f, 0.0f};
    if (i > 0) {
      const Vec2 d = points[i] - points[i - 1];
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
  const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    out.error = "the catalogue is not valid JSON";
    return out;
  }
  if (!doc.is_object() || !doc.contains("bikes") || !doc["bikes"].is_array() ||
      doc["bikes"].empty()) {
    out.error = "the catalogue needs a non-empty \"bikes\" list";
    return out;
  }
  const Json& bikes = doc["bikes"];
  for (size_t i = 0; i < bikes.size(); ++i) {
    try {
      out.bikes.push_back(ReadEntry(bikes[i]));
    } catch (const FieldError& e) {
      out.bikes.clear();
      const Json& b = bikes[i];
      const bool named = b.is_object() && b.contains("name") && b["name"].is_string();
      out.error = "bike " + std::to_string(i) +
                  (named ? " \"" + b["name"].get<std::string>() + "\"" : std::string()) + ": " +
                  e.what();
      return out;
    }
  }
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
  if (!out.ok()) out.error = path + ": " + out.error;
  return out;
}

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
  static const std::vector<BikeEntry> bikes = [] {
    const AssetLookup file = FindAsset("catalogue.json");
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
