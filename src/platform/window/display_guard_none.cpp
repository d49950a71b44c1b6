// Builds without X11: no display server can take the window away behind the game's back.
#include "platform/window/display_guard.h"

namespace rs {

void GuardWindow(SDL_Window*, bool*) {}
void UnguardWindow(SDL_Window*) {}
void SetDisplayLostHandler(std::function<void()>) {}

}  // namespace rs
