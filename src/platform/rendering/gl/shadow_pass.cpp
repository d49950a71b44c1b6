// The sun's cascaded shadow maps: the camera's view up to the shadow distance cut into two
// (hard shadows) or three (soft) slices by distance, each covered by an orthographic box
// from the sun's side in one tile of a shared depth texture. Near slices get small boxes and
// sharp shadows; far ones large boxes. Each box is the sphere around its slice, so its size
// does not change as the camera turns, and its centre is snapped to whole texels, so
// shadows do not crawl as the camera moves. Casters are culled per cascade, and every
// cascade's copies of one shape go out in one instanced draw.

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/rendering/gl/gl_renderer.h"

namespace rs::gl_render {

namespace {

// The distance along the view where cascade i of n ends: halfway between an even split and
// a logarithmic one, so the nearest slice is short and sharp without starving the rest.
float SplitFar(int i, int n, float nearPlane, float farPlane) {
  const float t = float(i + 1) / float(n);
  const float uniform = nearPlane + (farPlane - nearPlane) * t;
  const float logarithmic = nearPlane * std::pow(farPlane / nearPlane, t);
  return 0.5f * (uniform + logarithmic);
}

// The smallest sphere around the slice [a, b] of a symmetric view frustum, as the distance
// of its centre along the view and its radius. k is tan²(half vertical) + tan²(half horizontal).
void SliceSphere(float a, float b, float k, float& centre, float& radius) {
  centre = std::min(b, 0.5f * (a + b) * (1.0f + k));
  radius = std::sqrt(
      std::max((b - centre) * (b - centre) + b * b * k, (centre - a) * (centre - a) + a * a * k));
}

}  // namespace

ShadowSetup GlRenderer::RenderShadows(const FrameList& list, const Camera& cam, float aspect,
                                      const Light* sun) {
  ShadowSetup s;
  const float distance = QualitySettings::shadowDistance;
  if (!sun || sun->shadows == LightShadows::None ||
      QualitySettings::shadows == ShadowQuality::Disable || distance <= 0.0f)
    return s;
  const int size = QualitySettings::shadowMapSize();
  const int tile = size / 2;
  shadow_.Ensure(size, size, false, true);
  s.on = true;
  s.soft = QualitySettings::softShadows();
  s.cascades = s.soft ? 3 : 2;
  s.texel = 1.0f / float(size);

  const Vec3 dir = glm::normalize(sun->transform()->forward());
  const Vec3 up = std::abs(dir.y) > 0.99f ? kForward : kUp;
  const Mat4 lightView = glm::lookAt(Vec3(0.0f), dir, up);
  const Vec3 eye = cam.transform()->position(), forward = cam.transform()->forward();
  const float tanV = std::tan(0.5f * cam.fieldOfView * kDeg2Rad), tanH = tanV * aspect;
  const float k = tanV * tanV + tanH * tanH;
  const float nearPlane = std::max(0.1f, cam.nearClipPlane);
  const float farPlane = std::max(nearPlane + 1.0f, std::min(distance, cam.farClipPlane));

  cascadeCasters_.clear();
  cascadeOf_.clear();
  float sliceNear = nearPlane;
  for (int c = 0; c < s.cascades; ++c) {
    const float sliceFar = SplitFar(c, s.cascades, nearPlane, farPlane);
    float along = 0.0f, r = 0.0f;
    SliceSphere(sliceNear, sliceFar, k, along, r);
    // Whole quarter metres: a field of view that eases with speed changes the box in steps,
    // not every frame.
    r = std::ceil(r * 4.0f) / 4.0f;
    const float texelWorld = 2.0f * r / float(tile);
    Vec3 centre = Vec3(lightView * Vec4(eye + forward * along, 1.0f));
    centre.x = std::floor(centre.x / texelWorld) * texelWorld;
    centre.y = std::floor(centre.y / texelWorld) * texelWorld;
    // View space looks down -z: the near plane reaches towards the sun past the sphere.
    const float zNear = -centre.z - r - kShadowCasterReach, zFar = -centre.z + r;
    const Mat4 proj =
        glm::ortho(centre.x - r, centre.x + r, centre.y - r, centre.y + r, zNear, zFar);
    s.viewProj[c] = proj * lightView;
    s.splitFar[c] = sliceFar;
    s.bias[c] = sun->shadowBias / (zFar - zNear);
    s.normalOffset[c] = 1.5f * texelWorld;

    // This cascade's casters: those whose sphere meets its box, from the box's far side
    // up to the reach towards the sun.
    for (const DrawItem& d : list.casters) {
      const Vec3 l = Vec3(lightView * Vec4(d.centre, 1.0f));
      const float radius = d.radius;
      if (std::abs(l.x - centre.x) > r + radius || std::abs(l.y - centre.y) > r + radius ||
          l.z < centre.z - r - radius || l.z > centre.z + r + kShadowCasterReach + radius)
        continue;
      cascadeCasters_.push_back(d);
      cascadeOf_.push_back(float(c));
    }
    sliceNear = sliceFar;
  }
  // One draw per shape for all cascades together.
  instancer_.Begin();
  instancer_.Group(cascadeCasters_, false, true, groups_, &cascadeOf_);
  UploadInstances();
  gl::BindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo);
  gl::Viewport(0, 0, size, size);
  gl::Clear(GL_DEPTH_BUFFER_BIT);
  gl::UseProgram(programs_.depth.id);
  SetUniform(programs_.depth.cascadeViewProj, s.viewProj, kMaxCascades);
  gl::Enable(GL_POLYGON_OFFSET_FILL);
  gl::PolygonOffset(1.5f, 2.0f);
  gl::Disable(GL_CULL_FACE);  // open shapes (ramps' edges, planes) cast from both sides
  for (const DrawGroup& g : groups_) {
    SetDepthSkin(g.skin);
    Draw(g);
    ++stats_.shadowCasters;
  }
  gl::Disable(GL_POLYGON_OFFSET_FILL);
  gl::Enable(GL_CULL_FACE);
  return s;
}

}  // namespace rs::gl_render
