/*
 * Hangs mesh-less emitter objects under the rear tyre's pivot, then puts one RideEffects on the
 * root and hands it the tail lamp's renderer and a lit material.
 */
#include "world/prefabs/bike/bike_effects.h"

#include <memory>

#include "bike/moto_controller.h"
#include "bike/ride_effects.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "world/prefabs/bike/bike_model.h"
#include "world/prefabs/brake_lamp.h"

namespace rs {

void AddRideEffects(GameObject* root, GameObject* rearTyrePivot, const BikeMaterials& m) {
  // A null mesh makes ModelPiece skip the MeshRenderer, leaving a bare holder.
  ModelPiece(rearTyrePivot, "BrakeSmoke", nullptr, nullptr, Vec3(0.0f, 0.05f, -0.1f), kIdentity)
      ->AddComponent<ParticleSystem>(ParticleSettings::BrakeSmoke());
  ModelPiece(rearTyrePivot, "LandingDust", nullptr, nullptr, Vec3(0.0f, 0.05f, 0.2f), kIdentity)
      ->AddComponent<ParticleSystem>(ParticleSettings::LandingDust());
  ModelPiece(rearTyrePivot, "SkidMarks", nullptr, nullptr, Vec3(0.0f), kIdentity)
      ->AddComponent<SkidMarks>();

  auto* effects = root->AddComponent<RideEffects>();
  // Matched by object name, so BuildBodyModel must run first and keep "TailLight"; the last match
  // wins.
  for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true))
    if (r->gameObject()->name() == "TailLight") effects->tailLamp = r;
  if (m.tailLight) effects->brakeLitMaterial = BrakingLampMaterial(*m.tailLight);
}

}  // namespace rs
