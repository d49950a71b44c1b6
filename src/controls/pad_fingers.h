#pragma once
// A game pad on the touch controls. Its buttons press the controls as fingers would, by the
// player's bindings (PadActions): the triggers hold the throttle and the brake, the
// shoulders the clutch and the burnout (the handbrake in a car), the face buttons tap
// getting on and off, the engine, the camera, and the others the phone, the pause and the
// rest. Its left stick holds the on-screen joystick beside any finger on it (the stick
// steers, leans, pulls a wheelie when pulled back and walks the rider); where the arrow
// buttons are shown instead, it holds the arrows and, pulled back, the wheelie button. Its
// right stick turns the camera as a drag does.
//
// Each source keeps its own fingers, so a pad, the keyboard and touch never take a hold
// from one another. While the settings wait for a button to bind, the next pad button
// goes to them and presses nothing.
//
// Frame step (Update), real frame time: the pad is a hand, not game time.

#include <array>
#include <string>
#include <vector>

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class PadFingers : public Component {
 public:
  // The action waiting for its new button (an index into PadActions), or -1. Set by the
  // settings; the next pad button pressed is bound to it, and it goes back to -1.
  static inline int captureAction = -1;

  // How far the stick must lean to hold an arrow button, and to hold the wheelie button.
  float arrowThreshold = 0.35f;
  float wheelieThreshold = 0.3f;        // pulled back this far, as the joystick's own wheelie pull
  float turnPixelsPerSecond = 1200.0f;  ///< the right stick's drag at full throw

  void Update() override;
  void OnDisable() override;

  // First finger id of the pad's actions, one per action from there; the arrows' after.
  static constexpr int kFirstPadFinger = 6000;
  static constexpr int kFirstStickFinger = 6100;

 private:
  void RefreshBindings();
  void Capture();
  void Stick(Scene& scene, bool retry);
  void HoldStickFinger(Scene& scene, int index, const char* target, bool held, bool retry);
  std::vector<std::string> keys_;  // the bound pad key of each action
  unsigned bindingsVersion_ = ~0u;
  bool bindingsSwapped_ = false;     // keys_ has the throttle and brake swapped
  float retryIn_ = 0.0f;             // s until a held button looks again for its hidden target
  Vec2 lastStick_{0.0f};             // what the joystick last got from the pad
  std::array<bool, 3> stickHeld_{};  // the stick leant towards each arrow-layout button
};

}  // namespace rs
