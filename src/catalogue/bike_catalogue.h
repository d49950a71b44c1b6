#pragma once
// The bike catalogue (assets/catalogue.json): every bike's name, price, how it is unlocked,
// its look and its tuning. The menu lists it in this order and the play scene builds one
// template per entry, so an entry's position is the bike's index everywhere.

#include <string>
#include <string_view>
#include <vector>

#include "core/curve.h"
#include "core/math.h"

namespace rs {

struct BikeLook {
  std::string style = "street";      // street, naked, trail, sport, scooter or chopper
  float wheelRadius = 0.32f;         // m
  float wheelbase = 1.35f;           // m between the axles
  Vec3 primary{0.8f, 0.1f, 0.1f};    // paint of slot 0 (tank, tail), linear RGB 0..1
  Vec3 secondary{0.1f, 0.1f, 0.1f};  // paint of slot 1 (frame, fork)
  Vec3 tertiary{0.7f, 0.7f, 0.7f};   // paint of slot 2 (rims, engine covers)
};

struct BikeSuspensionTuning {
  bool enable = true;
  float frontSpring = 9000.0f;  // N/m
  float frontDamper = 700.0f;   // N s/m
  float rearSpring = 18000.0f;  // N m/rad
  float rearDamper = 750.0f;    // N m s/rad
};

struct BikeTuning {
  int gears = 5;                 // >= 1
  float topSpeed = 100.0f;       // speed units (m/s x 2.5), > 0
  float reversingSpeed = 3.0f;   // m/s
  KeyedCurve accelerationCurve;  // N by gear ratio (0..1) and by brake input (-1..0)
  KeyedCurve steerAngle;         // degrees of front wheel at full input by body speed (m/s)
  KeyedCurve leanCurve;          // roll degrees by lean input
  KeyedCurve engineRPM;          // engine pitch offset by gearRatio + 0.2 x gear
  Vec2 fFriction{1.0f, 1.0f};    // static, dynamic
  Vec2 rFriction{1.0f, 1.0f};
  Vec3 centerOfMassOffset{0.0f};  // m, body-local
  bool stoppie = false;           // the front-brake stoppie (the controller's RL)
  float wheelieAngularMultiplier = 90.0f;
  float mass = 130.0f;  // kg, the whole bike
  // Shares of the mass in the front and rear physics wheels. A heavy rear wheel holds the
  // tail in turns; a light one lets the front brake tip the bike onto its nose. Optional.
  Vec2 wheelMassShares{0.06f, 0.27f};
  BikeSuspensionTuning suspension;
};

struct BikeEntry {
  std::string name;
  int price = 0;     // reais
  bool ad = false;   // unlocked by watching an ad rather than bought
  std::string link;  // opened in the browser instead of a purchase, when set
  BikeLook look;
  BikeTuning tuning;
};

struct BikeCatalogue {
  std::vector<BikeEntry> bikes;
  std::string error;  // empty when the whole text was read
  bool ok() const { return error.empty(); }
};

// Reads the catalogue's text. Any fault (bad JSON, a missing or wrong-typed field, fewer
// than one gear, a curve without keys) gives no bikes and an error that names the entry and
// the field.
[[nodiscard]] BikeCatalogue ParseBikeCatalogue(std::string_view text);
[[nodiscard]] BikeCatalogue LoadBikeCatalogueFile(const std::string& path);

// The game's catalogue, read once from the game's data folder (platform/assets.h). When it
// cannot be found or read, the error (with where it was looked for) is logged and one plain
// built-in bike stands in, so the town is still playable.
const std::vector<BikeEntry>& GameBikeCatalogue();
// The built-in stand-in.
BikeEntry DefaultBike();

// A curve through (t, v) points joined by straight lines.
KeyedCurve PolylineCurve(const std::vector<Vec2>& points);

}  // namespace rs
