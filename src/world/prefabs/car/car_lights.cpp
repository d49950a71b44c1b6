/*
 * Swaps the tail lamps' shared material when the braking state changes; frames without a change
 * return early.
 */
#include "world/prefabs/car/car_lights.h"

#include <memory>

#include "character/vehicle_controller.h"
#include "platform/rendering.h"
#include "world/prefabs/brake_lamp.h"
#include "world/prefabs/car/car_model.h"

namespace rs {

void CarBrakeLamps::Start() {
  car = GetComponent<VehicleController>();
  if (lamps) unlit_ = lamps->sharedMaterial();
}

void CarBrakeLamps::Update() {
  if (!car) return;
  Show(car->reducing || car->inputs.handbrakeInput > 0.0f);
}

void CarBrakeLamps::Show(bool lit) {
  // lit_ changes only when the swap goes ahead, so it keeps matching what was last set here.
  if (lit == lit_ || !lamps || !litMaterial || !unlit_) return;
  lit_ = lit;
  lamps->SetSharedMaterial(lit ? litMaterial : unlit_);
}

void AddCarBrakeLamps(GameObject* root, const CarMaterials& m) {
  if (!m.taillight) return;
  auto* lamps = root->AddComponent<CarBrakeLamps>();
  // Matches the name the body builder gave the lamp part; the last match wins.
  for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true))
    if (r->gameObject()->name() == m.taillight->name) lamps->lamps = r;
  lamps->litMaterial = BrakingLampMaterial(*m.taillight);
}

}  // namespace rs
