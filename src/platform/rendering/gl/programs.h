#pragma once
// The renderer's GL programs, compiled once, with every uniform's location looked up once at
// start-up so a frame sets uniforms by location and never by name.

#include <string>

#include "core/math.h"
#include "platform/rendering/gl/gl_functions.h"

namespace rs::gl_render {

struct Program {
  GLuint id = 0;
  // Compiles and links; false with the driver's log in error.
  bool Build(const std::string& header, const char* vertex, const char* fragment,
             std::string& error);
  GLint Locate(const char* name) const { return gl::GetUniformLocation(id, name); }
  void Release();
};

void SetUniform(GLint at, int v);
void SetUniform(GLint at, float v);
void SetUniform(GLint at, Vec2 v);
void SetUniform(GLint at, Vec3 v);
void SetUniform(GLint at, Vec4 v);
void SetUniform(GLint at, const Mat4& m);
void SetUniform(GLint at, const Mat4* m, int count);
void SetUniform(GLint at, const glm::mat3* m, int count);
void SetUniform(GLint at, const Vec4* v, int count);

struct LitProgram : Program {
  // Per frame.
  GLint viewProj, lightViewProj, eye, viewForward, toSun, sunColor, shadowStrength, ambient,
      cascades, cascadeFar, cascadeBias, cascadeOffset, shadowDistance, shadowSoft, shadowTexel,
      fogMode, fogColor, fogParams, tex, shadowMap;
  // Per draw.
  GLint color, emission, metallic, gloss, shadowOn, hasTex, texScale;
  // Per skinned draw.
  GLint skinned, bones, boneNormals, slotColor, slotEmission, slotSurface;
  void Locate();
};

struct DepthProgram : Program {
  GLint cascadeViewProj, skinned, bones;
  void Locate() {
    cascadeViewProj = Program::Locate("uCascadeViewProj[0]");
    skinned = Program::Locate("uSkinned");
    bones = Program::Locate("uBones[0]");
  }
};

struct ParticleProgram : Program {
  GLint viewProj, light, shape;
  void Locate() {
    viewProj = Program::Locate("uViewProj");
    light = Program::Locate("uLight");
    shape = Program::Locate("uShape");
  }
};

struct UiProgram : Program {
  GLint screen, tex, hasTex;
  void Locate();
};

struct BrightProgram : Program {
  GLint color, threshold, texel;
  void Locate();
};

struct BlurProgram : Program {
  GLint source, step;
  void Locate();
};

struct SkyProgram : Program {
  GLint invViewProj, toSun, horizon, zenith, sunColor;
  void Locate();
};

struct AoProgram : Program {
  GLint depth, texel, clip, intensity, radius, projScale;
  void Locate();
};

struct CompositeProgram : Program {
  GLint color, depth, bloom, aoTex, texel, clip, ao, smooth, dof, focus, dofScale, bloomOn,
      bloomIntensity;
  void Locate();
};

struct PresentProgram : Program {
  GLint color, texel;
  void Locate();
};

struct Programs {
  LitProgram lit;
  DepthProgram depth;
  ParticleProgram particle;
  UiProgram ui;
  BrightProgram bright;
  BlurProgram blur;
  AoProgram ao;
  CompositeProgram composite;
  PresentProgram present;
  SkyProgram sky;
  // Builds them all for an ES 3.0 (gles) or a desktop 3.3 core context.
  bool Build(bool gles, std::string& error);
  void Release();
};

}  // namespace rs::gl_render
