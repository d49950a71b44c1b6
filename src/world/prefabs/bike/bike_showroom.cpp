// A bike as the showroom shows it: the same model, wheels and paint slots as the rideable
// bike, standing still on its wheels, with nothing that rides.

#include "customisation/moto_customs_ref.h"
#include "platform/scene.h"
#include "world/prefabs/bike/bike_model.h"
#include "world/prefabs/bike/bike_prefab.h"

namespace rs {

GameObject* BuildShowroomBike(Scene& scene, const BikeEntry& e, int index) {
  const float r = e.look.wheelRadius;
  const float L = e.look.wheelbase;
  GameObject* root = scene.CreateGameObject("Showroom_" + std::to_string(index) + "_" + e.name);
  // The model hangs from the axles' height, as on the rideable bike.
  GameObject* body = scene.CreateGameObject("Body", root);
  body->transform()->SetLocalPosition(Vec3(0.0f, r, 0.0f));
  const BikeMaterials mats = MakeBikeMaterials(e);
  BikePartGroups groups;
  BikeHandles handles;
  BuildBodyModel(body, e, mats, groups, handles);
  const bool knobby = e.look.style == "trail";
  GameObject* front =
      ModelPiece(body, "FrontVisualWheel", nullptr, nullptr, Vec3(0.0f, 0.0f, L * 0.5f), kIdentity);
  BuildWheelVisual(front, "FrontRim", r, knobby, mats);
  GameObject* rear =
      ModelPiece(body, "RearVisualWheel", nullptr, nullptr, Vec3(0.0f, 0.0f, -L * 0.5f), kIdentity);
  BuildWheelVisual(rear, "RearRim", r, knobby, mats);
  AddBikeCustomisation(root, e, index, groups);
  return root;
}

}  // namespace rs
