#include "platform/window/display_guard.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <vector>

#include "core/log.h"

namespace rs {

namespace {

struct Watched {
  SDL_Window* window;  // null once we closed it ourselves
  Display* display;
  ::Window xid;
  bool* lost;  // the window's own flag, null once we closed it
  bool gone = false;
};

std::vector<Watched>& WatchedWindows() {
  static std::vector<Watched> w;
  return w;
}

std::function<void()>& DisplayLostHandler() {
  static std::function<void()> h;
  return h;
}

XErrorHandler g_previousError = nullptr;
XIOErrorHandler g_previousIo = nullptr;

int OnXError(Display* display, XErrorEvent* e) {
  bool anyLost = false;
  for (Watched& w : WatchedWindows()) {
    if ((e->error_code == BadDrawable || e->error_code == BadWindow) && e->resourceid == w.xid &&
        !w.gone) {
      w.gone = true;
      if (w.lost) *w.lost = true;
      Log::Warning("window: the display server closed the game's window");
    }
    anyLost = anyLost || w.gone;
  }
  // Once the window is gone, what still names it (the GL driver's drawable, our own
  // clean-up) fails too: the run is ending, those errors are expected.
  if (anyLost) return 0;
  return g_previousError ? g_previousError(display, e) : 0;
}

int OnXIoError(Display* display) {
  if (auto& handler = DisplayLostHandler()) {
    Log::Warning("window: the connection to the display is gone; saving and ending the game");
    handler();
    _exit(0);
  }
  return g_previousIo ? g_previousIo(display) : 0;
}

}  // namespace

void GuardWindow(SDL_Window* window, bool* lost) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // After SDL's video start-up, so SDL's own handlers are the ones we pass errors on to. SDL
  // puts back what it found when its video stops, so each new start needs ours again.
  if (XErrorHandler previous = XSetErrorHandler(OnXError); previous != OnXError)
    g_previousError = previous;
  if (XIOErrorHandler previous = XSetIOErrorHandler(OnXIoError); previous != OnXIoError)
    g_previousIo = previous;
  WatchedWindows().push_back({window, info.info.x11.display, info.info.x11.window, lost});
}

void UnguardWindow(SDL_Window* window) {
  for (Watched& w : WatchedWindows()) {
    if (w.window != window) continue;
    // Our own destruction of a window that is already gone fails at the server: wait for
    // that answer here, while the guard still stands, rather than after SDL has put its
    // handler back.
    if (w.gone) XSync(w.display, False);
    w.window = nullptr;
    w.lost = nullptr;
  }
  // A lost window stays known: anything still naming it is expected to fail.
  std::erase_if(WatchedWindows(), [](const Watched& w) { return !w.window && !w.gone; });
}

void SetDisplayLostHandler(std::function<void()> handler) {
  DisplayLostHandler() = std::move(handler);
}

}  // namespace rs
