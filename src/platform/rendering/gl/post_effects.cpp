// The post effects, from the scene's colour and depth target to the screen: bloom at a
// quarter of the size (bright parts, blurred across and down), ambient occlusion at half the
// size, then one composite pass with depth of field, the occlusion and the bloom.

#include <algorithm>
#include <cmath>

#include "platform/rendering/gl/gl_renderer.h"

namespace rs::gl_render {

// No vertex buffer is read, so the vertex shader must place the three corners itself. The caller
// sets the program, target, viewport and textures first.
void GlRenderer::FullscreenDraw() {
  gl::DrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  ++stats_.effectDrawCalls;
  stats_.triangles += 1;
}

void GlRenderer::PresentSmoothed(int sceneWidth, int sceneHeight, int width, int height) {
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::BindVertexArray(emptyVao_);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::Viewport(0, 0, width, height);
  const PresentProgram& p = programs_.present;
  gl::UseProgram(p.id);
  SetUniform(p.color, 0);
  // The step is one texel of the scene's texture, which is what gets sampled, even when the window
  // has another size.
  SetUniform(p.texel, Vec2(1.0f / sceneWidth, 1.0f / sceneHeight));
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, scene_.color);
  FullscreenDraw();
  gl::Enable(GL_DEPTH_TEST);
  gl::Enable(GL_CULL_FACE);
}

void GlRenderer::ApplyPostEffects(const Camera& cam, const Effects& fx, bool smooth, int sceneWidth,
                                  int sceneHeight, int width, int height) {
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::BindVertexArray(emptyVao_);
  if (fx.bloom) {
    // A 1920x1080 scene gives 480x270. The floor of 1 keeps a scene under four pixels wide or high
    // from asking for an empty texture.
    const int bw = std::max(1, sceneWidth / 4), bh = std::max(1, sceneHeight / 4);
    bloomA_.Ensure(bw, bh, true, false);
    bloomB_.Ensure(bw, bh, true, false);
    gl::Viewport(0, 0, bw, bh);
    // Bound only after both Ensure calls, since a rebuilt target leaves its own framebuffer bound.
    gl::BindFramebuffer(GL_FRAMEBUFFER, bloomA_.fbo);
    const BrightProgram& bright = programs_.bright;
    gl::UseProgram(bright.id);
    SetUniform(bright.color, 0);
    SetUniform(bright.threshold, std::clamp(fx.bloom->threshold, 0.0f, 1.0f));
    SetUniform(bright.texel, Vec2(1.0f / sceneWidth, 1.0f / sceneHeight) * 1.5f);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, scene_.color);
    FullscreenDraw();
    const BlurProgram& blur = programs_.blur;
    gl::UseProgram(blur.id);
    SetUniform(blur.source, 0);
    // The blur goes across from A into B, then down from B back into A, because a texture must not
    // be sampled while it is being drawn into. The result ends in bloomA_, where the composite
    // pass reads it.
    gl::BindFramebuffer(GL_FRAMEBUFFER, bloomB_.fbo);
    gl::BindTexture(GL_TEXTURE_2D, bloomA_.color);
    SetUniform(blur.step, Vec2(1.0f / bw, 0.0f));
    FullscreenDraw();
    gl::BindFramebuffer(GL_FRAMEBUFFER, bloomA_.fbo);
    gl::BindTexture(GL_TEXTURE_2D, bloomB_.color);
    SetUniform(blur.step, Vec2(0.0f, 1.0f / bh));
    FullscreenDraw();
  }
  const AmbientOcclusion* ao = fx.ao;
  const Vec2 clip(cam.nearClipPlane, cam.farClipPlane);
  // Occlusion is worked out from the scene's depth alone. The projection scale uses half the
  // target's height over the tangent of half the field of view: 540 rows at 60 degrees give 270 /
  // 0.577, about 468.
  if (ao) {
    const int aw = std::max(1, sceneWidth / 2), ah = std::max(1, sceneHeight / 2);
    ao_.Ensure(aw, ah, true, false);
    gl::BindFramebuffer(GL_FRAMEBUFFER, ao_.fbo);
    gl::Viewport(0, 0, aw, ah);
    const AoProgram& p = programs_.ao;
    gl::UseProgram(p.id);
    SetUniform(p.depth, 0);
    SetUniform(p.texel, Vec2(1.0f / aw, 1.0f / ah));
    SetUniform(p.clip, clip);
    // Pixels of this target per metre at one metre's distance.
    SetUniform(p.projScale, 0.5f * ah / std::tan(0.5f * cam.fieldOfView * kDeg2Rad));
    SetUniform(p.intensity, std::clamp(ao->intensity, 0.0f, 1.0f));
    SetUniform(p.radius, std::max(0.01f, ao->radius));
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, scene_.depth);
    FullscreenDraw();
  }
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::Viewport(0, 0, width, height);
  const CompositeProgram& c = programs_.composite;
  gl::UseProgram(c.id);
  // These unit numbers must agree with the ActiveTexture calls below.
  SetUniform(c.color, 0);
  SetUniform(c.depth, 1);
  SetUniform(c.bloom, 2);
  SetUniform(c.aoTex, 3);
  // Offsets are in the scene's texels, whatever the screen's size.
  SetUniform(c.texel, Vec2(1.0f / sceneWidth, 1.0f / sceneHeight));
  SetUniform(c.clip, clip);
  const DepthOfField* dof = fx.dof;
  SetUniform(c.ao, ao ? 1 : 0);
  SetUniform(c.smooth, smooth ? 1 : 0);
  SetUniform(c.dof, dof ? 1 : 0);
  SetUniform(c.focus, dof ? std::max(0.01f, dof->focusDistance) : 10.0f);
  // The height factor keeps the blur the same share of the picture at any render scale. A focal
  // length of 50 at aperture 2 gives 25 at 1440 rows and 18.75 at 1080. The aperture's floor of
  // 0.1 prevents a division by zero.
  SetUniform(c.dofScale,
             dof ? dof->focalLength / std::max(0.1f, dof->aperture) * sceneHeight / 1440.0f : 0.0f);
  SetUniform(c.bloomOn, fx.bloom ? 1 : 0);
  SetUniform(c.bloomIntensity, fx.bloom ? std::max(0.0f, fx.bloom->intensity) : 0.0f);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, scene_.color);
  gl::ActiveTexture(GL_TEXTURE1);
  gl::BindTexture(GL_TEXTURE_2D, scene_.depth);
  gl::ActiveTexture(GL_TEXTURE2);
  // The white texture keeps the sampler bound to something valid when bloom is off; bloomOn tells
  // the shader which case it has.
  gl::BindTexture(GL_TEXTURE_2D, fx.bloom ? bloomA_.color : cache_.white());
  gl::ActiveTexture(GL_TEXTURE3);
  gl::BindTexture(GL_TEXTURE_2D, ao ? ao_.color : cache_.white());
  // Unit 0 is made active again so that later binds which name no unit do not land on unit 3.
  gl::ActiveTexture(GL_TEXTURE0);
  FullscreenDraw();
  // Both are switched on whatever they were before, so callers must expect depth testing and
  // culling to be enabled on return.
  gl::Enable(GL_DEPTH_TEST);
  gl::Enable(GL_CULL_FACE);
}

}  // namespace rs::gl_render
