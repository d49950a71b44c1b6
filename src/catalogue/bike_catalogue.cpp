#include "catalogue/bike_catalogue.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

float Number(const Json& obj, const char* name) {
  const Json& j = Field(obj, name);
  if (!j.is_number()) throw FieldError(std::string("\"") + name + "\" is not a number");
  return j.get<float>();
}

bool Flag(const Json& obj, const char* name) {
  const Json& j = Field(obj, name);
  if (!j.is_boolean()) throw FieldError(std::string("\"") + name + "\" is not true or false");
  return j.get<bool>();
}

std::string Str(const Json& obj, const char* name) {
  const Json& j = Field(obj, name);
  if (!j.is_string()) throw FieldError(std::string("\"") + name + "\" is not a text");
  return j.get<std::string>();
}

template <int N>
glm::vec<N, float> Vector(const Json& obj, const char* name) {
  const Json& j = Field(obj, name);
  if (!j.is_array() || j.size() != N)
    throw FieldError(std::string("\"") + name + "\" is not a list of " + std::to_string(N) +
                     " numbers");
  glm::vec<N, float> v(0.0f);
  for (int i = 0; i < N; ++i) {
    if (!j[i].is_number())
      throw FieldError(std::string("\"") + name + "\" is not a list of numbers");
    v[i] = j[i].get<float>();
  }
  return v;
}

KeyedCurve Curve(const Json& obj, const char* name) {
  const Json& j = Field(obj, name);
  if (!j.is_array() || j.empty())
    throw FieldError(std::string("\"") + name + "\" needs at least one [time, value] key");
  std::vector<Vec2> points;
  for (const Json& k : j) {
    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
      throw FieldError(std::string("\"") + name + "\" has a key that is not [time, value]");
    points.emplace_back(k[0].get<float>(), k[1].get<float>());
  }
  return PolylineCurve(points);
}

BikeEntry ReadEntry(const Json& b) {
  BikeEntry e;
  e.name = Str(b, "name");
  if (e.name.empty()) throw FieldError("\"name\" is empty");
  const float price = Number(b, "price");
  if (price < 0.0f) throw FieldError("\"price\" is negative");
  e.price = static_cast<int>(price);
  e.ad = Flag(b, "ad");
  e.link = Str(b, "link");

  const Json& look = Field(b, "look");
  e.look.style = Str(look, "style");
  e.look.wheelRadius = Number(look, "wheelRadius");
  e.look.wheelbase = Number(look, "wheelbase");
  if (e.look.wheelRadius < 0.2f || e.look.wheelRadius > 0.45f)
    throw FieldError("\"wheelRadius\" must lie between 0.2 and 0.45 m");
  if (e.look.wheelbase < 1.0f || e.look.wheelbase > 2.0f)
    throw FieldError("\"wheelbase\" must lie between 1 and 2 m");
  e.look.primary = Vector<3>(look, "primary");
  e.look.secondary = Vector<3>(look, "secondary");
  e.look.tertiary = Vector<3>(look, "tertiary");

  const Json& t = Field(b, "tuning");
  const float gears = Number(t, "gears");
  if (gears < 1.0f || gears != static_cast<float>(static_cast<int>(gears)))
    throw FieldError("\"gears\" must be a whole number of at least 1");
  e.tuning.gears = static_cast<int>(gears);
  e.tuning.topSpeed = Number(t, "topSpeed");
  if (!(e.tuning.topSpeed > 0.0f)) throw FieldError("\"topSpeed\" must be above 0");
  e.tuning.reversingSpeed = Number(t, "reversingSpeed");
  e.tuning.accelerationCurve = Curve(t, "accelerationCurve");
  e.tuning.steerAngle = Curve(t, "steerAngle");
  e.tuning.leanCurve = Curve(t, "leanCurve");
  e.tuning.engineRPM = Curve(t, "engineRPM");
  e.tuning.fFriction = Vector<2>(t, "fFriction");
  e.tuning.rFriction = Vector<2>(t, "rFriction");
  e.tuning.centerOfMassOffset = Vector<3>(t, "centerOfMassOffset");
  e.tuning.stoppie = Flag(t, "stoppie");
  e.tuning.wheelieAngularMultiplier = Number(t, "wheelieAngularMultiplier");
  e.tuning.mass = Number(t, "mass");
  if (!(e.tuning.mass > 0.0f)) throw FieldError("\"mass\" must be above 0");
  if (t.contains("wheelMassShares")) {
    const Vec2 w = Vector<2>(t, "wheelMassShares");
    if (w.x <= 0.0f || w.y <= 0.0f || w.x + w.y >= 0.9f)
      throw FieldError("\"wheelMassShares\" must be two positive shares adding up to under 0.9");
    e.tuning.wheelMassShares = w;
  }
  const Json& s = Field(t, "suspension");
  e.tuning.suspension.enable = Flag(s, "enable");
  e.tuning.suspension.frontSpring = Number(s, "frontSpring");
  e.tuning.suspension.frontDamper = Number(s, "frontDamper");
  e.tuning.suspension.rearSpring = Number(s, "rearSpring");
  e.tuning.suspension.rearDamper = Number(s, "rearDamper");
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
      out.error = "bike " + std::to_string(i) + ": " + e.what();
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
