#pragma once
// A car's brake lamps: its tail lamps light up while the car brakes from forward motion or
// its handbrake is pulled, for the player's car and the traffic's alike. It only reads the
// car's state once a frame.

#include "platform/rendering/material.h"
#include "platform/scene.h"

namespace rs {

class MeshRenderer;
class VehicleController;
struct CarMaterials;

class CarBrakeLamps : public Component {
 public:
  Ref<VehicleController> car;  // found on this object when the car starts
  Ref<MeshRenderer> lamps;     // the tail lamps' own part of the body
  MaterialRef litMaterial;     // shared by every car of the model while braking

  void Start() override;
  void Update() override;
  void OnDisable() override { Show(false); }

 private:
  void Show(bool lit);
  MaterialRef unlit_;
  bool lit_ = false;
};

// Puts the brake lamps on a built car (its body holds a part named after its tail lamp
// material).
void AddCarBrakeLamps(GameObject* root, const CarMaterials& m);

}  // namespace rs
