#pragma once
// The car's engine sound: the starter and the running loop. A virtual gear follows the speed
// so the note climbs within each gear and drops at each change; the throttle button raises
// the volume. It also supplies the engine's start and stop routines, which the car runs and
// whose ends switch the car's engineIsOn.
//
// Timing: Update is the frame step (scaled frame time); the routines wait scaled seconds and
// single frames and resume after the frame steps, so the stop's glide is what is heard.

#include "core/routine.h"
#include "platform/scene.h"

namespace rs {

class AudioSource;
class VehicleController;

class CarSound : public Component {
 public:
  CarSound() = default;
  CarSound(const CarSound&) = default;

  Ref<AudioSource> engineAS;       ///< the running loop
  Ref<AudioSource> startEngineAS;  ///< the starter; its clip's length times the routines
  Ref<VehicleController> carController;
  float EngineFlow = 1.0f;  ///< per second: how fast the pitch follows its goal
  float prevPitch = 0.0f;   ///< the pitch at the end of the last frame
  int totalGears = 4;
  float maxSpeed = 120.0f;  ///< km/h where the top gear begins its end
  int currentGear = 1;      ///< 1..totalGears

  void Start() override;
  void Update() override;

  void UpdateGear(float speed);
  void PlayEngine();
  Routine StartEngine();
  Routine StopEngine();

  // The frame's pitch and volume goals (what Update approaches).
  float pitchGoal = 1.0f;
  float volumeGoal = 0.5f;

 private:
  float StarterLength() const;
};

}  // namespace rs
