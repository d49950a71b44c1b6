// Everything a camera sees, into the bound framebuffer: opaque groups, then blended ones
// back to front, then the effects (effects_pass.cpp).

#include <algorithm>

#include "platform/rendering/gl/gl_renderer.h"

namespace rs::gl_render {

// Replaces the whole buffer with the instancer's current list. Each group's firstInstance indexes
// this list, so the upload belongs after the last Group call and before the first Draw.
void GlRenderer::UploadInstances() {
  const std::vector<Instance>& in = instancer_.instances();
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(in.size() * sizeof(Instance)), in.data(),
                 GL_STREAM_DRAW);
}

// Draws g.count copies of one index range of a mesh. The program, its uniforms and its textures
// must already be set.
void GlRenderer::Draw(const DrawGroup& g) {
  const GpuMesh& m = cache_.Upload(*g.mesh);
  gl::BindVertexArray(m.vao);
  // Bound after the upload and the vertex array because each VertexAttribPointer call records the
  // array buffer bound at that moment.
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // The draw call takes no starting instance, so the attribute pointers are moved instead: a group
  // with firstInstance 5 reads from 5 * sizeof(Instance) bytes on. The mesh's vertex array keeps
  // these pointers, so they are set again for every group.
  const uintptr_t base = uintptr_t(g.firstInstance) * sizeof(Instance);
  // A matrix attribute takes one location per column, 16 bytes apart, so column 2 starts at base +
  // 32. This relies on the model matrix being the first thing in Instance.
  for (GLuint c = 0; c < 4; ++c)
    gl::VertexAttribPointer(kFirstInstanceAttribute + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
  // The normal matrix follows in the next three locations as packed columns of 12 bytes, so column
  // 2 lies 24 bytes past normal.
  for (GLuint c = 0; c < 3; ++c)
    gl::VertexAttribPointer(
        kFirstInstanceAttribute + 4 + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
        reinterpret_cast<void*>(base + offsetof(Instance, normal) + c * 3 * sizeof(float)));
  // firstIndex counts indices while GL wants bytes: with 32-bit indices, 300 becomes offset 1200.
  gl::DrawElementsInstanced(GL_TRIANGLES, GLsizei(g.range.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(uintptr_t(g.range.firstIndex) * 4),
                            GLsizei(g.count));
  ++stats_.drawCalls;
  stats_.triangles += size_t(g.range.indexCount / 3) * g.count;
}

// Leaves the lit program in use and texture unit 0 active; DrawLit depends on both.
void GlRenderer::SetSceneUniforms(const Camera& cam, const Mat4& viewProj, const Light* sun,
                                  const ShadowSetup& shadow) {
  const LitProgram& p = programs_.lit;
  gl::UseProgram(p.id);
  SetUniform(p.viewProj, viewProj);
  SetUniform(p.lightViewProj, shadow.viewProj, kMaxCascades);
  SetUniform(p.cascades, shadow.cascades);
  SetUniform(p.cascadeFar, Vec3(shadow.splitFar[0], shadow.splitFar[1], shadow.splitFar[2]));
  SetUniform(p.cascadeBias, Vec3(shadow.bias[0], shadow.bias[1], shadow.bias[2]));
  SetUniform(p.cascadeOffset,
             Vec3(shadow.normalOffset[0], shadow.normalOffset[1], shadow.normalOffset[2]));
  SetUniform(p.eye, cam.transform()->position());
  SetUniform(p.viewForward, cam.transform()->forward());
  // forward is the way the light travels, so it is negated to point at the sun. With no sun the
  // direction is still a usable unit vector, and the black colour removes its light.
  if (sun) {
    SetUniform(p.toSun, -glm::normalize(sun->transform()->forward()));
    SetUniform(p.sunColor, sun->color * sun->intensity);
    SetUniform(p.shadowStrength, std::clamp(sun->shadowStrength, 0.0f, 1.0f));
  } else {
    SetUniform(p.toSun, kUp);
    SetUniform(p.sunColor, Vec3(0.0f));
    SetUniform(p.shadowStrength, 0.0f);
  }
  SetUniform(p.ambient, RenderSettings::ambientLight);
  SetUniform(p.shadowOn, shadow.on ? 1 : 0);
  SetUniform(p.shadowSoft, shadow.soft ? 1 : 0);
  SetUniform(p.shadowTexel, Vec2(shadow.texel));
  SetUniform(p.shadowDistance, QualitySettings::shadowDistance);
  // The shader takes 0 as no fog, 1 as linear between fogParams x and y, and other values as
  // squared exponential with density z.
  SetUniform(p.fogMode, !RenderSettings::fog                         ? 0
                        : RenderSettings::fogMode == FogMode::Linear ? 1
                                                                     : 2);
  SetUniform(p.fogColor, RenderSettings::fogColor);
  SetUniform(p.fogParams, Vec3(RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
                               RenderSettings::fogDensity));
  SetUniform(p.tex, 0);
  SetUniform(p.shadowMap, 1);
  gl::ActiveTexture(GL_TEXTURE1);
  // The shadow sampler gets a real texture even with shadows off.
  gl::BindTexture(GL_TEXTURE_2D, shadow.on ? shadow_.depth : cache_.white());
  gl::ActiveTexture(GL_TEXTURE0);
}

// Uniforms keep their values between draws, so an unskinned group must switch skinning off
// explicitly. The counts have to fit the shader's arrays: 24 bones and 32 slots.
void GlRenderer::SetLitSkin(const RigidSkin* skin) {
  const LitProgram& p = programs_.lit;
  SetUniform(p.skinned, skin ? 1 : 0);
  if (!skin) return;
  const int bones = int(skin->bones().size()), slots = skin->slotCount();
  SetUniform(p.bones, skin->bones().data(), bones);
  SetUniform(p.boneNormals, skin->boneNormals().data(), bones);
  for (int i = 0; i < slots; ++i) {
    const Material& m = skin->slot(i);
    slotColor_[i] = m.color;
    slotEmission_[i] = Vec4(Vec3(m.emission), 0.0f);
    // x is metallic and y is gloss, the order in which the fragment shader unpacks them.
    slotSurface_[i] = Vec4(std::clamp(m.GetFloat("_Metallic"), 0.0f, 1.0f),
                           std::clamp(m.GetFloat("_Glossiness"), 0.0f, 1.0f), 0.0f, 0.0f);
  }
  SetUniform(p.slotColor, slotColor_, slots);
  SetUniform(p.slotEmission, slotEmission_, slots);
  SetUniform(p.slotSurface, slotSurface_, slots);
}

// Expects the depth program to be in use already. It takes casterBones, not the bones that
// SetLitSkin uploads, and no normal matrices since that pass does no lighting.
void GlRenderer::SetDepthSkin(const RigidSkin* skin) {
  SetUniform(programs_.depth.skinned, skin ? 1 : 0);
  if (skin)
    SetUniform(programs_.depth.bones, skin->casterBones().data(), int(skin->casterBones().size()));
}

// For a skinned group the slot palette replaces the colour, emission, metallic and gloss set here,
// while the texture still multiplies the result.
void GlRenderer::DrawLit(const DrawGroup& g, bool shadowOn) {
  const LitProgram& p = programs_.lit;
  const Material& m = *g.material;
  SetLitSkin(g.skin);
  SetUniform(p.color, m.color);
  SetUniform(p.emission, Vec3(m.emission));
  SetUniform(p.metallic, std::clamp(m.GetFloat("_Metallic"), 0.0f, 1.0f));
  SetUniform(p.gloss, std::clamp(m.GetFloat("_Glossiness"), 0.0f, 1.0f));
  // Overrides the value from SetSceneUniforms, so a group that does not receive shadows stays
  // fully lit in a pass that has them.
  SetUniform(p.shadowOn, shadowOn && g.receiveShadows ? 1 : 0);
  if (m.mainTexture) {
    gl::BindTexture(GL_TEXTURE_2D, cache_.TextureFor(*m.mainTexture));
    SetUniform(p.hasTex, 1);
    SetUniform(p.texScale, m.textureScale);
  } else {
    gl::BindTexture(GL_TEXTURE_2D, cache_.white());
    SetUniform(p.hasTex, 0);
  }
  Draw(g);
}

void GlRenderer::DrawScene(Scene& scene, const Camera& cam, const FrameList& list,
                           const Mat4& viewProj, const Light* sun, const ShadowSetup& shadow) {
  SetSceneUniforms(cam, viewProj, sun, shadow);
  // Both lists are grouped into one instance array before the single upload, so opaque and blended
  // groups draw from the same buffer.
  instancer_.Begin();
  instancer_.Group(list.opaque, true, true, groups_);
  instancer_.Group(list.transparent, true, false, blendedGroups_);
  UploadInstances();
  for (const DrawGroup& g : groups_) DrawLit(g, shadow.on);
  if (!blendedGroups_.empty()) {
    gl::Enable(GL_BLEND);
    // Colour is mixed by source alpha, so 0.25 gives a quarter new and three quarters old; the
    // target's own alpha is left as it was.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Blended surfaces are still tested against opaque depth but write none, so they do not cut
    // out what is drawn after them.
    gl::DepthMask(GL_FALSE);
    for (const DrawGroup& g : blendedGroups_) DrawLit(g, shadow.on);
    // Must be restored, since a depth clear also obeys this mask.
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
  }
  DrawEffects(scene, cam, viewProj, sun);
}

}  // namespace rs::gl_render
