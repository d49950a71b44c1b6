#pragma once
// A desktop's keys on the touch controls: each key acts as a finger would, so the keyboard
// alone, or with the mouse (itself one finger), does everything a touch screen does.
//
// A hold key keeps its finger on a hold button (the throttle, the brake, the clutch, the
// burnout, the handbrake) while it is down; a tap key taps a button (the engine, the camera,
// getting on and off, the tricks, the trailer). The lift key pulls the on-screen joystick
// down gradually while it is held and lets it come back gradually when released, as a thumb
// would, so a wheelie can be lifted and held; like a thumb it watches the front while it
// pulls, easing off as the front comes up to the balance angle and pulling again as it
// drops, so a held key holds the wheelie instead of pulling the bike over backwards. In the
// arrows layout it holds the wheelie button instead. The named axes (A/D, the arrows, a pad's
// stick) and left Shift go on reaching the controls' rules as they always did; the keys that press
// buttons are taken out of the "Vertical" axis so that a throttle key is not counted twice.
//
// F1 shows and hides the list of keys; the mouse wheel zooms the camera as a pinch does.
// Frame step (Update), real frame time: keys are fingers, not game time.

#include <string>
#include <vector>

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class Joystick;

struct KeyBinding {
  enum class Kind { Hold, Tap, Lift };
  const char* keys[2];     // key names (Input::CanonicalKeyName), the second may be null
  const char* targets[4];  // UI objects by name; the first active one is pressed
  Kind kind;
  const char* help;  // what it does, for the list of keys
};

// Every key the touch controls answer to, in the order the help lists them.
const std::vector<KeyBinding>& KeyBindings();
// The list of keys as the help overlay shows it (one line per key, Portuguese).
std::string KeyHelpText();

class KeyFingers : public Component {
 public:
  // The joystick's pull, per second, while the lift key is held and after it is let go.
  float pullRate = 3.0f;
  float returnRate = 4.0f;
  // While the key is held: the front's lift (degrees) the pull aims for, how far ahead (s)
  // the front's rise is judged, and how fast (per second) the pull eases off past it.
  float balanceAngle = 35.0f;
  float lookAhead = 0.3f;
  float easeRate = 6.0f;
  // Metres of zoom per wheel notch (out when the wheel turns towards the player).
  float zoomPerNotch = 0.5f;
  Ref<GameObject> helpOverlay;  ///< Shown and hidden by F1

  void Update() override;
  void OnDisable() override;

  // The joystick's downward pull from the lift key, 0..1.
  float pull() const { return pull_; }
  // First finger id the keys use; one per binding from there.
  static constexpr int kFirstKeyFinger = 5000;

 private:
  void Press(size_t binding, bool down);
  void PullStick(Joystick* stick, bool held, float frontLift, float dt);
  float pull_ = 0.0f;
  float lastLift_ = 0.0f;  // the front's lift the frame before
  bool pulling_ = false;   // the stick is ours: last written by the lift key
  bool liftOnButton_ = false;
  float retryIn_ = 0.0f;  // s until a held key looks again for its hidden button
};

}  // namespace rs
