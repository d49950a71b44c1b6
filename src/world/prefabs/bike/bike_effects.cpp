#include "world/prefabs/bike/bike_effects.h"

#include <memory>

#include "bike/moto_controller.h"
#include "bike/ride_effects.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "world/prefabs/bike/bike_model.h"

namespace rs {

void AddRideEffects(GameObject* root, GameObject* rearTyrePivot, const BikeMaterials& m) {
  ModelPiece(rearTyrePivot, "BrakeSmoke", nullptr, nullptr, Vec3(0.0f, 0.05f, -0.1f), kIdentity)
      ->AddComponent<ParticleSystem>(ParticleSettings::BrakeSmoke());
  ModelPiece(rearTyrePivot, "LandingDust", nullptr, nullptr, Vec3(0.0f, 0.05f, 0.2f), kIdentity)
      ->AddComponent<ParticleSystem>(ParticleSettings::LandingDust());
  ModelPiece(rearTyrePivot, "SkidMarks", nullptr, nullptr, Vec3(0.0f), kIdentity)
      ->AddComponent<SkidMarks>();

  auto* effects = root->AddComponent<RideEffects>();
  for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true))
    if (r->gameObject()->name() == "TailLight") effects->tailLamp = r;
  if (m.tailLight) {
    // Every bike of this model brakes with the same lit lamp, so braking bikes still share
    // one material (and one draw) between them.
    auto lit = std::make_shared<Material>(*m.tailLight);
    lit->name += "Braking";
    lit->color = Vec4(1.0f, 0.12f, 0.08f, 1.0f);
    lit->emission = Vec4(3.0f, 0.25f, 0.15f, 0.0f);
    effects->brakeLitMaterial = lit;
  }
}

}  // namespace rs
