#pragma once
// Reading the catalogue's JSON fields with their checks, shared by the bike and car lists:
// a missing field, a wrong type or a value outside its plausible range throws a FieldError
// that names the field, caught once per entry by the list's reader.

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalogue/bike_catalogue.h"
#include "core/curve.h"
#include "core/math.h"

namespace rs::catalogue_json {

using Json = nlohmann::json;

// Reading one entry; a fault throws with the field's name, caught once per catalogue.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline const Json& Field(const Json& obj, const char* name) {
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

inline std::string Plain(double x) {
  std::ostringstream s;
  s << x;
  return s.str();
}

inline std::string Describe(const Limits& l) {
  return std::string(l.whole ? "a whole number " : "") + "from " + Plain(l.lo) + " to " +
         Plain(l.hi) + (*l.unit ? std::string(" ") + l.unit : std::string());
}

// The number at j, read as a double (a float conversion of 1e300 is undefined) and checked.
inline double Checked(const Json& j, const std::string& what, const Limits& l) {
  if (!j.is_number()) throw FieldError(what + " is not a number");
  const double v = j.get<double>();
  if (!(v >= l.lo && v <= l.hi) || (l.whole && v != std::floor(v)))
    throw FieldError(what + " must be " + Describe(l) + ", not " + Plain(v));
  return v;
}

inline std::string Quoted(const char* name) {
  return std::string("\"") + name + "\"";
}

inline float Number(const Json& obj, const char* name, const Limits& l) {
  return float(Checked(Field(obj, name), Quoted(name), l));
}

inline bool Flag(const Json& obj, const char* name) {
  const Json& j = Field(obj, name);
  if (!j.is_boolean()) throw FieldError(Quoted(name) + " is not true or false");
  return j.get<bool>();
}

inline std::string Str(const Json& obj, const char* name) {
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
inline KeyedCurve Curve(const Json& obj, const char* name, const Limits& times,
                        const Limits& values) {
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

// The whole of a file's text; ok says whether it could be opened.
inline std::string ReadFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = bool(in);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Reads a document's non-empty list `key` entry by entry with read(entry) -> T. A fault in
// any entry gives no entries and an error naming the entry ("<noun> 3 \"Name\": ...").
template <class T, class Read>
std::vector<T> ReadList(std::string_view text, const char* key, const char* noun, Read read,
                        std::string& error) {
  std::vector<T> out;
  const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    error = "the catalogue is not valid JSON";
    return out;
  }
  if (!doc.is_object() || !doc.contains(key) || !doc[key].is_array() || doc[key].empty()) {
    error = std::string("the catalogue needs a non-empty \"") + key + "\" list";
    return out;
  }
  const Json& list = doc[key];
  for (size_t i = 0; i < list.size(); ++i) {
    try {
      out.push_back(read(list[i]));
    } catch (const FieldError& e) {
      out.clear();
      const Json& b = list[i];
      const bool named = b.is_object() && b.contains("name") && b["name"].is_string();
      error = std::string(noun) + " " + std::to_string(i) +
              (named ? " \"" + b["name"].get<std::string>() + "\"" : std::string()) + ": " +
              e.what();
      return out;
    }
  }
  return out;
}

}  // namespace rs::catalogue_json
