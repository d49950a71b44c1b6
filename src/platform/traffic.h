#pragma once
// The town's traffic: AI cars driving rounds of the road network, which the settings can
// take away.
//
// The controller object (TrafficController) owns the lanes, the crossings' turns and the
// cars' rounds. It makes its cars through a hook the town's builder sets (a car of the
// catalogue at a pose, its AI flag set) and drives each one every physics step by writing a
// TrafficDrive on the car's TrafficCar: the same three inputs the touch controls write for
// the player's car, which the builder's glue copies into the car's own input record. Cars keep
// to their lane, slow for bends, crossings and the car in front, give way to the ring at a
// roundabout, stop for the player (anything carrying a TrafficAvoid) in front of them, and
// when stuck back off and try again, or start afresh somewhere out of the camera's sight.
//
// Both the controller and its cars are found by type (Scene::ComponentsOfType, inactive ones
// included). RemoveTraffic destroys the controller at once and every car 0.1 s later; the
// references between them are generation handles, so nothing reads a freed object meanwhile.
// The number of cars is a setting of the store (kCountKey).
//
// Runs on the physics step (FixedUpdate), on scaled time.

#include <functional>
#include <memory>
#include <vector>

#include "core/math.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/traffic/driving.h"
#include "platform/traffic/lanes.h"
#include "platform/traffic/path.h"

namespace rs {

class TrafficController;

// On whatever a traffic car must stop for besides other traffic: the rider, the bikes, the
// player's car. Its object's position is its middle.
class TrafficAvoid : public Component {
 public:
  float radius = 0.5f;      // m, half its width
  float halfLength = 0.5f;  // m, half its length along its forward
};

// One car of the traffic, on the car's root beside its rigid body.
class TrafficCar : public Component {
 public:
  TrafficDrive drive;      // written every physics step while the traffic drives the car
  int catalogueIndex = 0;  // which of the catalogue's cars it is

  // s the car has stood still while wanting to go (or waiting on other traffic).
  float stillSeconds() const { return still_; }
  bool stuck() const;
  int recoveries() const { return recoveries_; }  // back-offs and fresh starts so far
  int respawns() const { return respawns_; }      // fresh starts so far
  const TrafficPath& path() const { return path_; }
  float distanceAlong() const { return s_; }      // m along its round
  int heldCrossing() const { return crossing_; }  // the crossing node it may cross, -1 none
  TrafficController* controller() const { return controller_.get(); }

  void OnDestroy() override;

 private:
  friend class TrafficController;
  enum class Mode { Drive, Reverse, Respawn };
  Ref<TrafficController> controller_;
  Ref<RigidBody> body_;
  TrafficPath path_;
  int index_ = 0;     // the path point at or before the car
  int lookHint_ = 0;  // the point at or before where the steering aims
  float s_ = 0.0f;
  Mode mode_ = Mode::Drive;
  float modeTime_ = 0.0f;  // s in the mode
  float still_ = 0.0f;     // s stood still, as stillSeconds
  float blocked_ = 0.0f;   // s stood still with nothing in the way it knows of
  int tries_ = 0;          // back-offs since it last got going
  int recoveries_ = 0, respawns_ = 0;
  int id_ = 0;            // the controller's number for it, for the crossings' turns
  int crossing_ = -1;     // the crossing node it holds, -1 for none
  float crossingAt_ = 0;  // m along the round where that crossing's stretch begins
  int waitingFor_ = -1;   // what stops it: 0 traffic, 1 the player, -1 nothing
};

class TrafficController : public Component {
 public:
  static constexpr int kDefaultCars = 12;
  static constexpr int kMaxCars = 64;
  static constexpr const char* kCountKey = "TrafficCars";  // int in the store, default 12

  // Scene data, set by the builder.
  std::shared_ptr<const LaneNetwork> network;
  PathTuning pathTuning;
  DriverTuning driverTuning;
  int catalogueCars = 1;       // the catalogue's cars are 0 .. catalogueCars - 1
  int waypoints = 3;           // lanes each round passes through besides its start
  float roundRadius = 350.0f;  // m from its start within which a round's waypoints lie
  float spawnLift = 0.2f;      // m above the road a car is put down at
  // Makes one AI car of the catalogue's car `index` at a pose and returns its root (which
  // carries the rigid body); null when it cannot.
  std::function<GameObject*(Scene& scene, int index, Vec3 position, Quat rotation)> spawnCar;

  // How many cars to keep (0 .. kMaxCars); stored under kCountKey and applied at once: new
  // cars start out of sight, surplus ones go.
  void SetCount(int cars);
  int wantedCount() const { return wanted_; }
  // Cars driving now, and how many of them are stuck.
  int count() const;
  int stuckCount() const;

  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  friend class TrafficCar;
  // Where a car is put down: a point of its round clear of everyone, out of sight if asked.
  struct Spot {
    int index = 0;
    Vec3 position{0.0f};
    Quat rotation = kIdentity;
    Vec2 forward{0.0f, 1.0f};
  };
  bool ChooseRound(Vec2 around, TrafficPath& path);
  bool ChooseSpot(const TrafficPath& path, bool outOfSight, int self, Spot& spot);
  void Spawn(bool outOfSight);
  bool PlaceCar(TrafficCar& car, bool outOfSight, bool newRound);
  void DriveCar(TrafficCar& car, int self, float dt);
  void Release(TrafficCar& car);
  bool InSight(Vec2 p) const;
  bool Clear(Vec2 p, float radius, int self) const;
  void Gather();

  int wanted_ = kDefaultCars;
  int nextId_ = 0;
  bool started_ = false;
  std::vector<Ref<TrafficCar>> cars_;
  std::vector<TrafficBody> bodies_;  // this step's cars, then everyone else, in that order
  CrossingBook crossings_;
  LaneNetwork::Search search_;
  std::vector<int> loop_;
  TrafficRandom random_;
  Vec3 cameraPosition_{0.0f}, cameraForward_{0.0f, 0.0f, 1.0f};
  bool cameraKnown_ = false;
};

// Takes the traffic away for the rest of the visit: destroys the controller object now and
// every traffic car (inactive ones too) `carDelay` scaled seconds later.
void RemoveTraffic(Scene& scene, float carDelay = 0.1f);

// Registers the "traffic" section of the state dump: cars, stuck, wanted, removed.
void InstallTraffic();

}  // namespace rs
