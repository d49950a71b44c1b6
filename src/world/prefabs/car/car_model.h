#pragma once
// The car's visual model, built from primitive meshes merged per material (see car_model.cpp).
//
// Model frame: the car's own (x right, y up, z forward), origin kCarOriginHeight above the
// ground between the axles, so the ground is at y = -kCarOriginHeight.

#include <memory>
#include <string>

#include "catalogue/car_catalogue.h"
#include "core/math.h"

namespace rs {

class GameObject;
class Material;

// The town's car slots stand this high above the road; the car's origin is there too.
inline constexpr float kCarOriginHeight = 0.6f;

struct CarMaterials {
  std::shared_ptr<Material> paint, trim, glass, interior, tyre, rim, chrome, headlight, taillight;
};

// Where the model put the things the car's components need, in the model frame.
struct CarLayout {
  float length = 4.0f, width = 1.75f, height = 1.5f;  // m, the bodywork's outer box
  float sillY = 0.0f;                                 // underside of the body
  float beltY = 0.0f;                                 // top of the doors, bottom of the windows
  float roofY = 0.0f;                                 // top of the roof
  float cabFrontZ = 0.0f;                             // foot of the windscreen
  float cabRearZ = 0.0f;                              // back of the passenger space
  Vec3 driverSeat{0.0f};                              // top of the driver's cushion, middle
  Vec3 steeringWheel{0.0f};                           // hub of the steering wheel
  Vec3 hitch{0.0f};                                   // the tow ball (pickups)
  bool hasHitch = false;
};

CarMaterials MakeCarMaterials(const CarEntry& entry);
// The bodywork under a new child "CarModel" of root: body, windows, lights, bumpers, seats,
// the driver's door (a child "Door" of the model whose pivot is its front hinge) and the
// steering column with the wheel (child "SteeringWheel" of "SteeringColumn").
CarLayout BuildCarBody(GameObject* root, const CarEntry& entry, const CarMaterials& m);
// A visible road wheel (tyre and rim, the axle along x) under a new child of parent.
GameObject* BuildCarWheel(GameObject* parent, const std::string& name, float radius, bool left,
                          const CarMaterials& m);

}  // namespace rs
