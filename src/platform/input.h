#pragma once
// Player input: touches, the mouse, keys and a game pad, read by the game once per frame.
//
// Screen points are in pixels with the origin at the top-left corner and y growing
// downwards, the same space the interface draws in. Events from the window (SDL), from a
// test or from a script are queued with the Feed* calls and take effect at the start of the
// next frame, when BeginFrame runs; during the frame the state below stays fixed.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"

namespace rs {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};       // pixels
  Vec2 deltaPosition{0.0f};  // pixels moved since the last frame
  TouchPhase phase = TouchPhase::Began;
};

// One pointer change of this frame, in the order it happened. The interface consumes these
// so that a finger that goes down and up within one frame still presses and releases.
struct PointerEvent {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;  // Began, Moved or Ended (Canceled counts as Ended)
  Vec2 position{0.0f};
};

// One event as fed, queued until the next frame's input begins (a kept ride stores these).
struct InputEvent {
  enum Kind {
    Key,
    TouchEvent,
    MouseButton,
    MouseMove,
    Scroll,
    Text,
    PadAxis,
    PadRightStick,
    PadCount,
    ReleaseAll
  };
  explicit InputEvent(Kind k = Key) : kind(k) {}
  Kind kind;
  std::string name;  // key name or text
  bool down = false;
  int id = 0;  // finger id or mouse button
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0.0f};
  float value = 0.0f;
};

class Input {
 public:
  // The finger id the left mouse button acts as while no real finger is down.
  static constexpr int kMouseFingerId = 100;

  // ---- reading (stable during a frame) ----
  static int touchCount();
  static const Touch& GetTouch(int index);
  static const std::vector<Touch>& touches();
  static const std::vector<PointerEvent>& pointerEvents();

  // Named axes "Horizontal" (A/D, left/right arrows, pad left stick x) and "Vertical"
  // (W/S, up/down arrows, pad left stick y, up positive), each in -1..1; 0 for other names.
  static float GetAxis(std::string_view name);
  // The game pad's share of a named axis alone (its left stick), without the keys.
  static float GetPadAxis(std::string_view name);
  // The keys' share of a named axis alone, without the pad.
  static float GetKeyAxis(std::string_view name);

  // ---- the game pad ----
  // A pad's buttons and triggers are keys named "pad" and the button: "pada", "padstart",
  // "padlb" (left shoulder), "padlt" (left trigger), "padup" (the d-pad), ... (PadButtons
  // lists them all).
  // Several pads count as one: a button is held while any pad holds it.
  struct PadButton {
    const char* key;    // the key name
    const char* label;  // what the settings call it: "A", "LT", "Start", ...
  };
  static const std::vector<PadButton>& PadButtons();
  // The label of a pad key ("RT" for "padrt"); empty for any other key.
  static std::string PadButtonLabel(std::string_view key);
  // How many pads are plugged in.
  static int padCount();
  // A pad was used this frame: one of its buttons went down or its left stick left its rest.
  static bool padUsed();
  // The right stick, -1..1 on each axis, y up positive.
  static Vec2 GetPadRightStick();
  // Keys by name (see CanonicalKeyName): held now, went down this frame, went up this frame.
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  // Mouse button 0 (left), 1 (right), 2 (middle).
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 mousePosition();
  // Mouse wheel notches turned this frame: positive away from the player (scroll up).
  static float mouseScrollDelta();
  // Text typed this frame (UTF-8), for a focused input field.
  static const std::string& inputString();

  // The key names this game knows, in the form GetKey accepts; empty for an unknown name.
  // Case, spaces, '-' and '_' are ignored: "LeftShift", "left shift" and "left_shift" are
  // all "leftshift"; "shift" means the left one.
  static std::string CanonicalKeyName(std::string_view name);

  // ---- feeding (queued until the next BeginFrame) ----
  // False for a key name the game does not know.
  static bool FeedKey(std::string_view name, bool down);
  static void FeedTouch(int fingerId, TouchPhase phase, Vec2 position);
  static void FeedMouseButton(int button, bool down, Vec2 position);
  static void FeedMouseMove(Vec2 position);
  static void FeedScroll(float notches);
  static void FeedText(std::string_view utf8);
  // Pad stick axes after the dead zone, -1..1, y up positive.
  static void FeedPadAxis(bool vertical, float value);
  static void FeedPadRightStick(Vec2 value);
  static void FeedPadCount(int count);
  // Lets go of everything: every finger is cancelled (its element gets its pointer-up), the
  // mouse button and held keys go up and the pad's sticks centre. For when the window loses
  // focus or the app goes to the background, which eat the ups that would have come.
  static void FeedReleaseAll();

  // Applies the queued events: the start of a frame's input.
  static void BeginFrame();
  // Sees (and may change) each frame's queued events just before they apply: a ride's
  // recorder keeps them, a replay puts its kept events in their place. None by default.
  static void SetFrameFilter(std::function<void(std::vector<InputEvent>& events)> filter);
  // Forgets everything (between tests and scenes of a test).
  static void Reset();
};

// How a pad stick's raw position (each axis -1..1) becomes the value the game reads. Each
// axis has the dead zone around its centre, and the rest of its throw is rescaled so that
// the end still reads 1; the response bends it: above 1 the stick answers sooner near its
// centre, below 1 later.
// The window's pad reader applies the current shape to every stick movement.
struct StickShape {
  float deadZone = 0.2f;  ///< [0, 1) of the throw read as rest
  float response = 1.0f;  ///< exponent 1/response on the rescaled throw, > 0
  static StickShape& pad();
};
Vec2 ShapeStick(Vec2 raw, const StickShape& shape);

}  // namespace rs
