#pragma once
// The menu scene's showroom: the room, its light, the bike turntable and the car bay, and
// the camera poses of the menu's screens.

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class Camera;

namespace showroom {

// Where things stand in the room (metres, +z towards the back wall).
inline const Vec3 kTurntableCentre{0.0f, 0.0f, 0.0f};
inline constexpr float kTurntableTop = 0.14f;  // m, the disc the bike stands on
inline constexpr float kTurntableRadius = 1.6f;
inline constexpr float kTurntableSpeed = 14.0f;  // degrees a second
inline const Vec3 kCarBayCentre{7.5f, 0.0f, 0.6f};

// A camera pose looking from `eye` at `target`, as the menu's screens keep it: position and
// Euler angles in degrees.
struct CameraPose {
  Vec3 position{0.0f};
  Vec3 euler{0.0f};
};
CameraPose PoseLookingAt(Vec3 eye, Vec3 target);
// The poses of screen 0 (the whole room), 1 (the turntable) and 2 (the car bay).
CameraPose HomePose();
CameraPose BikePose();
CameraPose CarPose();

}  // namespace showroom

// Turns its object about +y at a steady rate of real time, so it keeps turning whatever the
// game's time scale.
class Turntable : public Component {
 public:
  float degreesPerSecond = showroom::kTurntableSpeed;
  void Update() override;
};

struct ShowroomRoom {
  GameObject* turntable = nullptr;  // the turning disc: showroom bikes go under it
  GameObject* carBay = nullptr;     // showroom cars go under it
  Camera* camera = nullptr;
};

// The room, its sun and ambient light, the turntable and the bay, and the menu camera at
// the first screen's pose.
ShowroomRoom BuildShowroomRoom(Scene& scene);

}  // namespace rs
