// The windowed run: an SDL window with a GL context, the renderer, and the session's frames.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/session.h"
#include "app/window_loop.h"
#include "core/cost_histogram.h"
#include "core/log.h"
#include "flow/graphics_options.h"
#include "platform/audio/audio_device.h"
#include "platform/frame.h"
#include "platform/input/sdl_input.h"
#include "platform/rendering.h"
#include "platform/rendering/settings.h"
#include "platform/scene.h"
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

// Holds the frame rate at the player's cap: each frame waits for its slot on a steady clock,
// and a frame that ran late starts the count again rather than rushing to catch up.
class FrameCap {
 public:
  using Clock = std::chrono::steady_clock;
  void Wait(int framesPerSecond) {
    const Clock::time_point now = Clock::now();
    if (framesPerSecond <= 0) {
      next_ = now;
      return;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / framesPerSecond));
    next_ += period;
    if (next_ < now - period || next_ > now + period) next_ = now;
    std::this_thread::sleep_until(next_);
  }

 private:
  Clock::time_point next_ = Clock::now();
};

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
  FrameCap cap;
  // A player's first start picks the graphics options from its first frames in the town;
  // runs driven by automation (scripts, the demo, screenshots, a quality level) keep what
  // they were given.
  const bool benchmark = !scripted && options.screenshot.empty() &&
                         options.extra.count("quality") == 0 &&
                         !HasStoredGraphicsOptions(KeyValueStore::Get());
  GraphicsBenchmark bench;
  std::chrono::steady_clock::time_point benchFrom{};
  auto last = std::chrono::steady_clock::now();
  const auto started = last;
  // The frame rate counts from the first frame a second in, past loading and first uploads.
  std::chrono::steady_clock::time_point rateFrom{};
  long frames = 0;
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
    // Replays run as fast as they can; a player's frames keep to the cap.
    if (!scripted) cap.Wait(GraphicsOptions::frameCap);
    if (rateFrom == std::chrono::steady_clock::time_point{}) {
      if (std::chrono::steady_clock::now() - started >= std::chrono::seconds(1))
        rateFrom = std::chrono::steady_clock::now();
    } else {
      ++frames;
    }
    const auto now = std::chrono::steady_clock::now();
    if (benchmark && !bench.done() && Scene::Active() && Scene::Active()->name() == "Game") {
      if (benchFrom == std::chrono::steady_clock::time_point{}) benchFrom = now;
      if (bench.AddFrame(std::chrono::duration<double>(now - benchFrom).count(),
                         std::chrono::duration<double, std::milli>(now - last).count())) {
        const GraphicsChoice& c = bench.choice();
        GraphicsOptions::renderScalePercent = c.renderScalePercent;
        GraphicsOptions::antiAliasing = c.antiAliasing;
        GraphicsOptions::frameCap = c.frameCap;
        GraphicsOptions::tuningProgress = -1.0f;
        StoreGraphicsOptions(KeyValueStore::Get());
        Log::Info("graphics: this machine plays at " + std::to_string(c.renderScalePercent) +
                  " % scale, " +
                  (c.antiAliasing == 4   ? "4x"
                   : c.antiAliasing == 1 ? "edge-smoothing"
                                         : "no") +
                  " anti-aliasing, " +
                  (c.frameCap ? std::to_string(c.frameCap) : std::string("unlimited")) +
                  " frames a second at most");
      } else {
        GraphicsOptions::tuningProgress = float(bench.progress());
      }
    }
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
    std::printf("scene size: %dx%d\n", stats.sceneWidth, stats.sceneHeight);
    std::printf("multisampling: %dx\n", stats.samples);
    std::printf("shadow draw calls: %d\n", stats.shadowCasters);
    std::printf("interface draw calls: %d\n", stats.uiDrawCalls);
    std::printf("effect draw calls: %d\n", stats.effectDrawCalls);
    const double seconds = rateFrom == std::chrono::steady_clock::time_point{}
                               ? 0.0
                               : std::chrono::duration<double>(last - rateFrom).count();
    if (seconds > 0.0) std::printf("frame rate: %.1f fps\n", double(frames) / seconds);
  }
  SetDisplayLostHandler(nullptr);
  StopSdlPads();
  Window::eventListeners().erase(Window::eventListeners().begin() + long(listenerIndex));
  renderer.reset();
  window.reset();
  return finished != 0 ? finished : code;
}

}  // namespace rs
