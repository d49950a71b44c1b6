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

// Game pads through SDL's game-controller layer: StartSdlPads once the window is up (pads
// already plugged in then arrive as device-added events, as later ones do), StopSdlPads
// before SDL goes. A pad's buttons become keys ("pada", "padlefttrigger", ...; see
// Input::PadButtons), its sticks the pad axes, shaped by StickShape::pad(). A pad pulled
// out lets go of what it held.
bool StartSdlPads();
void StopSdlPads();
// Forgets what every pad holds (a fresh session: Input forgot it too) and the pads that
// only ever sent events, keeping those SDL opened.
void ForgetSdlPadState();

// Asks for typed text (and, on a phone, the on-screen keyboard) while an input field is
// focused, and stops asking when none is. Only changes cause calls into SDL.
void WantSdlTextInput(bool wanted);

}  // namespace rs
