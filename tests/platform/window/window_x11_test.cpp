// The game's window under an X server, and another client acting on it as a window manager
// or a tool like xdotool would. The window must outlive every one of these: a close asks to
// quit, a destroyed window is marked lost and stops drawing (instead of the process dying
// on Xlib's error), and a resize is followed by the drawable size the layout uses.
// gtest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/window/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace rs {
namespace {

// A second connection to the display: the other client.
class OtherClient {
 public:
  OtherClient() : display_(XOpenDisplay(nullptr)) {}
  ~OtherClient() {
    if (display_) XCloseDisplay(display_);
  }
  Display* display() const { return display_; }

  void Close(::Window w) {
    // What a window manager sends when the player clicks the close box.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, w, False, NoEventMask, &e);
    XSync(display_, False);
  }
  void Destroy(::Window w) {
    XDestroyWindow(display_, w);
    XSync(display_, False);
  }
  void Resize(::Window w) {
    XResizeWindow(display_, w, 800, 600);
    XSync(display_, False);
  }

 private:
  Display* display_;
};

::Window XidOf(const Window& w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w.sdlWindow(), &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

struct Act {
  const char* what;
  void (OtherClient::*act)(::Window);
  bool quits, lost;
  int width, height;  // the drawable afterwards
};

TEST(WindowX11Test, OutlivesWhatOtherClientsDoToIt) {
  const Act acts[] = {
      {"closed by the window manager", &OtherClient::Close, true, false, 640, 360},
      {"destroyed by another client", &OtherClient::Destroy, true, true, 640, 360},
      {"resized without a window manager", &OtherClient::Resize, false, false, 800, 600},
  };
  for (const Act& a : acts) {
    WindowSettings settings;
    settings.width = 640;
    settings.height = 360;
    settings.highDpi = false;
    std::string error;
    std::unique_ptr<Window> window = Window::Open(settings, error);
    if (!window) GTEST_SKIP() << "no X window here: " << error;
    const ::Window xid = XidOf(*window);
    if (!xid) GTEST_SKIP() << "the window is not on an X server";
    OtherClient other;
    ASSERT_NE(other.display(), nullptr);
    for (int i = 0; i < 5; ++i) {
      window->PollEvents();
      window->Present();
    }
    (other.*a.act)(xid);
    // A few frames as the loop runs them: events, a draw's size query, the swap.
    for (int i = 0; i < 30 && !window->quitRequested(); ++i) {
      SDL_Delay(10);
      window->PollEvents();
      window->Present();
    }
    EXPECT_EQ(window->quitRequested(), a.quits) << a.what;
    EXPECT_EQ(window->lost(), a.lost) << a.what;
    if (!a.lost) {
      EXPECT_EQ(window->pixelWidth(), a.width) << a.what;
      EXPECT_EQ(window->pixelHeight(), a.height) << a.what;
    }
    window.reset();  // closing a window that is already gone is no error either
  }
}

}  // namespace
}  // namespace rs
