// The sun's shadow map: every caster within the shadow distance of the camera drawn into a
// depth texture from the sun's side.

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/rendering/gl/gl_renderer.h"

namespace rs::gl_render {

ShadowSetup GlRenderer::RenderShadows(const FrameList& list, const Camera& cam, const Light* sun) {
  ShadowSetup s;
  const float distance = QualitySettings::shadowDistance;
  if (!sun || sun->shadows == LightShadows::None ||
      QualitySettings::shadows == ShadowQuality::Disable || distance <= 0.0f)
    return s;
  const int size = QualitySettings::shadowMapSize();
  shadow_.Ensure(size, size, false, true);
  // An orthographic box around everything within the shadow distance of the camera,
  // looking along the sun's rays; texel-snapped so shadows do not crawl as the camera moves.
  const Vec3 dir = glm::normalize(sun->transform()->forward());
  const Vec3 up = std::abs(dir.y) > 0.99f ? kForward : kUp;
  const float r = distance;
  const Mat4 lightView = glm::lookAt(Vec3(0.0f), dir, up);
  Vec3 centre = Vec3(lightView * Vec4(cam.transform()->position(), 1.0f));
  const float texel = 2.0f * r / float(size);
  centre.x = std::floor(centre.x / texel) * texel;
  centre.y = std::floor(centre.y / texel) * texel;
  // View space looks down -z: near and far planes around the centre's depth.
  const float depthRange = 4.0f * r;
  const Mat4 proj = glm::ortho(centre.x - r, centre.x + r, centre.y - r, centre.y + r,
                               -centre.z - 2.0f * r, -centre.z + 2.0f * r);
  s.on = true;
  s.viewProj = proj * lightView;
  s.bias = sun->shadowBias / depthRange;
  s.soft = QualitySettings::softShadows();
  s.texel = 1.0f / float(size);

  gl::BindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo);
  gl::Viewport(0, 0, size, size);
  gl::Clear(GL_DEPTH_BUFFER_BIT);
  gl::UseProgram(programs_.depth.id);
  SetUniform(programs_.depth.viewProj, s.viewProj);
  gl::Enable(GL_POLYGON_OFFSET_FILL);
  gl::PolygonOffset(1.5f, 2.0f);
  gl::Disable(GL_CULL_FACE);  // open shapes (ramps' edges, planes) cast from both sides
  instancer_.Begin();
  instancer_.Group(list.casters, false, true, groups_);
  UploadInstances();
  for (const DrawGroup& g : groups_) {
    Draw(g);
    ++stats_.shadowCasters;
  }
  gl::Disable(GL_POLYGON_OFFSET_FILL);
  gl::Enable(GL_CULL_FACE);
  return s;
}

}  // namespace rs::gl_render
