/*
 * Translates SDL events into the Input class's Feed calls, so nothing here changes what the game
 * reads until the next BeginFrame. HandleSdlInputEvent is the entry point: keys, text, touches and
 * the mouse pass nearly straight through, while pad events first update a list of pads. That list
 * lets several pads act as one, since buttons are compared across all of them and sticks are
 * summed. StartSdlPads has to come before SDL reports pads, and StopSdlPads closes what was
 * opened.
 */
#include "platform/input/sdl_input.h"

#include <SDL.h>
#include <SDL_gamecontroller.h>
#include <SDL_keyboard.h>
#include <SDL_touch.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/input.h"

namespace rs {

namespace {

// Pad keys: SDL's buttons, then the two triggers.
constexpr int kLeftTrigger = SDL_CONTROLLER_BUTTON_MAX;
constexpr int kRightTrigger = SDL_CONTROLLER_BUTTON_MAX + 1;
constexpr int kPadKeys = SDL_CONTROLLER_BUTTON_MAX + 2;
// Button numbers index the name table directly and the triggers sit right after them, at 21 and
// 22. A different count would shift the triggers off their names, so the build stops instead.
static_assert(SDL_CONTROLLER_BUTTON_MAX == 21, "the pad key names follow SDL's button order");
// Between the two values a trigger keeps its state: it goes down at 0.51, is still held at 0.4 and
// comes up at 0.34.
constexpr float kTriggerDown = 0.5f, kTriggerUp = 0.35f;

// Gives names already in the form CanonicalKeyName returns. The ranges work because SDL numbers
// the letters, the digits and F1 to F12 in sequence. An empty result means the key is ignored.
std::string KeyName(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return std::string(1, char('a' + (k - SDLK_a)));
  if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, char('0' + (k - SDLK_0)));
  if (k >= SDLK_F1 && k <= SDLK_F12) return "f" + std::to_string(1 + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE:
      return "space";
    case SDLK_ESCAPE:
      return "escape";
    case SDLK_AC_BACK:
      return "escape";  // the phone's back button
    case SDLK_RETURN:
      return "return";
    case SDLK_TAB:
      return "tab";
    case SDLK_BACKSPACE:
      return "backspace";
    case SDLK_DELETE:
      return "delete";
    case SDLK_UP:
      return "up";
    case SDLK_DOWN:
      return "down";
    case SDLK_LEFT:
      return "left";
    case SDLK_RIGHT:
      return "right";
    case SDLK_LSHIFT:
      return "leftshift";
    case SDLK_RSHIFT:
      return "rightshift";
    case SDLK_LCTRL:
      return "leftctrl";
    case SDLK_RCTRL:
      return "rightctrl";
    case SDLK_LALT:
      return "leftalt";
    case SDLK_RALT:
      return "rightalt";
    default:
      return {};
  }
}

// What one plugged-in pad holds. Pads SDL opened carry their handle; a pad whose events
// arrive without a device-added first (a test's synthetic events) is tracked all the same.
struct Pad {
  SDL_JoystickID id = -1;
  SDL_GameController* controller = nullptr;
  std::array<bool, kPadKeys> held{};
  Vec2 left{0.0f}, right{0.0f};  // raw, -1..1, SDL's y (down positive)
};

std::vector<Pad>& Pads() {
  static std::vector<Pad> pads;
  return pads;
}

// Adds a pad the first time its id is seen, so this never fails. Adding or removing a pad can move
// the others in the vector, so use the reference at once and do not store it.
Pad& PadOf(SDL_JoystickID id) {
  for (Pad& p : Pads())
    if (p.id == id) return p;
  Pads().push_back(Pad{});
  Pads().back().id = id;
  return Pads().back();
}

// The key a pad button is (Input::PadButtons); the two triggers come after SDL's buttons.
const char* PadKeyName(int index) {
  // Indexed by SDL's button number. The empty slots, 16 to 20, are buttons without a key: their
  // state is tracked but nothing is fed for them.
  static const char* const kNames[kPadKeys] = {
      "pada",  "padb",  "padx",  "pady",  "padback", "padguide", "padstart", "padl3",
      "padr3", "padlb", "padrb", "padup", "paddown", "padleft",  "padright", "padmisc",
      nullptr, nullptr, nullptr, nullptr, nullptr,   "padlt",    "padrt"};
  return index >= 0 && index < kPadKeys ? kNames[index] : nullptr;
}

bool AnyPadHolds(int index) {
  for (const Pad& p : Pads())
    if (p.held[size_t(index)]) return true;
  return false;
}

// Several pads count as one: a key goes down with the first pad that holds it and up
// with the last that lets go.
void SetHeld(Pad& pad, int index, bool down) {
  // A repeated state stops here, as does a button number outside the table.
  if (index < 0 || index >= kPadKeys || pad.held[size_t(index)] == down) return;
  // Must be read before the pad's own state changes. If two pads hold "pada" and one lets go, it
  // is true before and after, so no event is fed; the second release turns it false and feeds the
  // up.
  const bool before = AnyPadHolds(index);
  pad.held[size_t(index)] = down;
  if (AnyPadHolds(index) != before)
    if (const char* key = PadKeyName(index)) Input::FeedKey(key, down);
}

// Every pad's sticks, shaped, added up and fed as one.
void FeedSticks() {
  // Each stick is shaped before the sum, so the slight drift of a resting pad drops out instead of
  // adding up. Two sticks at 0.7 and 0.6 after shaping give 1.3, clamped to 1.
  Vec2 left{0.0f}, right{0.0f};
  for (const Pad& p : Pads()) {
    left += ShapeStick(p.left, StickShape::pad());
    right += ShapeStick(p.right, StickShape::pad());
  }
  left = glm::clamp(left, Vec2(-1.0f), Vec2(1.0f));
  right = glm::clamp(right, Vec2(-1.0f), Vec2(1.0f));
  Input::FeedPadAxis(false, left.x);
  // SDL's y grows downwards and Input's grows upwards, hence the minus sign here and on the right
  // stick.
  Input::FeedPadAxis(true, -left.y);
  Input::FeedPadRightStick(Vec2(right.x, -right.y));
}

// The raw range is -32768 to 32767, so each side has its own divisor and both ends reach exactly
// -1 and 1.
float AxisValue(Sint16 raw) {
  return raw < 0 ? float(raw) / 32768.0f : float(raw) / 32767.0f;
}

// A stick axis is stored raw and all sticks are fed again; a trigger becomes a key press through
// SetHeld and returns without touching the sticks.
void PadAxis(Pad& pad, Uint8 axis, Sint16 raw) {
  const float v = AxisValue(raw);
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      pad.left.x = v;
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      pad.left.y = v;
      break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      pad.right.x = v;
      break;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      pad.right.y = v;
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
      // A trigger is a button that goes down past half its travel and up below a third,
      // so a finger resting near the point does not chatter.
      const int index = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? kLeftTrigger : kRightTrigger;
      const bool held = pad.held[size_t(index)];
      if (!held && v > kTriggerDown) SetHeld(pad, index, true);
      if (held && v < kTriggerUp) SetHeld(pad, index, false);
      return;
    }
    default:
      return;
  }
  FeedSticks();
}

// Counts only pads with an open SDL handle; one known merely from its events is not included.
void FeedPadCount() {
  Input::FeedPadCount(int(std::count_if(Pads().begin(), Pads().end(),
                                        [](const Pad& p) { return p.controller != nullptr; })));
}

void PadAdded(int deviceIndex) {
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) return;
  // An added event carries a device index, while later events name the pad by its instance id, so
  // the pad is stored under the latter.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  Pad& pad = PadOf(id);
  if (pad.controller && pad.controller != c) SDL_GameControllerClose(pad.controller);
  pad.controller = c;
  FeedPadCount();
}

// A pad pulled out lets go of everything it held.
void PadRemoved(SDL_JoystickID id) {
  auto& pads = Pads();
  auto it = std::find_if(pads.begin(), pads.end(), [id](const Pad& p) { return p.id == id; });
  if (it == pads.end()) return;
  // The keys are released while the pad is still listed, so SetHeld can tell whether another pad
  // holds them. The sticks are fed only after the erase, so this pad's tilt is no longer in the
  // sum.
  for (int i = 0; i < kPadKeys; ++i) SetHeld(*it, i, false);
  if (it->controller) SDL_GameControllerClose(it->controller);
  pads.erase(it);
  FeedSticks();
  FeedPadCount();
}

}  // namespace

bool StartSdlPads() {
  // Pads plugged in already arrive as device-added events on the next poll.
  return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

// The handles are closed before the subsystem shuts down, because they are not valid after it.
void StopSdlPads() {
  for (Pad& p : Pads())
    if (p.controller) SDL_GameControllerClose(p.controller);
  Pads().clear();
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Drops pads without a handle and keeps the opened ones with their buttons and sticks at rest. It
// feeds nothing, so keys Input already holds stay as they are.
void ForgetSdlPadState() {
  auto& pads = Pads();
  std::erase_if(pads, [](const Pad& p) { return p.controller == nullptr; });
  for (Pad& p : pads) {
    p.held = {};
    p.left = p.right = Vec2(0.0f);
  }
}

void WantSdlTextInput(bool wanted) {
  // Acts only on a change, so it can be called every frame with the same value without restarting
  // text input.
  if (bool(SDL_IsTextInputActive()) == wanted) return;
  if (wanted)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

// Returns true for an event that belongs to input, even when nothing is fed for it, such as a key
// repeat or an unknown key. False leaves the event to the caller.
bool HandleSdlInputEvent(const SDL_Event& e, const SdlInputScreen& screen) {
  const float ppp = screen.pixelsPerPoint;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return true;
      const std::string name = KeyName(e.key.keysym.sym);
      if (!name.empty()) Input::FeedKey(name, e.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_TEXTINPUT:
      Input::FeedText(e.text.text);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touches SDL makes up from the mouse are left out: the mouse has its own fallback.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
      // SDL gives finger positions as fractions of the window: 0.5 on a screen 1080 pixels wide is
      // 540.
      Input::FeedTouch(int(e.tfinger.fingerId), phase,
                       Vec2(e.tfinger.x * float(screen.width), e.tfinger.y * float(screen.height)));
      return true;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      // Mouse positions come in window points: at 2 pixels per point, 100 becomes 200, the same
      // space as the touches.
      Input::FeedMouseMove(Vec2(float(e.motion.x) * ppp, float(e.motion.y) * ppp));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also makes up mouse events from touches; letting them through would report one finger
      // twice.
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      const int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
      if (b >= 0)
        Input::FeedMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN,
                               Vec2(float(e.button.x) * ppp, float(e.button.y) * ppp));
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
      const float notches = float(e.wheel.y);
      // A flipped wheel reports the opposite sign, so it is turned back to keep scrolling up
      // positive.
      Input::FeedScroll(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
      return true;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
      Input::FeedReleaseAll();
      return true;
    case SDL_APP_WILLENTERBACKGROUND:
      Input::FeedReleaseAll();
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      PadAdded(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      PadRemoved(e.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      SetHeld(PadOf(e.cbutton.which), e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      PadAxis(PadOf(e.caxis.which), e.caxis.axis, e.caxis.value);
      return true;
    default:
      return false;
  }
}

}  // namespace rs
