#pragma once
// The GL renderer's parts, for the files that make it up:
//   renderer.cpp       the frame: cameras in order, the sun, capture, start-up
//   shadow_pass.cpp    the sun's shadow map
//   scene_pass.cpp     lit meshes (instanced), into the bound framebuffer
//   effects_pass.cpp   tyre marks and particles, after the meshes
//   post_effects.cpp   bloom, ambient occlusion and depth of field
//   ui_pass.cpp        the interface's draw list on top
// The frame list (what each camera draws) is gathered without GL in frame_list.cpp.

#include <unordered_map>
#include <vector>

#include "platform/rendering.h"
#include "platform/rendering/gl/gpu_resources.h"
#include "platform/rendering/gl/instancing.h"
#include "platform/rendering/gl/programs.h"
#include "platform/rendering/rigid_skin.h"

namespace rs::gl_render {

struct ParticleVertex {
  Vec3 position;
  Vec2 uv;
  Vec4 color;
};

// The sun's shadow maps for this frame, as the lit pass reads them: up to three cascades,
// each a slice of the camera's view in a tile of one depth texture (2x2 tiles).
constexpr int kMaxCascades = 3;
struct ShadowSetup {
  bool on = false;
  int cascades = 0;
  Mat4 viewProj[kMaxCascades]{Mat4(1.0f), Mat4(1.0f), Mat4(1.0f)};  // world to the tile's box
  float splitFar[kMaxCascades]{};      // m along the view where each cascade ends
  float bias[kMaxCascades]{};          // depth units against acne
  float normalOffset[kMaxCascades]{};  // m along the surface normal before the look-up
  bool soft = false;
  float texel = 0.0f;  // one texel of the whole texture in its coordinates
};

class GlRenderer final : public Renderer {
 public:
  bool Init(bool gles, std::string& error);
  ~GlRenderer() override;
  void Render(Scene& scene, int width, int height) override;
  RgbImage Capture() override;
  int lastWidth() const { return lastWidth_; }
  int lastHeight() const { return lastHeight_; }

 private:
  // renderer.cpp
  void RenderToTexture(Scene& scene, Camera& cam, const Light* sun);
  void RenderMain(Scene& scene, Camera& cam, const Light* sun, int width, int height);
  void ReportGlErrors();
  void DrawSky(const Mat4& viewProj, const Light* sun);
  // shadow_pass.cpp
  ShadowSetup RenderShadows(const FrameList& list, const Camera& cam, float aspect,
                            const Light* sun);
  // scene_pass.cpp
  void DrawScene(Scene& scene, const Camera& cam, const FrameList& list, const Mat4& viewProj,
                 const Light* sun, const ShadowSetup& shadow);
  void SetSceneUniforms(const Camera& cam, const Mat4& viewProj, const Light* sun,
                        const ShadowSetup& shadow);
  void DrawLit(const DrawGroup& g, bool shadowOn);
  void UploadInstances();
  // effects_pass.cpp
  void DrawEffects(Scene& scene, const Camera& cam, const Mat4& viewProj, const Light* sun);
  void DrawSkidMarks(Scene& scene, const Camera& cam);
  void DrawParticles(Scene& scene, const Camera& cam, Vec3 light);
  void StreamEffectQuads(int shape, Vec3 light);
  void Draw(const DrawGroup& g);
  // The skinned model's bones and palette for the lit program (or none for an ordinary
  // group), and its bones for the depth program.
  void SetLitSkin(const RigidSkin* skin);
  void SetDepthSkin(const RigidSkin* skin);
  // post_effects.cpp
  struct Effects {
    const Bloom* bloom = nullptr;
    const AmbientOcclusion* ao = nullptr;
    const DepthOfField* dof = nullptr;
  };
  // From the scene's target at its size (the render scale's) to the screen at its own.
  void ApplyPostEffects(const Camera& cam, const Effects& fx, bool smooth, int sceneWidth,
                        int sceneHeight, int width, int height);
  // The scene's target to the screen through the edge-smoothing pass.
  void PresentSmoothed(int sceneWidth, int sceneHeight, int width, int height);
  void FullscreenDraw();
  // ui_pass.cpp
  void DrawUi(const UiDrawList& list, int width, int height);

  Programs programs_;
  GpuCache cache_;
  Instancer instancer_;
  GLuint emptyVao_ = 0, particleVao_ = 0, particleVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
  GLuint instanceVbo_ = 0;
  std::unordered_map<const RenderTarget*, Target> cameraTargets_;
  Target shadow_, scene_, bloomA_, bloomB_, ao_;
  MultisampleTarget multisample_;
  int maxSamples_ = 0;              // what the context offers
  bool multisampleFailed_ = false;  // the driver refused the target once: drawn without
  bool directResolve_ = true;       // false once the window refused a resolving blit
  // Kept between frames so a steady frame allocates nothing.
  FrameList list_;
  std::vector<DrawGroup> groups_, blendedGroups_;
  Vec4 slotColor_[RigidSkin::kMaxSlots], slotEmission_[RigidSkin::kMaxSlots],
      slotSurface_[RigidSkin::kMaxSlots];
  std::vector<DrawItem> cascadeCasters_;  // every cascade's casters, one copy per cascade
  std::vector<float> cascadeOf_;          // the cascade of each
  std::vector<ParticleVertex> particleVerts_;
  int lastWidth_ = 0, lastHeight_ = 0;
  bool reportedError_ = false;
};

}  // namespace rs::gl_render
