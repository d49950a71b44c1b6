#pragma once
// What the display server may do to the window behind the game's back.
//
// On X11 another client can destroy our window (a window manager's close, `xdotool
// windowclose`) or cut the whole connection (a kill of the client). Xlib's default answer to
// either is to end the process with exit code 1 at the next request that names the window,
// before the game could save. The guard catches both: a window destroyed under us is marked
// lost (the window stops drawing and asks to quit, so the run ends and saves as usual); a
// connection cut calls the display-lost handler, which saves, and the process ends with 0.
// Elsewhere (Wayland, a phone, the offscreen driver) there is nothing to guard.

#include <functional>

struct SDL_Window;

namespace rs {

// Starts watching this window; `lost` is set when the display server destroys it.
void GuardWindow(SDL_Window* window, bool* lost);
// Stops watching it, once we have destroyed it ourselves (and before the video stops).
void UnguardWindow(SDL_Window* window);
// What to do when the connection to the display is gone for good: save. Then the process
// ends with exit code 0 (no frame can run without the display).
void SetDisplayLostHandler(std::function<void()> handler);

}  // namespace rs
