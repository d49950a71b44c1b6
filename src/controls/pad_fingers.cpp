/*
 * Turns pad button and stick state into finger presses on the touch UI, once a frame. Update first
 * brings the per-action key list up to date, then either gives the frame to a pending capture or
 * walks the actions and finally the sticks. Fingers have fixed ids, derived from the action index
 * or the arrow index, so whether a press is still down is asked of FingerHolds, not remembered
 * here. One shared timer limits how often held inputs search again for a target that was not
 * there.
 */
#include "controls/pad_fingers.h"

#include <utility>

#include "controls/bike_camera.h"
#include "controls/finger_press.h"
#include "controls/mobile_controller.h"
#include "controls/pad_bindings.h"
#include "platform/engine_state.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rs {

namespace {

using Kind = PadAction::Kind;

// captureAction is static and outlives the component, so a scene load has to cancel a capture
// still waiting from the scene before.
[[maybe_unused]] const bool kCaptureReset =
    EngineState::OnSceneLoad([] { PadFingers::captureAction = -1; });

// The stick's fingers on the arrow-layout buttons.
constexpr const char* kStickTargets[] = {"left", "right", "wheelie"};

}  // namespace

// Clearing the stick state makes a stick still leaning on re-enable count as a new lean, which
// presses at once instead of waiting for the retry timer.
void PadFingers::OnDisable() {
  if (Scene* scene = gameObject()->scene(); scene && Scene::Active() == scene) {
    for (size_t i = 0; i < PadActions().size(); ++i) LiftFinger(*scene, kFirstPadFinger + int(i));
    for (int i = 0; i < 3; ++i) LiftFinger(*scene, kFirstStickFinger + i);
  }
  lastStick_ = Vec2(0.0f);
  stickHeld_ = {};
}

// Reloads keys_ when the bindings or the pedal sides changed. bindingsVersion_ starts at ~0u, so
// the first call loads too. The swap touches this copy, not the store: with the defaults, throttle
// then reads padlt and brake padrt.
void PadFingers::RefreshBindings() {
  const MobileController* c = MobileController::instance;
  const bool swapped = c && c->pedalsSwapped();
  if (bindingsVersion_ == PadBindingsVersion() && bindingsSwapped_ == swapped) return;
  keys_ = PadBindings();
  // The pedals changed sides on the screen: the triggers follow them.
  if (swapped) {
    const int throttle = PadActionIndex("throttle"), brake = PadActionIndex("brake");
    std::swap(keys_[size_t(throttle)], keys_[size_t(brake)]);
  }
  bindingsVersion_ = PadBindingsVersion();
  bindingsSwapped_ = swapped;
}

void PadFingers::Capture() {
  for (const Input::PadButton& b : Input::PadButtons())
    if (Input::GetKeyDown(b.key)) {
      // This raises the bindings version, so RefreshBindings picks the new key up on the next
      // frame.
      SetPadBinding(size_t(captureAction), b.key);
      captureAction = -1;
      return;
    }
}

void PadFingers::HoldStickFinger(Scene& scene, int index, const char* target, bool held,
                                 bool retry) {
  const int finger = kFirstStickFinger + index;
  // Remembers the lean, not a successful press: a press that found no target is tried again on the
  // timer, not every frame.
  bool& was = stickHeld_[size_t(index)];
  if (held && !FingerHolds(scene, finger) && (!was || retry)) {
    const char* const names[] = {target};
    PressFirstActive(scene, finger, names, false);
  } else if (!held) {
    LiftFinger(scene, finger);
  }
  was = held;
}

void PadFingers::Stick(Scene& scene, bool retry) {
  MobileController* c = MobileController::instance;
  Joystick* stick = c ? c->analog.get() : nullptr;
  const Vec2 v(Input::GetPadAxis("Horizontal"), Input::GetPadAxis("Vertical"));
  const bool onStick = stick && stick->gameObject()->activeInHierarchy();
  if (onStick && v != lastStick_) {
    stick->SetPadValue(v);
    lastStick_ = v;
  }
  if (!onStick) lastStick_ = Vec2(0.0f);  // a hidden joystick let go of everything
  // Where the joystick is not shown, the arrow buttons (only while they are shown).
  const bool arrows = !onStick;
  // With the joystick shown, held is false for all three, which lifts arrow fingers left from the
  // other layout. At the default thresholds a stick at (-0.5, -0.4) holds left and wheelie
  // together.
  HoldStickFinger(scene, 0, kStickTargets[0], arrows && v.x < -arrowThreshold, retry);
  HoldStickFinger(scene, 1, kStickTargets[1], arrows && v.x > arrowThreshold, retry);
  HoldStickFinger(scene, 2, kStickTargets[2], arrows && v.y < -wheelieThreshold, retry);

  const Vec2 look = Input::GetPadRightStick();
  if (look != Vec2(0.0f) && BikeCamera::instance)
    BikeCamera::instance->Turn(Vec2(look.x, -look.y) * turnPixelsPerSecond *
                               Time::unscaledDeltaTime);
}

void PadFingers::Update() {
  Scene* scene = gameObject()->scene();
  if (!scene) return;
  RefreshBindings();
  const auto& actions = PadActions();
  if (captureAction >= 0 && captureAction < int(actions.size())) {
    Capture();
    return;
  }
  // An index outside the action list cancels the capture, and the frame goes on as usual.
  captureAction = -1;
  retryIn_ -= Time::unscaledDeltaTime;
  const bool retry = retryIn_ <= 0.0f;
  if (retry) retryIn_ = 0.25f;
  for (size_t i = 0; i < actions.size(); ++i) {
    const PadAction& a = actions[i];
    const std::string& key = keys_[i];
    const int finger = kFirstPadFinger + int(i);
    if (a.kind == Kind::Tap) {
      if (Input::GetKeyDown(key)) PressFirstActive(*scene, finger, a.targets, true);
      continue;
    }
    const bool held = Input::GetKey(key);
    const bool down = FingerHolds(*scene, finger);
    if (held && !down) {
      // A button held while its target is hidden presses it once the target shows; the
      // scene is searched a few times a second, not every frame.
      if (Input::GetKeyDown(key) || retry) PressFirstActive(*scene, finger, a.targets, false);
    } else if (!held && down) {
      LiftFinger(*scene, finger);
    }
  }
  Stick(*scene, retry);
}

}  // namespace rs
