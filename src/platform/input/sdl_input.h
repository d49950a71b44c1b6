#pragma once
// Turns the window's SDL events into the game's input. The window loop hands every event
// here before the frame runs; nothing else in the game sees SDL.

#include <SDL_events.h>

namespace rs {

struct SdlInputScreen {
  int width = 1280;  // drawable size in pixels, for the 0..1 finger coordinates
  int height = 720;
  float pixelsPerPoint = 1.0f;  // drawable pixels per window point (high-DPI), for the mouse
};

// True when the event was input (and queued for the next frame).
bool HandleSdlInputEvent(const SDL_Event& event, const SdlInputScreen& screen);

// Asks for typed text (and, on a phone, the on-screen keyboard) while an input field is
// focused, and stops asking when none is. Only changes cause calls into SDL.
void WantSdlTextInput(bool wanted);

}  // namespace rs
