#pragma once
// The windowed run: a real window, rendering and sound, driven by the same session.

#include <string>

namespace rs {

class Session;

// True when a window can be opened here; otherwise why not.
bool WindowAvailable(std::string& why);
// Runs the session in a window until it ends or the window is closed.
int RunWindowed(Session& session);

}  // namespace rs
