/*
 * Opens an SDL window with an OpenGL context, trying ES 3.0 and desktop 3.3 in the order the
 * settings give, and passes SDL's events to the window and its listeners. Open starts video, makes
 * the window, reads its size and GL version, then hands it to the display guard. The guard can
 * later set lost_ from outside, which stops size reads and buffer swaps and becomes a quit request
 * in PollEvents. A count shared by the windows decides when SDL's video starts and stops.
 */
#include "platform/window/window.h"

#include <SDL.h>

#include "core/log.h"
#include "platform/window/display_guard.h"

namespace rs {

namespace {
Window* g_current = nullptr;
int g_videoUsers = 0;

// The first user starts SDL; later calls just raise the count. A failed start sets it back to 0,
// so the next call tries again.
bool InitVideo(std::string& error) {
  if (g_videoUsers++ > 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no video device: ") + SDL_GetError();
    g_videoUsers = 0;
    return false;
  }
  return true;
}

void QuitVideo() {
  if (g_videoUsers > 0 && --g_videoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Sets the attributes for one kind of context; SDL reads them when the window is made.
void RequestContext(bool gles) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}
}  // namespace

std::vector<Window::EventListener>& Window::eventListeners() {
  static std::vector<EventListener> listeners;
  return listeners;
}

Window* Window::Current() {
  return g_current;
}

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
  if (!InitVideo(error)) return nullptr;
  std::unique_ptr<Window> w(new Window());
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

  std::string reasons;
  // With desktopGlFirst false this is {true, false}: ES 3.0 first, then desktop 3.3. Each try
  // makes its own window, and the loop stops at the first context that works.
  const bool order[2] = {!settings.desktopGlFirst, settings.desktopGlFirst};
  for (bool gles : order) {
    RequestContext(gles);
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (!w->window_) {
      reasons += std::string(gles ? " ES 3.0 window: " : " GL 3.3 window: ") + SDL_GetError();
      continue;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_) {
      w->gles_ = gles;
      break;
    }
    reasons += std::string(gles ? " ES 3.0 context: " : " GL 3.3 context: ") + SDL_GetError();
    // This window was made for the context kind that failed. Clearing the pointer keeps the
    // destructor from destroying it again.
    SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
  }
  if (!w->context_) {
    error = "no OpenGL ES 3.0 or OpenGL 3.3 context:" + reasons;
    QuitVideo();
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  w->fullscreen_ = settings.fullscreen;
  w->SetVsync(settings.vsync);
  w->RefreshSize();
  using GetString = const unsigned char* (*)(unsigned);
  if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
    const unsigned kGlVersion = 0x1F02, kGlRenderer = 0x1F01;
    const unsigned char* v = get(kGlVersion);
    const unsigned char* r = get(kGlRenderer);
    w->glVersion_ = std::string(v ? reinterpret_cast<const char*>(v) : "?") + " on " +
                    (r ? reinterpret_cast<const char*>(r) : "?");
  }
  Log::Info("window: " + std::to_string(w->pixelWidth_) + "x" + std::to_string(w->pixelHeight_) +
            " pixels, " + w->glVersion_);
  // The guard keeps the address of lost_, which stays valid when the unique_ptr moves, since the
  // Window itself stays put on the heap.
  GuardWindow(w->window_, &w->lost_);
  g_current = w.get();
  return w;
}

Window::~Window() {
  // A newer window may have taken g_current, so only its holder clears it.
  if (g_current == this) g_current = nullptr;
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  // The guard has to outlast this call, which fails at the X server if the window is already gone.
  // Unguarding then uses the old pointer only for comparison.
  if (window_) SDL_DestroyWindow(window_);
  if (window_) UnguardWindow(window_);
  QuitVideo();
}

void Window::SetVsync(bool on) {
  // Adaptive v-sync first where the driver has it, plain v-sync otherwise.
  if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
  SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = on;
  else
    Log::Warning(std::string("window: full screen not available: ") + SDL_GetError());
  RefreshSize();
}

void Window::RefreshSize() {
  if (lost_) return;
  SDL_GetWindowSize(window_, &width_, &height_);
  SDL_GL_GetDrawableSize(window_, &pixelWidth_, &pixelHeight_);
}

void Window::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quitRequested_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) quitRequested_ = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESIZED)
          RefreshSize();
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) SetFullscreen(!fullscreen_);
        break;
      default:
        break;
    }
    // Runs after the window's own handling, so a listener finds the new size on a resize.
    // Listeners must not add to the list here, as growth would break the loop.
    for (auto& listener : eventListeners()) listener(e);
  }
  RefreshSize();
  // Read last, since X calls made above can set lost_; the quit then shows in this same poll.
  if (lost_) quitRequested_ = true;
}

void Window::Present() {
  if (lost_) return;
  SDL_GL_SwapWindow(window_);
}

}  // namespace rs
