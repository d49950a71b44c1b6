#pragma once
// The bike's visual model, built from primitive meshes (see bike_model.cpp).

#include <memory>
#include <string>
#include <vector>

#include "catalogue/bike_catalogue.h"
#include "core/math.h"

namespace rs {

class GameObject;
class Material;
class Mesh;

struct BikeMaterials {
  std::shared_ptr<Material> primary, secondary, tertiary;  // the three paint slots
  std::shared_ptr<Material> tyre, seat, chrome, engine, light, tailLight, screen;
};

// The variants of the part groups, in the order the workshop lists them. A null variant is
// "none" (no windscreen).
struct BikePartGroups {
  std::vector<GameObject*> seats;
  std::vector<GameObject*> exhausts;
  std::vector<GameObject*> screens;
};

struct BikeHandles {
  GameObject* object = nullptr;         // pivot at the steering head, rest pose identity
  Vec3 rotationAxis{0.0f, 1.0f, 0.0f};  // steering axis in the model's frame
  // The fork's two lower legs, children of the handlebar: they slide on the fixed upper tubes
  // with the front wheel's travel (ForkSliders).
  std::vector<GameObject*> forkLegs;
};

BikeMaterials MakeBikeMaterials(const BikeEntry& entry);
// The frame, body, part variants and handlebar under a new child "BikeModel" of root, and the
// camera pivot "BikeRoot" above the seat.
GameObject* BuildBodyModel(GameObject* root, const BikeEntry& entry, const BikeMaterials& m,
                           BikePartGroups& groups, BikeHandles& handles);
// Where the swing arm hinges on the frame, in the model frame.
Vec3 SwingArmPivot(const BikeLook& look);
// The swing arm's two blades under `arm` (an object at the pivot), out to the rear axle at
// `axle` in the arm's frame.
void BuildSwingArmVisual(GameObject* arm, Vec3 axle, const BikeMaterials& m);
// A wheel (tyre, rim, hub, spokes) in the parent's y-z plane, centred on the parent.
GameObject* BuildWheelVisual(GameObject* parent, const std::string& name, float radius, bool knobby,
                             const BikeMaterials& m);

// A child object with a mesh (none when mesh is null) at a local pose.
GameObject* ModelPiece(GameObject* parent, const std::string& name,
                       std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material,
                       Vec3 localPosition, Quat localRotation);

}  // namespace rs
