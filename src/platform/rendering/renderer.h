#pragma once
// The GL renderer: draws the active scene's main camera (and any cameras with a target
// texture) with the sun's shadow map, fog, particles and the post-processing profile, then
// the interface's draw list on top. Needs a current OpenGL ES 3.0 or OpenGL 3.3 context.

#include <memory>
#include <string>

#include "platform/rendering/image.h"

namespace rs {

class Scene;

struct RenderStats {
  int drawCalls = 0;  // every draw call of the frame: shadow, scene, particles, effects, UI
  size_t triangles = 0;
  int shadowCasters = 0;                // draws into the shadow map
  int uiDrawCalls = 0;                  // the interface's batches
  int effectDrawCalls = 0;              // full-screen passes of the post effects
  int sceneWidth = 0, sceneHeight = 0;  // the main camera's picture before it is scaled up
  int samples = 0;                      // its multisampling (0: none)
  int glErrors = 0;           // GL errors raised while drawing the frame (0 unless we misuse GL)
  double milliseconds = 0.0;  // CPU time of the last Render call, GL work included up to the
                              // point the driver returned (llvmpipe renders synchronously)
  // Of that, the time spent inside GL calls, when the renderer was made with
  // timeDriver() on (0 otherwise); the rest is our own work on the CPU.
  double driverMilliseconds = 0.0;
  // The last frame rendered by any renderer.
  static RenderStats& last();
};

class Renderer {
 public:
  using GetProcAddress = void* (*)(const char* name);
  // Loads the GL functions and builds the shaders. Null and the reason in error when the
  // context lacks something we need. The first renderer made becomes Current().
  static std::unique_ptr<Renderer> Create(GetProcAddress getProc, bool gles, std::string& error);
  // The renderer of the open window, or null (headless).
  static Renderer* Current();
  // Set before Create to time every GL call (what --stats reports); off by default, as the
  // timing costs a little on every call.
  static bool& timeDriver();
  virtual ~Renderer();

  // Draws the scene, then the interface's current draw list, into the default framebuffer
  // at this size in pixels.
  virtual void Render(Scene& scene, int width, int height) = 0;
  // The default framebuffer as drawn so far this frame (call before presenting).
  virtual RgbImage Capture() = 0;
  const RenderStats& stats() const { return stats_; }

 protected:
  Renderer();
  RenderStats stats_;
};

// Draws the active scene again as it stands and returns the picture: what a screenshot
// button saves. An empty image when nothing renders (headless, or no active scene).
RgbImage CaptureScreen();

}  // namespace rs
