// The GL renderer's frame: cameras that draw into textures first (the minimap), then the main
// camera with its shadow map and effects, then the interface; and start-up, capture and the
// renderer's registry.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>

#include "core/log.h"
#include "platform/rendering/gl/gl_renderer.h"
#include "platform/ui_draw.h"

namespace rs {

namespace gl_render {

bool GlRenderer::Init(bool gles, std::string& error) {
  if (!programs_.Build(gles, error)) return false;
  gl::GenVertexArrays(1, &emptyVao_);
  gl::GenBuffers(1, &instanceVbo_);
  // Streamed geometry: particles and the interface.
  gl::GenVertexArrays(1, &particleVao_);
  gl::GenBuffers(1, &particleVbo_);
  gl::BindVertexArray(particleVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), nullptr);
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
  gl::GenVertexArrays(1, &uiVao_);
  gl::GenBuffers(1, &uiVbo_);
  gl::GenBuffers(1, &uiIbo_);
  gl::BindVertexArray(uiVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, u)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, r)));
  gl::BindVertexArray(0);
  gl::GetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  cache_.Init();
  return true;
}

GlRenderer::~GlRenderer() {
  cache_.Release();
  for (auto& [cam, t] : cameraTargets_) t.Release();
  shadow_.Release();
  scene_.Release();
  multisample_.Release();
  bloomA_.Release();
  ao_.Release();
  bloomB_.Release();
  programs_.Release();
  GLuint vaos[] = {emptyVao_, particleVao_, uiVao_};
  gl::DeleteVertexArrays(3, vaos);
  GLuint bufs[] = {particleVbo_, uiVbo_, uiIbo_, instanceVbo_};
  gl::DeleteBuffers(4, bufs);
}

void GlRenderer::Render(Scene& scene, int width, int height) {
  const auto t0 = std::chrono::steady_clock::now();
  const int64_t driverAtStart = gl::DriverNanoseconds();
  cache_.BeginFrame();
  stats_ = RenderStats();
  width = std::max(1, width);
  height = std::max(1, height);
  lastWidth_ = width;
  lastHeight_ = height;
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  // Our world is left-handed (+z forward) and the view mirrors z into GL's right-handed
  // space, so triangles wound counter-clockwise seen from outside reach the screen
  // clockwise.
  gl::FrontFace(GL_CW);

  // The sun: the first enabled light, found once for every camera of the frame.
  const Light* sun = nullptr;
  for (Light* l : scene.ComponentsOfType<Light>())
    if (l->enabled()) {
      sun = l;
      break;
    }
  // Cameras that draw into textures first (the minimap), then the main camera.
  Camera* main = nullptr;
  for (Camera* cam : scene.ComponentsOfType<Camera>()) {
    if (!cam->enabled()) continue;
    if (!cam->targetTexture) {
      if (!main) main = cam;
      continue;
    }
    RenderToTexture(scene, *cam, sun);
  }

  if (main) {
    RenderMain(scene, *main, sun, width, height);
  } else {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, width, height);
    gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  DrawUi(CurrentUiDrawList(), width, height);
  cache_.Evict();
  ReportGlErrors();
  stats_.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  stats_.driverMilliseconds = double(gl::DriverNanoseconds() - driverAtStart) * 1e-6;
  RenderStats::last() = stats_;
}

void GlRenderer::ReportGlErrors() {
  for (GLenum e = gl::GetError(); e != GL_NO_ERROR && stats_.glErrors < 16; e = gl::GetError()) {
    if (stats_.glErrors++ == 0 && !reportedError_) {
      reportedError_ = true;  // once a run: a broken frame repeats every frame
      char code[16];
      std::snprintf(code, sizeof code, "0x%04x", e);
      Log::Error(std::string("renderer: GL error ") + code + " while drawing a frame");
    }
  }
}

RgbImage GlRenderer::Capture() {
  RgbImage img;
  if (lastWidth_ <= 0 || lastHeight_ <= 0) return img;
  img.width = lastWidth_;
  img.height = lastHeight_;
  std::vector<uint8_t> rgba(size_t(img.width) * img.height * 4);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  img.rgb.resize(size_t(img.width) * img.height * 3);
  // GL's row 0 is the bottom one.
  for (int y = 0; y < img.height; ++y) {
    const uint8_t* src = &rgba[size_t(img.height - 1 - y) * img.width * 4];
    uint8_t* dst = &img.rgb[size_t(y) * img.width * 3];
    for (int x = 0; x < img.width; ++x) {
      dst[x * 3 + 0] = src[x * 4 + 0];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  return img;
}

void GlRenderer::RenderToTexture(Scene& scene, Camera& cam, const Light* sun) {
  RenderTarget& rt = *cam.targetTexture;
  const int w = std::max(1, rt.width), h = std::max(1, rt.height);
  Target& t = cameraTargets_[&rt];
  t.Ensure(w, h, true, true);
  rt.ui.rendererId = t.color;
  rt.ui.width = w;
  rt.ui.height = h;
  const float aspect = float(w) / float(h);
  GatherFrame(scene, cam, aspect, 0.0f, list_);
  // Drawn upside down, so the texture's row 0 is the picture's top as the interface
  // expects of every texture; the flip turns the winding back to counter-clockwise.
  const Mat4 flip = glm::scale(Mat4(1.0f), Vec3(1.0f, -1.0f, 1.0f));
  const Mat4 viewProj = flip * cam.projectionMatrix(aspect) * cam.viewMatrix();
  gl::BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  gl::Viewport(0, 0, w, h);
  gl::ClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.0f);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl::FrontFace(GL_CCW);
  DrawScene(scene, cam, list_, viewProj, sun, ShadowSetup());
  gl::FrontFace(GL_CW);
}

void GlRenderer::RenderMain(Scene& scene, Camera& cam, const Light* sun, int width, int height) {
  const float aspect = float(width) / float(height);
  const bool shadowsWanted = sun && sun->shadows != LightShadows::None &&
                             QualitySettings::shadows != ShadowQuality::Disable;
  GatherFrame(scene, cam, aspect, shadowsWanted ? QualitySettings::shadowDistance : 0.0f, list_);
  const ShadowSetup shadow = RenderShadows(list_, cam, aspect, sun);

  Effects fx;
  if (const PostProcessVolume* volume = PostProcessVolume::Find(scene)) {
    fx.bloom = volume->profile.GetActive<Bloom>();
    fx.ao = volume->profile.GetActive<AmbientOcclusion>();
    fx.dof = volume->profile.GetActive<DepthOfField>();
  }
  const bool effects = fx.bloom || fx.ao || fx.dof;
  // A camera that asks for its depth gets it in the scene's target even with no effect on.
  const bool post = effects || cam.depthTexture;

  const Mat4 viewProj = cam.projectionMatrix(aspect) * cam.viewMatrix();
  // The scene at the render scale's size; multisampled where asked and offered, resolved
  // into the scene's target before anything reads it.
  const int sw = GraphicsOptions::SceneSize(width), sh = GraphicsOptions::SceneSize(height);
  int samples = GraphicsOptions::antiAliasing >= 2 ? std::min(maxSamples_, 4) : 0;
  if (samples < 2 || multisampleFailed_) samples = 0;
  if (samples && !multisample_.Ensure(sw, sh, samples)) {
    multisampleFailed_ = true;
    samples = 0;
    Log::Warning("renderer: no multisampled target of " + std::to_string(sw) + "x" +
                 std::to_string(sh) + "; drawing without anti-aliasing");
  }
  // With no effect, no scaling and no multisampling the scene goes straight to the screen.
  const bool scaled = sw != width || sh != height;
  // The edge-smoothing pass where asked, or where multisampling was asked and is not had.
  const bool smooth =
      GraphicsOptions::antiAliasing == 1 || (GraphicsOptions::antiAliasing >= 2 && samples == 0);
  const bool offscreen = post || scaled || samples || smooth;
  if (samples) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, multisample_.fbo);
  } else if (offscreen) {
    scene_.Ensure(sw, sh, true, true);
    gl::BindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  } else {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  stats_.sceneWidth = sw;
  stats_.sceneHeight = sh;
  stats_.samples = samples;
  gl::Viewport(0, 0, sw, sh);
  const Vec4 bg = cam.backgroundColor;
  gl::ClearColor(bg.r, bg.g, bg.b, 1.0f);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (RenderSettings::sky && cam.drawSky && !cam.orthographic) DrawSky(viewProj, sun);
  DrawScene(scene, cam, list_, viewProj, sun, shadow);
  // With nothing to do after the scene at the screen's own size, the samples resolve straight
  // into the window, where the driver allows it (its format must match the target's).
  bool resolved = false;
  if (samples && !post && !scaled && directResolve_) {
    ReportGlErrors();  // the frame's own errors so far, apart from the blit's
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, multisample_.fbo);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::BlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    resolved = gl::GetError() == GL_NO_ERROR;
    directResolve_ = resolved;
    if (resolved) scene_.Release();
  }
  if (samples && !resolved) {
    // Depth is resolved only for the effects that read it.
    scene_.Ensure(sw, sh, true, post);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, multisample_.fbo);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, scene_.fbo);
    gl::BlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh,
                        post ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
  }
  if (effects) {
    ApplyPostEffects(cam, fx, smooth, sw, sh, width, height);
  } else if (smooth) {
    PresentSmoothed(sw, sh, width, height);
  } else if (offscreen && !resolved) {
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::BlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                        scaled ? GL_LINEAR : GL_NEAREST);
  }
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::Viewport(0, 0, width, height);
}

// The sky in place of the clear colour: one triangle over the screen, behind everything.
void GlRenderer::DrawSky(const Mat4& viewProj, const Light* sun) {
  const SkyProgram& p = programs_.sky;
  gl::UseProgram(p.id);
  SetUniform(p.invViewProj, glm::inverse(viewProj));
  SetUniform(p.toSun, sun ? -glm::normalize(sun->transform()->forward()) : kUp);
  SetUniform(p.horizon, RenderSettings::fogColor);
  SetUniform(p.zenith, RenderSettings::skyZenith);
  SetUniform(p.sunColor, sun ? sun->color : Vec3(0.0f));
  gl::Disable(GL_DEPTH_TEST);
  gl::DepthMask(GL_FALSE);
  gl::Disable(GL_CULL_FACE);
  gl::BindVertexArray(emptyVao_);
  gl::DrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  ++stats_.triangles;
  gl::Enable(GL_CULL_FACE);
  gl::DepthMask(GL_TRUE);
  gl::Enable(GL_DEPTH_TEST);
}

}  // namespace gl_render

namespace {
Renderer* g_current = nullptr;
}  // namespace

RenderStats& RenderStats::last() {
  static RenderStats stats;
  return stats;
}

Renderer::Renderer() = default;

Renderer::~Renderer() {
  if (g_current == this) g_current = nullptr;
}

Renderer* Renderer::Current() {
  return g_current;
}

bool& Renderer::timeDriver() {
  static bool on = false;
  return on;
}

std::unique_ptr<Renderer> Renderer::Create(GetProcAddress getProc, bool gles, std::string& error) {
  if (!gl::Load(getProc, timeDriver(), error)) return nullptr;
  auto r = std::make_unique<gl_render::GlRenderer>();
  if (!r->Init(gles, error)) return nullptr;
  if (!g_current) g_current = r.get();
  return r;
}

RgbImage CaptureScreen() {
  auto* r = static_cast<gl_render::GlRenderer*>(Renderer::Current());
  Scene* scene = Scene::Active();
  if (!r || !scene || r->lastWidth() <= 0) return RgbImage();
  r->Render(*scene, r->lastWidth(), r->lastHeight());
  return r->Capture();
}

}  // namespace rs
