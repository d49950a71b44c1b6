#pragma once
// The player's control options, kept in the store and applied to the on-screen joystick,
// the game pad's sticks and triggers, the hold buttons and the camera's drag. The defaults
// leave the touch controls exactly as they are without them.

namespace rs {

struct ControlOptions {
  // Store keys (whole numbers).
  static constexpr const char* kDeadZoneKey = "ControlsDeadZone";         // percent
  static constexpr const char* kSensitivityKey = "ControlsSensitivity";   // percent
  static constexpr const char* kSwapPedalsKey = "ControlsSwapPedals";     // 0 or 1
  static constexpr const char* kCameraDragKey = "CameraDragSensitivity";  // percent

  static constexpr int kDeadZoneMax = 40;
  static constexpr int kSensitivityMin = 50, kSensitivityMax = 200;
  static constexpr int kCameraDragMin = 25, kCameraDragMax = 300;
  // A pad's stick never rests exactly at its centre: it keeps at least this dead zone (%).
  static constexpr int kPadDeadZoneFloor = 20;

  int deadZone = 0;         ///< % of a stick's throw read as rest, 0..kDeadZoneMax
  int sensitivity = 100;    ///< % : how soon a stick answers (its response), 50..200
  bool swapPedals = false;  ///< throttle and brake change sides, on screen and on the pad
  int cameraDrag = 100;     ///< % of a drag's turn of the camera, 25..300

  // The stored options, each clamped to its range (a default where none is stored).
  static ControlOptions Load();
  // Writes them to the store (which flushes them within seconds; Save the store to have
  // them on the disk at once).
  void Store() const;
  // Applies them to the play scene's controls and camera, where there are any, and to the
  // pad's sticks.
  void Apply() const;
};

}  // namespace rs
