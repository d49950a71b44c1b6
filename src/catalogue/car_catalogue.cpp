/*
 * Turns the catalogue's "cars" list into checked CarEntry values. ReadList passes each element to
 * ReadCar, whose field readers throw a FieldError at the first fault; ReadList catches it and
 * drops the cars already read, so the result is either the whole list or an error with no cars.
 * The file loader puts the path in front of that error, and GameCarCatalogue logs it and falls
 * back to the built-in car, so its list has at least one entry.
 */
#include "catalogue/car_catalogue.h"

#include <algorithm>
#include <iterator>

#include "catalogue/json_fields.h"
#include "core/log.h"
#include "platform/assets.h"

namespace rs {

namespace {

using namespace catalogue_json;

const char* const kStyles[] = {"hatchback", "pickup", "van"};

// The plausible ranges of the cars' values.
constexpr Limits kPrice{0, 1e8, "reais", true};
constexpr Limits kWheelRadius{0.25, 0.5, "m"};
constexpr Limits kWheelbase{1.8, 4.0, "m"};
constexpr Limits kTrack{1.1, 2.0, "m"};
constexpr Limits kPaint{0.0, 1.0};
constexpr Limits kMass{400, 5000, "kg"};
constexpr Limits kTorque{0, 10000, "N m"};
constexpr Limits kSteer{5, 60, "degrees"};
// Shared by topSpeed, reverseTopSpeed and soundMaxSpeed, so a change of these bounds moves all
// three.
constexpr Limits kSpeed{5, 400, "km/h"};
constexpr Limits kHeight{0.2, 1.2, "m"};
constexpr Limits kSpring{5000, 300000, "N/m"};
constexpr Limits kDamper{0, 50000, "N s/m"};
constexpr Limits kTravel{0.05, 0.5, "m"};
constexpr Limits kGrip{0.2, 3.0};
// The whole flag refuses 2.5 gears, which the int cast in ReadCar would otherwise cut to 2.
constexpr Limits kGears{1, 8, "", true};

CarEntry ReadCar(const Json& c) {
  CarEntry e;
  e.name = Str(c, "name");
  if (e.name.empty()) throw FieldError("\"name\" is empty");
  e.price = int(Number(c, "price", kPrice));
  e.ad = Flag(c, "ad");
  // A car without a link still needs the field, as an empty text.
  e.link = Str(c, "link");

  const Json& look = Field(c, "look");
  e.look.style = Str(look, "style");
  if (std::find(std::begin(kStyles), std::end(kStyles), e.look.style) == std::end(kStyles))
    throw FieldError("\"style\" must be hatchback, pickup or van, not \"" + e.look.style + "\"");
  e.look.wheelRadius = Number(look, "wheelRadius", kWheelRadius);
  e.look.wheelbase = Number(look, "wheelbase", kWheelbase);
  e.look.track = Number(look, "track", kTrack);
  e.look.primary = Vector<3>(look, "primary", kPaint);
  e.look.secondary = Vector<3>(look, "secondary", kPaint);

  const Json& t = Field(c, "tuning");
  CarTuning& u = e.tuning;
  u.mass = Number(t, "mass", kMass);
  u.maxMotorTorque = Number(t, "maxMotorTorque", kTorque);
  u.maxSteeringAngle = Number(t, "maxSteeringAngle", kSteer);
  u.brakeTorque = Number(t, "brakeTorque", kTorque);
  u.topSpeed = Number(t, "topSpeed", kSpeed);
  u.reverseTopSpeed = Number(t, "reverseTopSpeed", kSpeed);
  u.centerOfMassHeight = Number(t, "centerOfMassHeight", kHeight);
  u.suspensionSpring = Number(t, "suspensionSpring", kSpring);
  u.suspensionDamper = Number(t, "suspensionDamper", kDamper);
  u.suspensionDistance = Number(t, "suspensionDistance", kTravel);
  u.grip = Number(t, "grip", kGrip);
  u.gears = int(Number(t, "gears", kGears));
  u.soundMaxSpeed = Number(t, "soundMaxSpeed", kSpeed);
  // Depends on two fields, so no single range can hold it: with a track of 1.5 m the limit is
  // 1.125 m, and a height of 1.2 m is refused though kHeight allows it.
  if (u.centerOfMassHeight >= e.look.track * 0.75f)
    throw FieldError(
        "\"centerOfMassHeight\" must stay under three quarters of the track, or "
        "the car tips over in a turn");
  return e;
}

}  // namespace

CarCatalogue ParseCarCatalogue(std::string_view text) {
  CarCatalogue out;
  out.cars = ReadList<CarEntry>(text, "cars", "car", ReadCar, out.error);
  return out;
}

CarCatalogue LoadCarCatalogueFile(const std::string& path) {
  bool ok = false;
  const std::string text = ReadFile(path, ok);
  CarCatalogue out;
  if (!ok) {
    out.error = "cannot read " + path;
    return out;
  }
  out = ParseCarCatalogue(text);
  if (!out.ok()) out.error = path + ": " + out.error;
  return out;
}

// Does not pass through ReadCar; fields not set here, the whole tuning among them, keep the
// defaults of their structs.
CarEntry DefaultCar() {
  CarEntry e;
  e.name = "Padrão";
  e.look.style = "pickup";
  e.look.wheelbase = 2.8f;
  e.look.track = 1.55f;
  return e;
}

const std::vector<CarEntry>& GameCarCatalogue() {
  // The first call runs the lambda and later calls return the same vector, so a file changed
  // meanwhile is not read again.
  static const std::vector<CarEntry> cars = [] {
    const AssetLookup file = FindAsset("catalogue.json");
    std::string error = file.error;
    if (!file.path.empty()) {
      CarCatalogue c = LoadCarCatalogueFile(file.path);
      if (c.ok()) return c.cars;
      error = c.error;
    }
    Log::Error("Car catalogue: " + error + "; using one built-in car");
    return std::vector<CarEntry>{DefaultCar()};
  }();
  return cars;
}

}  // namespace rs
