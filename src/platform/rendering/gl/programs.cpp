/*
 * Turns the GLSL source strings into linked GL programs and remembers where their uniforms live.
 * Programs::Build picks a version header, runs each member through Program::Build, and fills in
 * the locations only once every link has succeeded. The SetUniform overloads then write to
 * whichever program is in use, so gl::UseProgram has to come before them. A failed build leaves
 * its message in error and its finished programs in place for Programs::Release to delete. All of
 * it needs a current context with the GL functions loaded.
 */
#include "platform/rendering/gl/programs.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/rendering/gl/shader_sources.h"

namespace rs::gl_render {

namespace {

// Returns 0 on failure with the driver's log in error; the shader object is already deleted then,
// so the caller has nothing to free.
GLuint CompileShader(GLenum kind, const std::string& source, std::string& error) {
  const GLuint s = gl::CreateShader(kind);
  const char* text = source.c_str();
  // The null length array tells GL the text is zero-terminated. GL copies it during the call, so
  // source need not outlive this function.
  gl::ShaderSource(s, 1, &text, nullptr);
  gl::CompileShader(s);
  GLint ok = 0;
  gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // Zero-filled so it reads as an empty string if the driver writes nothing; a longer log is cut
    // to 2047 characters and the terminator.
    char log[2048] = {};
    gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader did not compile: ") + log;
    gl::DeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

bool Program::Build(const std::string& header, const char* vertex, const char* fragment,
                    std::string& error) {
  // The header goes in front because GLSL accepts #version only ahead of all other code.
  const GLuint v = CompileShader(GL_VERTEX_SHADER, header + vertex, error);
  if (!v) return false;
  const GLuint f = CompileShader(GL_FRAGMENT_SHADER, header + fragment, error);
  if (!f) {
    gl::DeleteShader(v);
    return false;
  }
  // Overwrites id without deleting what it held, so a program that was built before needs Release
  // first.
  id = gl::CreateProgram();
  gl::AttachShader(id, v);
  gl::AttachShader(id, f);
  gl::LinkProgram(id);
  // An attached shader is only marked for deletion here; GL keeps it until the program goes, so
  // nothing else has to track v and f.
  gl::DeleteShader(v);
  gl::DeleteShader(f);
  GLint ok = 0;
  gl::GetProgramiv(id, GL_LINK_STATUS, &ok);
  // After a failed link id still names the program object, which is how Release can delete it
  // later.
  if (!ok) {
    char log[2048] = {};
    gl::GetProgramInfoLog(id, sizeof log, nullptr, log);
    error = std::string("shaders did not link: ") + log;
    return false;
  }
  return true;
}

// Clearing id makes a second call, or one on a program never built, do nothing.
void Program::Release() {
  if (id) gl::DeleteProgram(id);
  id = 0;
}

// The argument's C++ type picks the GL call, and GL rejects a mismatch: a float uniform needs
// 1.0f, not 1. Samplers take this int form, with the texture unit as the value. A location of -1
// is silently ignored.
void SetUniform(GLint at, int v) {
  gl::Uniform1i(at, v);
}
void SetUniform(GLint at, float v) {
  gl::Uniform1f(at, v);
}
void SetUniform(GLint at, Vec2 v) {
  gl::Uniform2f(at, v.x, v.y);
}
void SetUniform(GLint at, Vec3 v) {
  gl::Uniform3f(at, v.x, v.y, v.z);
}
void SetUniform(GLint at, Vec4 v) {
  gl::Uniform4f(at, v.x, v.y, v.z, v.w);
}
// No transpose: glm stores matrices column by column, as GLSL expects.
void SetUniform(GLint at, const Mat4& m) {
  gl::UniformMatrix4fv(at, 1, GL_FALSE, glm::value_ptr(m));
}

// Uploads count matrices lying back to back from m[0], starting at the array element that the
// location names.
void SetUniform(GLint at, const Mat4* m, int count) {
  gl::UniformMatrix4fv(at, count, GL_FALSE, glm::value_ptr(m[0]));
}

void SetUniform(GLint at, const glm::mat3* m, int count) {
  gl::UniformMatrix3fv(at, count, GL_FALSE, glm::value_ptr(m[0]));
}

void SetUniform(GLint at, const Vec4* v, int count) {
  gl::Uniform4fv(at, count, glm::value_ptr(v[0]));
}

// Needs a linked program. The base is named explicitly because this Locate hides the one taking a
// name. Arrays are asked for by their element [0], where the counted SetUniform overloads begin
// writing. A uniform that the linker dropped gives -1.
void LitProgram::Locate() {
  viewProj = Program::Locate("uViewProj");
  lightViewProj = Program::Locate("uLightViewProj[0]");
  eye = Program::Locate("uEye");
  viewForward = Program::Locate("uViewForward");
  cascades = Program::Locate("uCascades");
  cascadeFar = Program::Locate("uCascadeFar");
  cascadeBias = Program::Locate("uCascadeBias");
  cascadeOffset = Program::Locate("uCascadeOffset");
  toSun = Program::Locate("uToSun");
  sunColor = Program::Locate("uSunColor");
  shadowStrength = Program::Locate("uShadowStrength");
  ambient = Program::Locate("uAmbient");
  shadowDistance = Program::Locate("uShadowDistance");
  shadowSoft = Program::Locate("uShadowSoft");
  shadowTexel = Program::Locate("uShadowTexel");
  fogMode = Program::Locate("uFogMode");
  fogColor = Program::Locate("uFogColor");
  fogParams = Program::Locate("uFogParams");
  tex = Program::Locate("uTex");
  shadowMap = Program::Locate("uShadowMap");
  color = Program::Locate("uColor");
  emission = Program::Locate("uEmission");
  metallic = Program::Locate("uMetallic");
  gloss = Program::Locate("uGloss");
  shadowOn = Program::Locate("uShadowOn");
  hasTex = Program::Locate("uHasTex");
  texScale = Program::Locate("uTexScale");
  skinned = Program::Locate("uSkinned");
  bones = Program::Locate("uBones[0]");
  boneNormals = Program::Locate("uBoneNormals[0]");
  slotColor = Program::Locate("uSlotColor[0]");
  slotEmission = Program::Locate("uSlotEmission[0]");
  slotSurface = Program::Locate("uSlotSurface[0]");
}

void UiProgram::Locate() {
  screen = Program::Locate("uScreen");
  tex = Program::Locate("uTex");
  hasTex = Program::Locate("uHasTex");
}

void BrightProgram::Locate() {
  color = Program::Locate("uColor");
  threshold = Program::Locate("uThreshold");
  texel = Program::Locate("uTexel");
}

// uStep carries both the direction and the spacing of the blur's taps, so this one program can
// blur along either axis.
void BlurProgram::Locate() {
  source = Program::Locate("uSource");
  step = Program::Locate("uStep");
}

void SkyProgram::Locate() {
  invViewProj = Program::Locate("uInvViewProj");
  toSun = Program::Locate("uToSun");
  horizon = Program::Locate("uHorizon");
  zenith = Program::Locate("uZenith");
  sunColor = Program::Locate("uSunColor");
}

// uDepth and uClip are declared in kSceneDepth, which Programs::Build puts in front of this
// program's fragment source.
void AoProgram::Locate() {
  depth = Program::Locate("uDepth");
  texel = Program::Locate("uTexel");
  clip = Program::Locate("uClip");
  intensity = Program::Locate("uAoIntensity");
  radius = Program::Locate("uAoRadius");
  projScale = Program::Locate("uProjScale");
}

void PresentProgram::Locate() {
  color = Program::Locate("uColor");
  texel = Program::Locate("uTexel");
}

void CompositeProgram::Locate() {
  color = Program::Locate("uColor");
  depth = Program::Locate("uDepth");
  bloom = Program::Locate("uBloom");
  aoTex = Program::Locate("uAoTex");
  texel = Program::Locate("uTexel");
  clip = Program::Locate("uClip");
  ao = Program::Locate("uAo");
  smooth = Program::Locate("uSmooth");
  dof = Program::Locate("uDof");
  focus = Program::Locate("uFocus");
  dofScale = Program::Locate("uDofScale");
  bloomOn = Program::Locate("uBloomOn");
  bloomIntensity = Program::Locate("uBloomIntensity");
}

// Stops at the first program that fails, so error describes that one and no locations are filled
// in.
bool Programs::Build(bool gles, std::string& error) {
  // GLSL ES gives fragment shaders no default float precision, so the ES header has to state one;
  // desktop GLSL needs only the version.
  const std::string header = gles
                                 ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                 : "#version 330 core\n";
  using namespace glsl;
  // The shared chunks precede the code that calls them: linearDepth for ao and composite,
  // smoothEdges for composite and present. Each joined string is a temporary that lives until the
  // whole condition is evaluated, so its c_str() stays valid during Build.
  if (!lit.Build(header, kLitVertex, kLitFragment, error) ||
      !depth.Build(header, kDepthVertex, kDepthFragment, error) ||
      !particle.Build(header, kParticleVertex, kParticleFragment, error) ||
      !ui.Build(header, kUiVertex, kUiFragment, error) ||
      !bright.Build(header, kFullscreenVertex, kBrightFragment, error) ||
      !blur.Build(header, kFullscreenVertex, kBlurFragment, error) ||
      !ao.Build(header, kFullscreenVertex, (std::string(kSceneDepth) + kAoFragment).c_str(),
                error) ||
      !composite.Build(header, kFullscreenVertex,
                       (std::string(kSceneDepth) + kSmoothEdges + kCompositeFragment).c_str(),
                       error) ||
      !present.Build(header, kFullscreenVertex,
                     (std::string(kSmoothEdges) + kPresentFragment).c_str(), error) ||
      !sky.Build(header, kFullscreenVertex, kSkyFragment, error))
    return false;
  // Locate is not virtual, so each call goes through the member's own type; a loop over Program
  // pointers could not reach these.
  lit.Locate();
  depth.Locate();
  particle.Locate();
  ui.Locate();
  bright.Locate();
  blur.Locate();
  ao.Locate();
  composite.Locate();
  present.Locate();
  sky.Locate();
  return true;
}

// Only the base's id matters here, so one loop over base pointers serves every type. The stored
// locations mean nothing until the next Build.
void Programs::Release() {
  for (Program* p : {static_cast<Program*>(&lit), static_cast<Program*>(&depth),
                     static_cast<Program*>(&particle), static_cast<Program*>(&ui),
                     static_cast<Program*>(&bright), static_cast<Program*>(&blur),
                     static_cast<Program*>(&ao), static_cast<Program*>(&composite),
                     static_cast<Program*>(&present), static_cast<Program*>(&sky)})
    p->Release();
}

}  // namespace rs::gl_render
