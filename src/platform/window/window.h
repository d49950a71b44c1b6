#pragma once
// The game's one window and its GL context.
//
// We ask SDL for an OpenGL ES 3.0 context first (what phones have, and what Mesa offers
// with no display server) and fall back to a desktop 3.3 core context. The renderer writes
// its shaders once and prefixes the version line that matches isGles().
//
// Events: PollEvents() drains SDL's queue, handles what belongs to the window (close,
// resize, F11 full screen) and hands every event to the listeners, so the input and UI code
// see the raw SDL events without owning the loop. The drawable's size is read again on every
// poll: a window resized without a window manager (F11 on a bare X server) may send no
// resize event, and the layout must follow the pixels actually there.

#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace rs {

struct WindowSettings {
  std::string title = "Roda Solta";
  int width = 1280;  // window size in screen points
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool resizable = true;
  bool highDpi = true;
  bool hidden = false;  // for tests and captures: no window on screen
  // Try the desktop 3.3 core context before ES 3.0 (the fallback path, for tests).
  bool desktopGlFirst = false;
};

class Window {
 public:
  using EventListener = std::function<void(const SDL_Event&)>;

  // Opens the window and makes its context current. Null (and the reason in error) when
  // there is no video device or no usable GL context.
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
  // The open window, or null (headless).
  static Window* Current();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Drains the event queue: the window handles close, resize and F11, then every listener
  // sees every event in order.
  void PollEvents();
  // Shows the frame just drawn.
  void Present();

  bool quitRequested() const { return quitRequested_; }
  // The display server took the window away (another client destroyed it). A lost window
  // draws nothing more and asks to quit, so the run ends and saves as a close does.
  bool lost() const { return lost_; }
  void RequestQuit() { quitRequested_ = true; }
  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  void SetVsync(bool on);

  // Size of the drawable in pixels (what the renderer and the UI draw into).
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  // Size in screen points, and pixels per point (2 on a high-DPI screen).
  int width() const { return width_; }
  int height() const { return height_; }
  float drawableScale() const { return width_ > 0 ? float(pixelWidth_) / float(width_) : 1.0f; }

  bool isGles() const { return gles_; }
  const std::string& glVersion() const { return glVersion_; }
  SDL_Window* sdlWindow() const { return window_; }

  // Listeners on every SDL event, in the order they were added. Input and UI add theirs
  // at start-up; the list outlives any one window.
  static std::vector<EventListener>& eventListeners();

 private:
  Window() = default;
  void RefreshSize();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = false;
  bool fullscreen_ = false;
  bool quitRequested_ = false;
  bool lost_ = false;  // set by the display guard
  int width_ = 0, height_ = 0, pixelWidth_ = 0, pixelHeight_ = 0;
  std::string glVersion_;
};

}  // namespace rs
