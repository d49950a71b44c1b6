#include "platform/input/sdl_input.h"

#include <SDL_gamecontroller.h>
#include <SDL_keyboard.h>
#include <SDL_touch.h>

#include <string>

#include "platform/input.h"

namespace rs {

namespace {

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

// Pad buttons feed their own names and, where the keyboard has the same action, that key.
void PadButton(Uint8 button, bool down) {
  auto feed = [down](const char* name) { Input::FeedKey(name, down); };
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      feed("pada");
      break;
    case SDL_CONTROLLER_BUTTON_B:
      feed("padb");
      break;
    case SDL_CONTROLLER_BUTTON_X:
      feed("padx");
      break;
    case SDL_CONTROLLER_BUTTON_Y:
      feed("pady");
      break;
    case SDL_CONTROLLER_BUTTON_START:
      feed("padstart");
      break;
    case SDL_CONTROLLER_BUTTON_BACK:
      feed("padback");
      feed("escape");
      break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      feed("padleftshoulder");
      feed("leftshift");
      break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      feed("padrightshoulder");
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      feed("up");
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      feed("down");
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      feed("left");
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      feed("right");
      break;
    default:
      break;
  }
}

float StickValue(Sint16 raw) {
  constexpr float kDeadZone = 0.2f;
  float v = raw < 0 ? raw / 32768.0f : raw / 32767.0f;
  if (v > -kDeadZone && v < kDeadZone) return 0.0f;
  return (v - (v > 0 ? kDeadZone : -kDeadZone)) / (1.0f - kDeadZone);
}

}  // namespace

void WantSdlTextInput(bool wanted) {
  if (bool(SDL_IsTextInputActive()) == wanted) return;
  if (wanted)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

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
      Input::FeedTouch(int(e.tfinger.fingerId), phase,
                       Vec2(e.tfinger.x * float(screen.width), e.tfinger.y * float(screen.height)));
      return true;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      Input::FeedMouseMove(Vec2(float(e.motion.x) * ppp, float(e.motion.y) * ppp));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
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
    case SDL_CONTROLLERDEVICEREMOVED:
      Input::FeedPadAxis(false, 0.0f);
      Input::FeedPadAxis(true, 0.0f);
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      SDL_GameControllerOpen(e.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      PadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        Input::FeedPadAxis(false, StickValue(e.caxis.value));
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        Input::FeedPadAxis(true, -StickValue(e.caxis.value));
      return true;
    default:
      return false;
  }
}

}  // namespace rs
