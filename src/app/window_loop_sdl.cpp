// The windowed run: an SDL window with a GL context, the renderer, and the session's frames.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/session.h"
#include "app/window_loop.h"
#include "core/cost_histogram.h"
#include "core/log.h"
#include "platform/audio/audio_device.h"
#include "platform/frame.h"
#include "platform/input/sdl_input.h"
#include "platform/rendering.h"
#include "platform/store.h"
#include "platform/ui/rect.h"
#include "platform/window/display_guard.h"
#include "platform/window/window.h"

namespace rs {

namespace {

void* GlProc(const char* name) {
  return SDL_GL_GetProcAddress(name);
}

// Runs what is left of the session without a window (the window or GL could not be made).
int RunHeadlessInstead(Session& session) {
  session.FallBackToHeadless();
  while (session.Step(session.options().frameDt)) {
  }
  return session.Finish();
}

}  // namespace

bool WindowAvailable(std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return false;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

int RunWindowed(Session& session) {
  const Options& options = session.options();
  WindowSettings settings;
  settings.width = std::max(1, options.width);
  settings.height = std::max(1, options.height);
  settings.fullscreen = options.fullscreen;
  // Scripted runs are replays: they keep the headless frame time and have no use for v-sync.
  const bool scripted = !options.script.empty() || options.demo;
  settings.vsync = !scripted;
  std::string error;
  std::unique_ptr<Window> window = Window::Open(settings, error);
  if (!window) {
    std::fprintf(stderr, "rodasolta: %s; running headless instead\n", error.c_str());
    return RunHeadlessInstead(session);
  }
  Renderer::timeDriver() = options.stats;
  std::unique_ptr<Renderer> renderer = Renderer::Create(&GlProc, window->isGles(), error);
  if (!renderer) {
    std::fprintf(stderr, "rodasolta: cannot render: %s; running headless instead\n", error.c_str());
    window.reset();
    return RunHeadlessInstead(session);
  }

  Window::eventListeners().push_back([w = window.get()](const SDL_Event& e) {
    SdlInputScreen screen;
    screen.width = w->pixelWidth();
    screen.height = w->pixelHeight();
    screen.pixelsPerPoint = w->drawableScale();
    HandleSdlInputEvent(e, screen);
    // A phone sending the game to the background: sound stops with it and comes back with it.
    if (e.type == SDL_APP_WILLENTERBACKGROUND) AudioDevice::Get().Pause();
    if (e.type == SDL_APP_DIDENTERFOREGROUND) AudioDevice::Get().Resume();
  });
  const size_t listenerIndex = Window::eventListeners().size() - 1;
  // Game pads, plugged in now or later; without the subsystem the game plays on as before.
  if (!StartSdlPads()) Log::Warning(std::string("game pads: ") + SDL_GetError());
  // The display gone for good: no frame can follow, so what was earned is saved now.
  SetDisplayLostHandler([] { KeyValueStore::Get().Save(); });

  CostHistogram renderCosts, outsideDriver, renderOutsideDriver;
  auto last = std::chrono::steady_clock::now();
  float dt = options.frameDt;
  for (;;) {
    window->PollEvents();
    if (window->quitRequested()) break;
    Canvas::SetScreenSize(window->pixelWidth(), window->pixelHeight());
    if (!session.Step(dt)) break;
    renderCosts.Add(renderer->stats().milliseconds);
    // The whole frame's CPU time (game and renderer) less the time inside GL calls.
    const RenderStats& drawn = renderer->stats();
    outsideDriver.Add(session.frameCosts().last() - drawn.driverMilliseconds);
    renderOutsideDriver.Add(drawn.milliseconds - drawn.driverMilliseconds);
    window->Present();
    const auto now = std::chrono::steady_clock::now();
    if (!scripted) dt = std::chrono::duration<float>(now - last).count();
    last = now;
  }

  int code = 0;
  if (!options.screenshot.empty() && !window->lost()) {
    const RgbImage image = CaptureScreen();
    if (!SavePng(image, options.screenshot, error)) {
      std::fprintf(stderr, "rodasolta: screenshot: %s\n", error.c_str());
      code = 1;
    }
  }
  const RenderStats stats = RenderStats::last();
  const int finished = session.Finish();
  if (options.stats && renderCosts.count() > 0) {
    std::printf("draw calls: %d\n", stats.drawCalls);
    std::printf("triangles: %zu\n", stats.triangles);
    std::printf("render cost median: %.3f ms\n", renderCosts.Percentile(0.5));
    std::printf("CPU time outside GL median: %.3f ms\n", outsideDriver.Percentile(0.5));
    std::printf("renderer CPU time outside GL median: %.3f ms\n",
                renderOutsideDriver.Percentile(0.5));
    std::printf("render size: %dx%d\n", window->pixelWidth(), window->pixelHeight());
  }
  SetDisplayLostHandler(nullptr);
  StopSdlPads();
  Window::eventListeners().erase(Window::eventListeners().begin() + long(listenerIndex));
  renderer.reset();
  window.reset();
  return finished != 0 ? finished : code;
}

}  // namespace rs
