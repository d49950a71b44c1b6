// A car as the showroom shows it: the same bodywork and wheels as the drivable car, standing
// still, with nothing that drives.

#include "platform/scene.h"
#include "world/prefabs/car/car_model.h"
#include "world/prefabs/car/car_prefab.h"

namespace rs {

GameObject* BuildShowroomCar(Scene& scene, const CarEntry& e, int index) {
  const float r = e.look.wheelRadius, x = e.look.track * 0.5f, z = e.look.wheelbase * 0.5f;
  GameObject* root = scene.CreateGameObject("ShowroomCar_" + std::to_string(index) + "_" + e.name);
  GameObject* body = scene.CreateGameObject("Body", root);
  body->transform()->SetLocalPosition(Vec3(0.0f, kCarOriginHeight, 0.0f));
  const CarMaterials mats = MakeCarMaterials(e);
  BuildCarBody(body, e, mats);
  const float y = r - kCarOriginHeight;
  const struct {
    const char* name;
    Vec3 at;
    bool left;
  } wheels[] = {{"WheelFLModel", {-x, y, z}, true},
                {"WheelFRModel", {x, y, z}, false},
                {"WheelRLModel", {-x, y, -z}, true},
                {"WheelRRModel", {x, y, -z}, false}};
  for (const auto& w : wheels)
    BuildCarWheel(body, w.name, r, w.left, mats)->transform()->SetLocalPosition(w.at);
  return root;
}

}  // namespace rs
