// The play scene's camera: the vehicle camera's views on a perspective camera, with the
// listener the game's sound is heard from.

#include "controls/bike_camera.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/rendering/components.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "world/game_scene.h"

namespace rs {

void AddCamera(Scene& scene) {
  GameObject* obj = scene.CreateGameObject("Main Camera");
  obj->transform()->SetPosition(Vec3(0.0f, 3.0f, -6.0f));
  auto* camera = obj->AddComponent<Camera>();
  camera->fieldOfView = 60.0f;
  camera->farClipPlane = 600.0f;
  camera->drawSky = true;
  obj->AddComponent<AudioListener>();
  auto* view = obj->AddComponent<BikeCamera>();
  view->currentCamera = camera;
  // The orbit keeps clear of scenery, not of the vehicles or of the rider it looks at: it
  // starts inside the car being driven.
  view->collisionLayers &=
      ~(LayerBit(kCharacterLayer) | LayerBit(kWalkerLayer) | LayerBit(kCarLayer));
  if (GameObject* area = scene.FindObject("touchArea"))
    view->touchArea = area->GetComponent<RectTransform>();
}

}  // namespace rs
