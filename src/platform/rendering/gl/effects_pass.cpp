// The effects over the lit scene: tyre marks on the road, then particles, all streamed as
// camera-facing or road-lying quads. Each kind costs one draw call per blend mode, whatever
// the number of effects in the scene.

#include <algorithm>
#include <cmath>

#include "platform/rendering/gl/gl_renderer.h"

namespace rs::gl_render {

namespace {

bool SeenBy(const Camera& cam, const Component& c) {
  return cam.cullingMask & (1u << (c.gameObject()->layer() & 31));
}

// The light that smoke and dust take, in display terms: the sky's ambient and some sun.
Vec3 EffectLight(const Light* sun) {
  Vec3 linear = RenderSettings::ambientLight;
  if (sun) {
    const float high = std::clamp(-sun->transform()->forward().y + 0.3f, 0.0f, 1.0f);
    linear += sun->color * sun->intensity * 0.55f * high;
  }
  const Vec3 shown = glm::pow(glm::max(linear, Vec3(0.0f)), Vec3(1.0f / 2.2f));
  return glm::clamp(shown, Vec3(0.3f), Vec3(1.0f));
}

void PushQuad(std::vector<ParticleVertex>& out, const ParticleVertex (&q)[4]) {
  for (int i : {0, 1, 2, 0, 2, 3}) out.push_back(q[i]);
}

}  // namespace

void GlRenderer::DrawEffects(Scene& scene, const Camera& cam, const Mat4& viewProj,
                             const Light* sun) {
  gl::UseProgram(programs_.particle.id);
  SetUniform(programs_.particle.viewProj, viewProj);
  gl::BindVertexArray(particleVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  gl::Enable(GL_BLEND);
  gl::DepthMask(GL_FALSE);
  gl::Disable(GL_CULL_FACE);
  const Vec3 light = EffectLight(sun);
  DrawSkidMarks(scene, cam);
  DrawParticles(scene, cam, light);
  gl::Disable(GL_BLEND);
  gl::DepthMask(GL_TRUE);
  gl::Enable(GL_CULL_FACE);
}

void GlRenderer::StreamEffectQuads(int shape, Vec3 light) {
  if (particleVerts_.empty()) return;
  SetUniform(programs_.particle.shape, shape);
  SetUniform(programs_.particle.light, light);
  gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleVerts_.size() * sizeof(ParticleVertex)),
                 particleVerts_.data(), GL_STREAM_DRAW);
  gl::DrawArrays(GL_TRIANGLES, 0, GLsizei(particleVerts_.size()));
  ++stats_.drawCalls;
  stats_.triangles += particleVerts_.size() / 3;
  particleVerts_.clear();
}

// Every live mark of every tyre, darkening the road: one draw.
void GlRenderer::DrawSkidMarks(Scene& scene, const Camera& cam) {
  particleVerts_.clear();
  for (SkidMarks* marks : scene.ComponentsOfType<SkidMarks>()) {
    if (!marks->enabled() || !SeenBy(cam, *marks)) continue;
    const Vec3 rgb(marks->color);
    for (const SkidQuad& q : marks->quads()) {
      const float a = marks->Opacity(q) * marks->color.a;
      if (a <= 0.0f) continue;
      const Vec4 c(rgb, a);
      PushQuad(particleVerts_, {{q.corners[0], {0, q.along0}, c},
                                {q.corners[1], {1, q.along0}, c},
                                {q.corners[2], {1, q.along1}, c},
                                {q.corners[3], {0, q.along1}, c}});
    }
  }
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  StreamEffectQuads(2, Vec3(1.0f));
}

// Puffs turn as they rise; sparks stretch along their flight. Blended and glowing effects
// go in one draw each.
void GlRenderer::DrawParticles(Scene& scene, const Camera& cam, Vec3 light) {
  const Quat view = cam.drawnRotation();
  const Vec3 right = view * kRight, up = view * kUp, ahead = view * kForward;
  // Blended first (smoke over the road), then glowing (sparks over the smoke); within each,
  // lit puffs and streaks are separate shapes or lights, so they draw apart.
  struct Pass {
    bool additive;
    int shape;
    bool lit;
  };
  for (const Pass pass :
       {Pass{false, 0, true}, Pass{false, 0, false}, Pass{true, 0, false}, Pass{true, 1, false}}) {
    for (ParticleSystem* ps : scene.ComponentsOfType<ParticleSystem>()) {
      if (!ps->enabled() || ps->particles().empty() || !SeenBy(cam, *ps)) continue;
      const ParticleSettings& s = ps->settings;
      const int shape = s.stretch > 0.0f ? 1 : 0;
      if (s.additive != pass.additive || shape != pass.shape || (s.lit && !s.additive) != pass.lit)
        continue;
      for (const Particle& p : ps->particles()) {
        const float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        const float half = 0.5f * (s.startSize + (s.endSize - s.startSize) * t);
        const Vec4 c = s.startColor + (s.endColor - s.startColor) * t;
        Vec3 a, b, centre = p.position;
        if (shape == 1) {
          // Along the velocity as the camera sees it, trailing behind the spark.
          Vec3 along = p.velocity - ahead * glm::dot(p.velocity, ahead);
          const float speed = glm::length(along);
          along = speed > 1e-4f ? along / speed : right;
          const float length = std::max(half, 0.5f * speed * s.stretch);
          centre -= along * length;
          a = along * length;
          b = glm::normalize(glm::cross(along, ahead)) * half;
        } else {
          const float turn = p.angle + p.spin * p.age;
          const float cs = std::cos(turn) * half, sn = std::sin(turn) * half;
          a = right * cs + up * sn;
          b = up * cs - right * sn;
        }
        PushQuad(particleVerts_, {{centre - a - b, {0, 0}, c},
                                  {centre + a - b, {1, 0}, c},
                                  {centre + a + b, {1, 1}, c},
                                  {centre - a + b, {0, 1}, c}});
      }
    }
    if (pass.additive)
      gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
      gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    StreamEffectQuads(pass.shape, pass.lit ? light : Vec3(1.0f));
  }
}

}  // namespace rs::gl_render
