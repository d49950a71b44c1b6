#pragma once
// The car list of the catalogue (assets/catalogue.json, "cars"): every car's name, price,
// how it is unlocked, its look and its tuning. The menu lists it in this order and the play
// scene builds one template per entry, so an entry's position is the car's index everywhere.

#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"

namespace rs {

struct CarLook {
  std::string style = "hatchback";   // hatchback, pickup or van
  float wheelRadius = 0.31f;         // m
  float wheelbase = 2.5f;            // m between the axles
  float track = 1.5f;                // m between the left and right wheels' centres
  Vec3 primary{0.8f, 0.1f, 0.1f};    // body paint, linear RGB 0..1
  Vec3 secondary{0.1f, 0.1f, 0.1f};  // bumpers, trim and the pickup's bed
};

struct CarTuning {
  float mass = 1200.0f;               // kg
  float maxMotorTorque = 700.0f;      // N m per front wheel at an input of 1
  float maxSteeringAngle = 30.0f;     // degrees at full lock
  float brakeTorque = 2000.0f;        // N m per wheel at a brake factor of 1
  float topSpeed = 150.0f;            // km/h forward
  float reverseTopSpeed = 25.0f;      // km/h backwards
  float centerOfMassHeight = 0.45f;   // m above the ground
  float suspensionSpring = 35000.0f;  // N/m per wheel
  float suspensionDamper = 4000.0f;   // N s/m per wheel
  float suspensionDistance = 0.2f;    // m of travel
  float grip = 1.1f;                  // tyre grip coefficient at the curves' peak
  int gears = 4;                      // virtual gears of the engine note
  float soundMaxSpeed = 120.0f;       // km/h where the note reaches its top gear
};

struct CarEntry {
  std::string name;
  int price = 0;     // reais
  bool ad = false;   // unlocked by watching an ad rather than bought
  std::string link;  // opened in the browser instead of a purchase, when set
  CarLook look;
  CarTuning tuning;
};

struct CarCatalogue {
  std::vector<CarEntry> cars;
  std::string error;  // empty when the whole list was read
  bool ok() const { return error.empty(); }
};

// Reads the catalogue's "cars" list. Any fault (bad JSON, a missing or wrong-typed field, a
// value out of its range) gives no cars and an error that names the entry and the field.
[[nodiscard]] CarCatalogue ParseCarCatalogue(std::string_view text);
[[nodiscard]] CarCatalogue LoadCarCatalogueFile(const std::string& path);

// The game's cars, read once from the game's data folder. When they cannot be read, the
// error is logged and one plain built-in pickup stands in.
const std::vector<CarEntry>& GameCarCatalogue();
CarEntry DefaultCar();

}  // namespace rs
