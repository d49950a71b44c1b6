#pragma once
// The traffic's engines: a few quiet engine voices that follow the traffic cars nearest the
// listener, so a street full of cars is heard without costing the mixer a voice a car.
//
// One component for the whole traffic, on an object of its own, with `voices` sources on
// child objects of its own, made at the start and playing the car's engine loop from then on
// (silent while they follow no car), so no frame makes or binds a mixer source. The town's
// builder registers every traffic car it makes; each frame the nearest cars within
// `hearingDistance` of the listener keep or take a voice, which sits on its car, its note
// following the car's speed through the same virtual gears as the player's car, its loudness
// fading out toward the edge of hearing. A voice that changes cars starts from silence. A
// car that has gone (removed with the traffic, or respawned as a new object) drops out.

#include <memory>
#include <vector>

#include "character/vehicle_controller.h"
#include "core/math.h"
#include "platform/audio.h"
#include "platform/scene.h"

namespace rs {

class TrafficEngineSound : public Component {
 public:
  static constexpr int kMostCars = 64;    // as many as the traffic keeps
  std::shared_ptr<const AudioClip> clip;  // the engine loop, set before the first frame
  int voices = 4;                         // cars heard at once
  float hearingDistance = 60.0f;          // m: silent beyond
  float fadeDistance = 20.0f;             // m: the loudness falls to 0 over the last of it
  float volume = 0.35f;                   // at close range, under the player's engine
  float EngineFlow = 2.0f;                // per second: how fast a note follows its car
  float fadeRate = 6.0f;                  // per second: how fast a voice's loudness follows

  // Adds a traffic car (a root with a CarSound and a VehicleController).
  void Register(GameObject* car);
  int heard() const;  // voices following a car after the last frame
  int registered() const { return int(cars_.size()); }
  // The source of voice i, and the car it follows (null for none).
  const AudioSource* voice(int i) const;
  const VehicleController* voiceCar(int i) const;

  void Start() override;
  void Update() override;

 private:
  struct Car {
    Ref<VehicleController> controller;
    int totalGears = 4;
    float maxSpeed = 120.0f;
    float distance = 0.0f;  // m from the listener, this frame
    bool chosen = false;
    int voice = -1;
  };
  struct Voice {
    Ref<AudioSource> source;
    int car = -1;  // index into cars_
  };
  void DropGoneCars();
  std::vector<Car> cars_;
  std::vector<Voice> voices_;
};

}  // namespace rs
