/*
 * Draws a scene, its post effects and the interface through OpenGL, on either ES 3.00 or 3.30 core
 * shaders. A frame runs in a fixed order: cameras with a target texture, then the main camera's
 * shadow map, scene and post effects, then the interface over the result. Each scene pass turns
 * draw items into groups of equal shape and material, streams their matrices into one shared
 * instance buffer and issues an instanced call per group. GPU copies of meshes and textures are
 * made on first use, stamped with the frame number, and dropped once unused for a while. GL state
 * is shared by the passes, so each one restores what it changes for the next.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/log.h"
#include "platform/rendering.h"
#include "platform/rendering/gl_functions.h"
#include "platform/ui_draw.h"

namespace rs {

namespace {

// Not owned: Create stores the first renderer made here, and that renderer's destructor clears it
// again.
Renderer* g_current = nullptr;

// ---------------------------------------------------------------------------------------
// Shaders. Written once in the common subset of GLSL ES 3.00 and GLSL 3.30; the version
// line is put in front at compile time.

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadow;
void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
  vUv = aUv;
  vShadow = uLightViewProj * world;
  gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uMetallic;
uniform float uGloss;
uniform sampler2D uTex;
uniform int uHasTex;
uniform vec2 uTexScale;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform sampler2D uShadowMap;
uniform int uShadowOn;
uniform float uShadowStrength;
uniform float uShadowBias;
uniform float uShadowDistance;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
out vec4 fragColor;
void main() {
  vec4 albedo = uColor;
  if (uHasTex == 1) albedo *= texture(uTex, vUv * uTexScale);
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float lit = 1.0;
  if (uShadowOn == 1 && length(vWorld - uEye) < uShadowDistance) {
    vec3 s = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (s.x > 0.0 && s.x < 1.0 && s.y > 0.0 && s.y < 1.0 && s.z < 1.0) {
      float slope = 1.0 - max(dot(n, uToSun), 0.0);
      float occluder = texture(uShadowMap, s.xy).r;
      if (s.z - uShadowBias * (1.0 + 3.0 * slope) > occluder) lit = 1.0 - uShadowStrength;
    }
  }
  float diffuse = max(dot(n, uToSun), 0.0);
  vec3 v = normalize(uEye - vWorld);
  vec3 h = normalize(v + uToSun);
  float power = exp2(1.0 + 10.0 * uGloss);
  float highlight = pow(max(dot(n, h), 0.0), power) * (0.04 + 0.96 * uMetallic) * uGloss *
               (power + 2.0) / 8.0;
  vec3 base = albedo.rgb * (1.0 - 0.75 * uMetallic);
  vec3 specColor = mix(vec3(1.0), albedo.rgb, uMetallic);
  // Metals have no diffuse colour to speak of; they mirror the sky, here its ambient light.
  vec3 color = base * (uAmbient + uSunColor * diffuse * lit) + specColor * uAmbient * uMetallic +
               specColor * uSunColor * highlight * lit * step(0.0, dot(n, uToSun)) + uEmission;
  if (uFogMode != 0) {
    float d = length(vWorld - uEye);
    float f = uFogMode == 1 ? clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 0.001), 0.0, 1.0)
                            : exp(-(uFogParams.z * d) * (uFogParams.z * d));
    color = mix(uFogColor, color, f);
  }
  fragColor = vec4(color, albedo.a);
}
)";

// The matrix columns sit at the same locations as in the lit shader, so both programs can draw
// from one vertex array per mesh.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0); }
)";

// The shadow target has no colour buffer, so this output is dropped and only the depth remains.
const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Positions are already in world space, because DrawParticles spreads the quad corners on the CPU.
const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// A round, soft dot made without a texture: the falloff is 1 at the centre and 0 at the middle of
// each edge, and the corners clamp to 0. Squaring it leaves a quarter of the alpha halfway out.
const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vUv - vec2(0.5)) * 2.0;
  float a = clamp(1.0 - r, 0.0, 1.0);
  fragColor = vec4(vColor.rgb, vColor.a * a * a);
}
)";

// Maps pixels with the origin at the top left to clip space, where y points up. On an 800x600
// screen, pixel (200, 150) becomes (-0.5, 0.5).
const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Plain batches leave uHasTex at 0 and show the vertex colour; textured ones are tinted by it.
const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uHasTex;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
  if (uHasTex == 1) c *= texture(uTex, vUv);
  fragColor = c;
}
)";

// One triangle covering the screen, made from the vertex index.
const char* kFullscreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Bright parts of the picture, for bloom.
const char* kBrightFragment = R"(
in vec2 vUv;
uniform sampler2D uColor;
uniform float uThreshold;
uniform vec2 uTexel;
out vec4 fragColor;
void main() {
  vec3 c = vec3(0.0);
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) c += texture(uColor, vUv + vec2(x, y) * uTexel).rgb;
  c /= 9.0;
  float b = max(c.r, max(c.g, c.b));
  float k = max(b - uThreshold, 0.0) / max(b, 0.0001);
  fragColor = vec4(c * k, 1.0);
}
)";

// One direction of a nine-tap blur. The centre weight plus twice the other four comes to 1, so
// brightness is kept. Running it across and then down costs 18 samples a pixel where a full 9x9
// kernel would take 81.
const char* kBlurFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
  const float w[5] = float[5](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
  vec3 c = texture(uSource, vUv).rgb * w[0];
  for (int i = 1; i < 5; ++i) {
    c += texture(uSource, vUv + uStep * float(i)).rgb * w[i];
    c += texture(uSource, vUv - uStep * float(i)).rgb * w[i];
  }
  fragColor = vec4(c, 1.0);
}
)";

// Ambient occlusion from the depth buffer, depth of field and bloom, in one pass.
const char* kCompositeFragment = R"(
in vec2 vUv;
uniform sampler2D uColor;
uniform sampler2D uDepth;
uniform sampler2D uBloom;
uniform vec2 uTexel;
uniform vec2 uClip;
uniform int uAo;
uniform float uAoIntensity;
uniform float uAoRadius;
uniform float uProjScale;
uniform int uDof;
uniform float uFocus;
uniform float uDofScale;
uniform int uBloomOn;
uniform float uBloomIntensity;
out vec4 fragColor;
float linearDepth(vec2 uv) {
  float z = texture(uDepth, uv).r * 2.0 - 1.0;
  return 2.0 * uClip.x * uClip.y / (uClip.y + uClip.x - z * (uClip.y - uClip.x));
}
void main() {
  vec3 c = texture(uColor, vUv).rgb;
  float d = linearDepth(vUv);
  if (uDof == 1) {
    float coc = clamp(abs(d - uFocus) / max(d, 0.01) * uDofScale, 0.0, 6.0);
    if (coc > 0.5) {
      vec3 sum = c;
      float n = 1.0;
      for (int i = 0; i < 12; ++i) {
        float a = float(i) * 2.39996;
        float r = sqrt(float(i) + 0.5) / sqrt(12.0) * coc;
        sum += texture(uColor, vUv + vec2(cos(a), sin(a)) * r * uTexel).rgb;
        n += 1.0;
      }
      c = sum / n;
    }
  }
  if (uAo == 1 && d < uClip.y * 0.99) {
    // On a plane 1/depth is linear across the screen, so for a pair of opposite samples the
    // mean of their inverse depths equals the centre's; a crease brings both nearer, which
    // raises the mean.
    float rPix = clamp(uAoRadius * uProjScale / d, 2.0, 24.0);
    float inv = 1.0 / d;
    float occ = 0.0;
    for (int i = 0; i < 8; ++i) {
      float a = float(i) * 0.392699 + 0.2;
      float r = rPix * (i < 4 ? 0.5 : 1.0);
      vec2 o = vec2(cos(a), sin(a)) * r * uTexel;
      float s1 = linearDepth(vUv + o), s2 = linearDepth(vUv - o);
      float crease = (0.5 * (1.0 / s1 + 1.0 / s2) - inv) / inv;
      // A sample far in front of this point is another object's silhouette, not a crease.
      float jump = max(d - s1, d - s2);
      occ += smoothstep(0.01, 0.06, crease) * (1.0 - smoothstep(0.5 * uAoRadius, 1.5 * uAoRadius, jump));
    }
    c *= 1.0 - uAoIntensity * 0.7 * occ / 8.0;
  }
  if (uBloomOn == 1) c += texture(uBloom, vUv).rgb * uBloomIntensity;
  fragColor = vec4(c, 1.0);
}
)";

// ---------------------------------------------------------------------------------------

struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> uniforms;
  // Looks a location up once and remembers it, including the -1 of a name the linked program does
  // not have. GL ignores writes to -1, so setting a uniform that was optimised away does nothing.
  GLint at(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    const GLint loc = gl::GetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
  }
  // These setters write to whichever program is in use, so UseProgram with this program's id has
  // to come first. Values stay with the program until they are set again.
  void i(const char* n, int v) { gl::Uniform1i(at(n), v); }
  void f(const char* n, float v) { gl::Uniform1f(at(n), v); }
  void v2(const char* n, Vec2 v) { gl::Uniform2f(at(n), v.x, v.y); }
  void v3(const char* n, Vec3 v) { gl::Uniform3f(at(n), v.x, v.y, v.z); }
  void v4(const char* n, Vec4 v) { gl::Uniform4f(at(n), v.x, v.y, v.z, v.w); }
  // No transpose: glm stores matrices by column, as GL expects.
  void m4(const char* n, const Mat4& m) {
    gl::UniformMatrix4fv(at(n), 1, GL_FALSE, glm::value_ptr(m));
  }
};

// Returns 0 and fills error when the source does not compile, having deleted the shader; otherwise
// the caller owns the returned shader.
GLuint CompileShader(GLenum kind, const std::string& source, std::string& error) {
  const GLuint s = gl::CreateShader(kind);
  const char* text = source.c_str();
  gl::ShaderSource(s, 1, &text, nullptr);
  gl::CompileShader(s);
  GLint ok = 0;
  gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader did not compile: ") + log;
    gl::DeleteShader(s);
    return 0;
  }
  return s;
}

// The header has to come first in the joined text, since GLSL accepts the version line only ahead
// of the code. On failure, error holds the log of the stage that failed.
bool BuildProgram(Program& p, const std::string& header, const char* vs, const char* fs,
                  std::string& error) {
  const GLuint v = CompileShader(GL_VERTEX_SHADER, header + vs, error);
  if (!v) return false;
  const GLuint f = CompileShader(GL_FRAGMENT_SHADER, header + fs, error);
  if (!f) {
    gl::DeleteShader(v);
    return false;
  }
  // The id is stored before the link is checked, so after a failed link the renderer's destructor
  // still finds the program and deletes it.
  p.id = gl::CreateProgram();
  gl::AttachShader(p.id, v);
  gl::AttachShader(p.id, f);
  gl::LinkProgram(p.id);
  // Attached shaders are only marked here; GL frees them together with the program.
  gl::DeleteShader(v);
  gl::DeleteShader(f);
  GLint ok = 0;
  gl::GetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    gl::GetProgramInfoLog(p.id, sizeof log, nullptr, log);
    error = std::string("shaders did not link: ") + log;
    return false;
  }
  return true;
}

// One uploaded shape. lastFrame is the frame that last asked for it, which Evict compares with the
// current one.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint64_t lastFrame = 0;
};

// Records what was uploaded, so a changed source can be noticed. Scene textures keep the source's
// id in version and the quality limit in mipLimit; interface textures keep their version and, in
// mipLimit, their width.
struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
  int mipLimit = -1;
  uint64_t lastFrame = 0;
};

// A framebuffer with a colour texture and a depth texture (either may be absent).
struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  // Resetting every name to 0 makes a second Release harmless and makes EnsureTarget build the
  // target anew.
  void Release() {
    if (fbo) gl::DeleteFramebuffers(1, &fbo);
    if (color) gl::DeleteTextures(1, &color);
    if (depth) gl::DeleteTextures(1, &depth);
    *this = Target();
  }
};

// Allocates one level with undefined contents and leaves the texture bound, which Init relies on
// to fill the white texture. Filter must be one without mipmaps, as there is only the base level.
GLuint MakeTexture(GLint internal, int w, int h, GLenum format, GLenum type, GLint filter) {
  GLuint t = 0;
  gl::GenTextures(1, &t);
  gl::BindTexture(GL_TEXTURE_2D, t);
  gl::TexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, type, nullptr);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// Makes (or keeps, when the size matches) a target with the parts asked for.
void EnsureTarget(Target& t, int w, int h, bool color, bool depth) {
  // A kept target returns without binding anything, while a rebuilt one leaves its framebuffer
  // bound, so callers bind the framebuffer themselves afterwards. Rebuilding also changes the
  // texture names and loses the old picture.
  if (t.fbo && t.width == w && t.height == h && bool(t.color) == color && bool(t.depth) == depth)
    return;
  t.Release();
  t.width = w;
  t.height = h;
  gl::GenFramebuffers(1, &t.fbo);
  gl::BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  if (color) {
    t.color = MakeTexture(GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  }
  if (depth) {
    // Depth textures are sampled unfiltered: ES 3.0 does not filter them.
    t.depth =
        MakeTexture(GL_DEPTH_COMPONENT24, w, h, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
  }
  if (!color) {
    // Depth only: desktop GL calls a target with a colour buffer named but absent incomplete.
    const GLenum none = GL_NONE;
    gl::DrawBuffers(1, &none);
    gl::ReadBuffer(GL_NONE);
  }
  // The target is kept even when incomplete. Its size and parts then match on the next call, so
  // the message is not repeated each frame.
  if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("renderer: an off-screen target of " + std::to_string(w) + "x" + std::to_string(h) +
               " is incomplete");
}

// Where one copy of a mesh goes: its model matrix and the matrix for its normals.
struct Instance {
  // Uploaded as raw bytes: 25 floats, 100 bytes a copy, with the normal matrix at byte 64. Draw's
  // attribute offsets and the shader locations depend on this layout.
  float model[16];
  float normal[9];
};
constexpr GLuint kFirstInstanceAttribute = 3;  // 3..6 model columns, 7..9 normal columns

// Copies of one submesh in one material drawn by one instanced call.
struct DrawGroup {
  // The mesh and material are borrowed from the draw items. firstInstance and count name a run in
  // instances_, valid until that list is cleared for the next pass.
  const Mesh* mesh;
  Submesh range;
  const Material* material;  // null in the shadow pass
  bool receiveShadows;
  uint32_t firstInstance;
  uint32_t count;
};

// Normals take the inverse transpose so that they stay perpendicular under uneven scaling:
// stretching x by 2 halves the x part of a normal. The vertex shader restores the length.
Instance MakeInstance(const Mat4& model) {
  Instance in;
  std::memcpy(in.model, glm::value_ptr(model), sizeof in.model);
  const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
  std::memcpy(in.normal, glm::value_ptr(n), sizeof in.normal);
  return in;
}

// The attribute pointers set in Init read this layout, so a change to the fields needs a change
// there too.
struct ParticleVertex {
  Vec3 position;
  Vec2 uv;
  Vec4 color;
};

class GlRenderer final : public Renderer {
 public:
  // Needs a current GL context with its functions loaded. When it returns false the object can
  // still be destroyed: names not yet made are 0, which the delete calls ignore.
  bool Init(bool gles, std::string& error) {
    const std::string header =
        gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
             : "#version 330 core\n";
    // Stops at the first program that fails, so error describes that one.
    if (!BuildProgram(lit_, header, kLitVertex, kLitFragment, error) ||
        !BuildProgram(depth_, header, kDepthVertex, kDepthFragment, error) ||
        !BuildProgram(particle_, header, kParticleVertex, kParticleFragment, error) ||
        !BuildProgram(ui_, header, kUiVertex, kUiFragment, error) ||
        !BuildProgram(bright_, header, kFullscreenVertex, kBrightFragment, error) ||
        !BuildProgram(blur_, header, kFullscreenVertex, kBlurFragment, error) ||
        !BuildProgram(composite_, header, kFullscreenVertex, kCompositeFragment, error))
      return false;
    // The fullscreen triangle reads no attributes, but a core profile still wants a vertex array
    // bound to draw.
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
    // The vertex array remembers this index buffer and, through the pointers below, the vertex
    // buffer. DrawUi therefore only refills the buffers and does not describe the layout again.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                            reinterpret_cast<void*>(offsetof(UiVertex, u)));
    gl::EnableVertexAttribArray(2);
    // Colour bytes are normalised, so 255 reaches the shader as 1.0.
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                            reinterpret_cast<void*>(offsetof(UiVertex, r)));
    gl::BindVertexArray(0);
    // A 1x1 white texture stands in where a sampler must be bound but nothing is drawn.
    white_ = MakeTexture(GL_RGBA8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST);
    // Fills the texture MakeTexture has just left bound.
    const uint8_t px[4] = {255, 255, 255, 255};
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return true;
  }

  // Deletes GL objects, so the context they were made in must still be current.
  ~GlRenderer() override {
    for (auto& [id, m] : meshes_) FreeMesh(m);
    for (auto& [id, t] : textures_) gl::DeleteTextures(1, &t.id);
    for (auto& [id, t] : uiTextures_) gl::DeleteTextures(1, &t.id);
    for (auto& [cam, t] : cameraTargets_) t.Release();
    shadow_.Release();
    scene_.Release();
    bloomA_.Release();
    bloomB_.Release();
    for (Program* p : {&lit_, &depth_, &particle_, &ui_, &bright_, &blur_, &composite_})
      if (p->id) gl::DeleteProgram(p->id);
    GLuint vaos[] = {emptyVao_, particleVao_, uiVao_};
    gl::DeleteVertexArrays(3, vaos);
    GLuint bufs[] = {particleVbo_, uiVbo_, uiIbo_, instanceVbo_};
    gl::DeleteBuffers(4, bufs);
    gl::DeleteTextures(1, &white_);
  }

  // Draws one frame and publishes its statistics at the end. The depth, culling and winding state
  // set here is the baseline that the passes return to. Presenting the frame is left to the
  // caller.
  void Render(Scene& scene, int width, int height) override {
    const auto t0 = std::chrono::steady_clock::now();
    const int64_t driverAtStart = gl::DriverNanoseconds();
    ++frame_;
    stats_ = RenderStats();
    // At least one pixel each way, so the aspect ratio does not divide by zero.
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

    // Cameras that draw into textures first (the minimap), then the main camera.
    Camera* main = nullptr;
    // The first enabled camera without a target texture becomes the main one; further ones are
    // passed over. Texture cameras draw inside this loop, so their pictures are ready before the
    // interface shows them.
    for (Camera* cam : scene.FindObjectsOfType<Camera>()) {
      if (!cam->enabled()) continue;
      if (!cam->targetTexture) {
        if (!main) main = cam;
        continue;
      }
      RenderToTexture(scene, *cam);
    }

    if (main) {
      RenderMain(scene, *main, width, height);
    } else {
      gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
      gl::Viewport(0, 0, width, height);
      gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    DrawUi(CurrentUiDrawList(), width, height);
    Evict();
    // Empties GL's error queue. The cap of 16 ends the loop even if GetError keeps reporting, as
    // it may after a lost context.
    for (GLenum e = gl::GetError(); e != GL_NO_ERROR && stats_.glErrors < 16; e = gl::GetError()) {
      if (stats_.glErrors++ == 0 && !reportedError_) {
        reportedError_ = true;  // once a run: a broken frame repeats every frame
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", e);
        Log::Error(std::string("renderer: GL error ") + code + " while drawing a frame");
      }
    }
    // Time spent on the CPU issuing the frame; the GPU may still be working on it.
    stats_.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // Nanoseconds to milliseconds: 2,500,000 becomes 2.5.
    stats_.driverMilliseconds = double(gl::DriverNanoseconds() - driverAtStart) * 1e-6;
    RenderStats::last() = stats_;
  }

  // Reads back the default framebuffer at the size of the last Render, so it should run before the
  // buffers are swapped, which may leave the contents undefined. Before the first frame it returns
  // an empty image.
  RgbImage Capture() override {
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
      // Turns the picture the right way up: in an image four rows high, output row 0 comes from GL
      // row 3.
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

  int lastWidth() const { return lastWidth_; }
  int lastHeight() const { return lastHeight_; }

 private:
  // ---- resources ----
  void FreeMesh(GpuMesh& m) {
    // Frees the GL names only; the caller removes the map entry.
    gl::DeleteVertexArrays(1, &m.vao);
    GLuint b[] = {m.vbo, m.ibo};
    gl::DeleteBuffers(2, b);
  }

  // Meshes are known by their content: props built from the same shape share one upload and
  // can be drawn together. The content is hashed once per mesh version.
  uint64_t ContentKey(const Mesh& mesh) {
    // The hash is remembered by mesh id, so later calls cost one lookup. Changed vertices are
    // noticed only when they come with a new id.
    auto [it, fresh] = contentKeys_.try_emplace(mesh.id());
    it->second.lastFrame = frame_;
    if (!fresh) return it->second.key;
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t bytes) {
      const auto* p = static_cast<const uint8_t*>(data);
      for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    mix(mesh.vertices.data(), mesh.vertices.size() * sizeof(MeshVertex));
    mix(mesh.indices.data(), mesh.indices.size() * sizeof(uint32_t));
    // Adds both counts, the vertex count in the upper half, so that the split between vertex and
    // index bytes also takes part in the key.
    h ^= uint64_t(mesh.vertices.size()) << 32 ^ mesh.indices.size();
    it->second.key = h;
    return h;
  }

  // Returns the shared GPU copy of a shape, creating it on first use. A fresh upload rebinds the
  // array buffer and ends with no vertex array bound, so callers bind theirs afterwards. The
  // reference stays valid while the map grows, until the entry is evicted.
  GpuMesh& Upload(const Mesh& mesh) {
    auto [it, fresh] = meshes_.try_emplace(ContentKey(mesh));
    GpuMesh& g = it->second;
    g.lastFrame = frame_;
    if (!fresh) return g;
    gl::GenVertexArrays(1, &g.vao);
    gl::GenBuffers(1, &g.vbo);
    gl::GenBuffers(1, &g.ibo);
    gl::BindVertexArray(g.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)),
                   mesh.vertices.data(), GL_STATIC_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)),
                   mesh.indices.data(), GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // Divisor 1 advances these seven attributes once per copy instead of once per vertex. Their
    // pointers are left to Draw, since the offset depends on the group.
    for (GLuint a = kFirstInstanceAttribute; a < kFirstInstanceAttribute + 7; ++a) {
      gl::EnableVertexAttribArray(a);
      gl::VertexAttribDivisor(a, 1);
    }
    gl::BindVertexArray(0);
    return g;
  }

  // Returns the GL texture for a source, uploading it when it is new, its id has changed or the
  // quality limit has moved. The unchanged path does not bind it, so the caller has to.
  GLuint TextureFor(const Texture& tex) {
    const int limit = std::max(0, QualitySettings::globalTextureMipmapLimit);
    auto [it, fresh] = textures_.try_emplace(reinterpret_cast<uintptr_t>(&tex));
    GpuTexture& g = it->second;
    g.lastFrame = frame_;
    // The map is keyed by address, which a later texture may reuse; comparing the id as well
    // catches that.
    if (!fresh && g.version == tex.id() && g.mipLimit == limit) return g.id;
    if (!g.id) gl::GenTextures(1, &g.id);
    g.version = tex.id();
    g.mipLimit = limit;
    gl::BindTexture(GL_TEXTURE_2D, g.id);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The quality limit applies only to textures with mipmaps; others pass 0 and upload just the
    // first level.
    const std::vector<MipLevel> levels = BuildMipChain(tex, tex.mipmaps ? limit : 0);
    const int count = tex.mipmaps ? int(levels.size()) : 1;
    for (int i = 0; i < count; ++i)
      gl::TexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, levels[i].width, levels[i].height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, levels[i].rgba.data());
    // Tells GL where the chain ends. With the default maximum, a chain that stops early would
    // count as incomplete and not sample properly.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, count - 1);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                      tex.mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = tex.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return g.id;
  }

  GLuint UiTextureFor(const UiTexture& tex) {
    // A picture drawn by a camera already lives on the GPU, and RenderToTexture has put its name
    // here, so there are no pixels to upload.
    if (tex.rendererId) return tex.rendererId;
    // Too few bytes for the stated size would make the upload read past the buffer, so such a
    // texture shows as white.
    if (tex.width <= 0 || tex.height <= 0 || tex.rgba.size() < size_t(tex.width) * tex.height * 4)
      return white_;
    auto [it, fresh] = uiTextures_.try_emplace(reinterpret_cast<uintptr_t>(&tex));
    GpuTexture& g = it->second;
    g.lastFrame = frame_;
    if (!fresh && g.version == tex.version && g.mipLimit == tex.width) return g.id;
    // Made at 1x1 only to set the filter and edge modes; the upload below replaces the storage
    // with the real size.
    if (!g.id) g.id = MakeTexture(GL_RGBA8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
    g.version = tex.version;
    g.mipLimit = tex.width;
    gl::BindTexture(GL_TEXTURE_2D, g.id);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.width, tex.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   tex.rgba.data());
    return g.id;
  }

  // Drops uploaded copies nobody drew for a while (rebuilt batches, destroyed objects).
  void Evict() {
    // Checks every 60th frame and drops what has gone unused for more than 120. A copy last used
    // in frame 100 survives the checks at 120 and 180 and goes at 240. If it is needed again, it
    // is simply uploaded again.
    const uint64_t keep = 120;
    if (frame_ % 60 != 0) return;
    for (auto it = meshes_.begin(); it != meshes_.end();)
      if (frame_ - it->second.lastFrame > keep) {
        FreeMesh(it->second);
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    for (auto it = contentKeys_.begin(); it != contentKeys_.end();)
      if (frame_ - it->second.lastFrame > keep)
        it = contentKeys_.erase(it);
      else
        ++it;
    for (auto* map : {&textures_, &uiTextures_})
      for (auto it = map->begin(); it != map->end();)
        if (frame_ - it->second.lastFrame > keep) {
          gl::DeleteTextures(1, &it->second.id);
          it = map->erase(it);
        } else {
          ++it;
        }
  }

  // Groups items that share a submesh and material (and shadow setting) into instanced
  // draws, in the order each group first appears, and uploads every copy's matrices. Items
  // that must keep their order (blended ones) are never merged.
  std::vector<DrawGroup> Group(const std::vector<DrawItem>& items, bool withMaterials, bool merge) {
    // groups and models run in parallel: models[i] collects the matrices of groups[i] until they
    // are laid out in one run at the end.
    std::vector<DrawGroup> groups;
    std::vector<std::vector<Mat4>> models;
    std::unordered_map<std::string, size_t> slot;
    for (const DrawItem& d : items) {
      const Material* mat = withMaterials ? d.material : nullptr;
      const bool receive = withMaterials && d.receiveShadows;
      size_t index = groups.size();
      if (merge) {
        // Two items merge when shape content, index range, material address and shadow setting all
        // agree. Using the content hash lets separate mesh objects with equal data share a draw.
        char key[64];
        std::snprintf(key, sizeof key, "%llx:%u:%u:%p:%d",
                      static_cast<unsigned long long>(ContentKey(*d.mesh)), d.range.firstIndex,
                      d.range.indexCount, static_cast<const void*>(mat), receive ? 1 : 0);
        auto [it, fresh] = slot.emplace(key, groups.size());
        index = it->second;
        if (!fresh) {
          models[index].push_back(d.model);
          continue;
        }
      }
      // The first instance and the count are still 0 here, because later items may yet join the
      // group.
      groups.push_back({d.mesh, d.range, mat, receive, 0, 0});
      models.push_back({d.model});
    }
    // Appends to instances_ without clearing it, so several calls can share one upload. Groups of
    // 3 and 2 copies in an empty list start at 0 and 3.
    for (size_t i = 0; i < groups.size(); ++i) {
      groups[i].firstInstance = uint32_t(instances_.size());
      groups[i].count = uint32_t(models[i].size());
      for (const Mat4& m : models[i]) instances_.push_back(MakeInstance(m));
    }
    return groups;
  }

  // Runs after the last Group call of a pass and before its first Draw, which reads this buffer by
  // offset. Each pass replaces the whole contents.
  void UploadInstances() {
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(Instance)),
                   instances_.data(), GL_STREAM_DRAW);
  }

  // Draws every copy of one group with whichever program is in use, so the program and its
  // uniforms must be set first.
  void Draw(const DrawGroup& g) {
    // Comes before the binds below, since a first upload changes both the vertex array and the
    // array buffer.
    const GpuMesh& m = Upload(*g.mesh);
    gl::BindVertexArray(m.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // The instance pointers are moved to the group's first copy, because neither GLSL version's
    // base API offers a draw call with a starting instance. With 100 bytes a copy, first instance
    // 3 puts the model at byte 300 and the normals at 364.
    const uintptr_t base = uintptr_t(g.firstInstance) * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c)
      gl::VertexAttribPointer(kFirstInstanceAttribute + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
    for (GLuint c = 0; c < 3; ++c)
      gl::VertexAttribPointer(
          kFirstInstanceAttribute + 4 + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
          reinterpret_cast<void*>(base + offsetof(Instance, normal) + c * 3 * sizeof(float)));
    gl::DrawElementsInstanced(GL_TRIANGLES, GLsizei(g.range.indexCount), GL_UNSIGNED_INT,
                              reinterpret_cast<void*>(uintptr_t(g.range.firstIndex) * 4),
                              GLsizei(g.count));
    ++stats_.drawCalls;
    stats_.triangles += size_t(g.range.indexCount / 3) * g.count;
  }

  // ---- passes ----
  struct ShadowSetup {
    // The defaults mean no shadows, which RenderToTexture passes on as they are.
    bool on = false;
    Mat4 viewProj{1.0f};
    float bias = 0.0f;
  };

  // Draws the casters' depth as seen from the sun and returns the matrix and bias the lit shader
  // needs to compare against it. With shadows off it returns the defaults and touches no GL state.
  // Otherwise it leaves its own framebuffer and viewport set, so the caller must set both again.
  ShadowSetup RenderShadows(const FrameList& list, const Camera& cam, const Light* sun) {
    ShadowSetup s;
    const float distance = QualitySettings::shadowDistance;
    if (!sun || sun->shadows == LightShadows::None ||
        QualitySettings::shadows == ShadowQuality::Disable || distance <= 0.0f)
      return s;
    const int size = QualitySettings::shadowMapSize();
    EnsureTarget(shadow_, size, size, false, true);
    // An orthographic box around everything within the shadow distance of the camera,
    // looking along the sun's rays; texel-snapped so shadows do not crawl as the camera moves.
    const Vec3 dir = glm::normalize(sun->transform()->forward());
    // lookAt needs an up vector that is not parallel to the view, so a nearly vertical sun uses
    // the forward axis.
    const Vec3 up = std::abs(dir.y) > 0.99f ? kForward : kUp;
    const float r = distance;
    const Mat4 lightView = glm::lookAt(Vec3(0.0f), dir, up);
    Vec3 centre = Vec3(lightView * Vec4(cam.transform()->position(), 1.0f));
    // World size of one shadow texel. With distance 50 and a 2048 map it is 100 / 2048, about
    // 0.0488, so a centre at x = 10.03 snaps down to 205 texels, about 10.01.
    const float texel = 2.0f * r / float(size);
    centre.x = std::floor(centre.x / texel) * texel;
    centre.y = std::floor(centre.y / texel) * texel;
    // View space looks down -z: near and far planes around the centre's depth.
    const float depthRange = 4.0f * r;
    const Mat4 proj = glm::ortho(centre.x - r, centre.x + r, centre.y - r, centre.y + r,
                                 -centre.z - 2.0f * r, -centre.z + 2.0f * r);
    s.on = true;
    s.viewProj = proj * lightView;
    // Stored depth runs from 0 to 1 over the whole box, so a bias in world units is divided by the
    // box's depth. With distance 50 the box is 200 deep and 0.05 becomes 0.00025.
    s.bias = sun->shadowBias / depthRange;

    gl::BindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo);
    gl::Viewport(0, 0, size, size);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::UseProgram(depth_.id);
    depth_.m4("uViewProj", s.viewProj);
    // Pushes the stored depth slightly away from the sun, more on slanted faces, so surfaces do
    // not shadow themselves. It is switched off below, or it would shift the scene's own depth.
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(1.5f, 2.0f);
    gl::Disable(GL_CULL_FACE);  // open shapes (ramps' edges, planes) cast from both sides
    instances_.clear();
    const std::vector<DrawGroup> groups = Group(list.casters, false, true);
    UploadInstances();
    for (const DrawGroup& g : groups) {
      Draw(g);
      // Counts groups, not objects: ten equal crates add one.
      ++stats_.shadowCasters;
    }
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::Enable(GL_CULL_FACE);
    return s;
  }

  // Sets what stays the same for all of a camera's lit draws. DrawLit adds the per-material values
  // and relies on this program and texture unit 0 being left active.
  void SetSceneUniforms(const Camera& cam, const Mat4& viewProj, const Light* sun,
                        const ShadowSetup& shadow) {
    gl::UseProgram(lit_.id);
    lit_.m4("uViewProj", viewProj);
    lit_.m4("uLightViewProj", shadow.viewProj);
    lit_.v3("uEye", cam.transform()->position());
    if (sun) {
      // The light's forward points along its rays; the shader wants the direction back towards the
      // sun.
      lit_.v3("uToSun", -glm::normalize(sun->transform()->forward()));
      lit_.v3("uSunColor", sun->color * sun->intensity);
      lit_.f("uShadowStrength", std::clamp(sun->shadowStrength, 0.0f, 1.0f));
    } else {
      // Without a light the direction still has to be a usable unit vector, but the black colour
      // leaves only ambient light and emission.
      lit_.v3("uToSun", kUp);
      lit_.v3("uSunColor", Vec3(0.0f));
      lit_.f("uShadowStrength", 0.0f);
    }
    lit_.v3("uAmbient", RenderSettings::ambientLight);
    lit_.i("uShadowOn", shadow.on ? 1 : 0);
    lit_.f("uShadowBias", shadow.bias);
    lit_.f("uShadowDistance", QualitySettings::shadowDistance);
    lit_.i("uFogMode", !RenderSettings::fog                         ? 0
                       : RenderSettings::fogMode == FogMode::Linear ? 1
                                                                    : 2);
    lit_.v3("uFogColor", RenderSettings::fogColor);
    lit_.v3("uFogParams", Vec3(RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
                               RenderSettings::fogDensity));
    lit_.i("uTex", 0);
    lit_.i("uShadowMap", 1);
    // The shadow map stays on unit 1 for the whole pass. White takes its place when shadows are
    // off, so the sampler has a valid texture.
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, shadow.on ? shadow_.depth : white_);
    gl::ActiveTexture(GL_TEXTURE0);
  }

  // Needs groups made with materials, since it reads the material without a null check. It also
  // expects SetSceneUniforms to have run for this camera.
  void DrawLit(const DrawGroup& g, bool shadowOn) {
    const Material& m = *g.material;
    lit_.v4("uColor", m.color);
    lit_.v3("uEmission", Vec3(m.emission));
    lit_.f("uMetallic", std::clamp(m.GetFloat("_Metallic"), 0.0f, 1.0f));
    lit_.f("uGloss", std::clamp(m.GetFloat("_Glossiness"), 0.0f, 1.0f));
    // Replaces the value from SetSceneUniforms, as each group may refuse shadows on its own.
    lit_.i("uShadowOn", shadowOn && g.receiveShadows ? 1 : 0);
    if (m.mainTexture) {
      gl::BindTexture(GL_TEXTURE_2D, TextureFor(*m.mainTexture));
      lit_.i("uHasTex", 1);
      lit_.v2("uTexScale", m.textureScale);
    } else {
      gl::BindTexture(GL_TEXTURE_2D, white_);
      lit_.i("uHasTex", 0);
    }
    Draw(g);
  }

  // Builds camera-facing quads on the CPU and draws each particle system with one call. It runs
  // after the other geometry, testing depth but not writing it, so particles hide behind objects
  // without cutting into one another.
  void DrawParticles(Scene& scene, const Camera& cam, const Mat4& viewProj) {
    const Vec3 right = cam.transform()->right(), up = cam.transform()->up();
    bool first = true;
    for (ParticleSystem* ps : scene.FindObjectsOfType<ParticleSystem>()) {
      if (!ps->enabled() || ps->particles().empty()) continue;
      // The mask keeps the shift within 32 bits.
      if (!(cam.cullingMask & (1u << (ps->gameObject()->layer() & 31)))) continue;
      const ParticleSettings& s = ps->settings;
      particleVerts_.clear();
      for (const Particle& p : ps->particles()) {
        // A particle without a lifetime counts as finished and takes the end size and colour,
        // avoiding a division by zero.
        const float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        // Half the size, as the corners go out both ways from the centre. Growing from 1 to 3, a
        // particle at half its life is 2 wide and half is 1.
        const float half = 0.5f * (s.startSize + (s.endSize - s.startSize) * t);
        const Vec4 c = s.startColor + (s.endColor - s.startColor) * t;
        const Vec3 a = right * half, b = up * half;
        const ParticleVertex q[4] = {{p.position - a - b, {0, 0}, c},
                                     {p.position + a - b, {1, 0}, c},
                                     {p.position + a + b, {1, 1}, c},
                                     {p.position - a + b, {0, 1}, c}};
        // Two triangles that share the diagonal from corner 0 to corner 2.
        for (int i : {0, 1, 2, 0, 2, 3}) particleVerts_.push_back(q[i]);
      }
      // State is changed only once something is to be drawn, and the same flag decides whether it
      // needs restoring. The buffer bound here also receives the uploads of later systems in the
      // loop.
      if (first) {
        gl::UseProgram(particle_.id);
        particle_.m4("uViewProj", viewProj);
        gl::BindVertexArray(particleVao_);
        gl::BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
        gl::Enable(GL_BLEND);
        gl::DepthMask(GL_FALSE);
        gl::Disable(GL_CULL_FACE);
        first = false;
      }
      if (s.additive)
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      else
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleVerts_.size() * sizeof(ParticleVertex)),
                     particleVerts_.data(), GL_STREAM_DRAW);
      gl::DrawArrays(GL_TRIANGLES, 0, GLsizei(particleVerts_.size()));
      ++stats_.drawCalls;
      stats_.triangles += particleVerts_.size() / 3;
    }
    if (!first) {
      gl::Disable(GL_BLEND);
      gl::DepthMask(GL_TRUE);
      gl::Enable(GL_CULL_FACE);
    }
  }

  // Everything a camera sees, into the bound framebuffer.
  void DrawScene(Scene& scene, const Camera& cam, const FrameList& list, const Mat4& viewProj,
                 const ShadowSetup& shadow) {
    // Takes the first enabled light, the same choice as FindSun, so the lighting matches the
    // shadow map drawn for the main camera.
    const Light* sun = nullptr;
    for (Light* l : scene.FindObjectsOfType<Light>())
      if (l->enabled()) {
        sun = l;
        break;
      }
    SetSceneUniforms(cam, viewProj, sun, shadow);
    // Opaque and blended groups go into one list and one upload. The clear must come first,
    // because the shadow pass or another camera has left its copies there.
    instances_.clear();
    const std::vector<DrawGroup> opaque = Group(list.opaque, true, true);
    const std::vector<DrawGroup> blended = Group(list.transparent, true, false);
    UploadInstances();
    for (const DrawGroup& g : opaque) DrawLit(g, shadow.on);
    if (!blended.empty()) {
      gl::Enable(GL_BLEND);
      gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      // Blended surfaces are tested against the opaque depth but do not write their own, so one
      // does not remove another behind it. Writing has to be on again before the next depth clear,
      // which obeys the same mask.
      gl::DepthMask(GL_FALSE);
      for (const DrawGroup& g : blended) DrawLit(g, shadow.on);
      gl::DepthMask(GL_TRUE);
      gl::Disable(GL_BLEND);
    }
    DrawParticles(scene, cam, viewProj);
  }

  // Returns the first enabled light, or null when there is none, which callers treat as no sun and
  // no shadows.
  const Light* FindSun(Scene& scene) {
    for (Light* l : scene.FindObjectsOfType<Light>())
      if (l->enabled()) return l;
    return nullptr;
  }

  // Draws one camera into its own texture, without shadows or post effects, and hands the texture
  // to the interface.
  void RenderToTexture(Scene& scene, Camera& cam) {
    RenderTarget& rt = *cam.targetTexture;
    const int w = std::max(1, rt.width), h = std::max(1, rt.height);
    Target& t = cameraTargets_[&rt];
    EnsureTarget(t, w, h, true, true);
    // Published every time, because EnsureTarget makes a new texture when the size changes.
    // UiTextureFor returns this name directly.
    rt.ui.rendererId = t.color;
    rt.ui.width = w;
    rt.ui.height = h;
    const float aspect = float(w) / float(h);
    const FrameList list = GatherFrame(scene, cam, aspect, 0.0f);
    // Drawn upside down, so the texture's row 0 is the picture's top as the interface
    // expects of every texture; the flip turns the winding back to counter-clockwise.
    const Mat4 flip = glm::scale(Mat4(1.0f), Vec3(1.0f, -1.0f, 1.0f));
    const Mat4 viewProj = flip * cam.projectionMatrix(aspect) * cam.viewMatrix();
    gl::BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    gl::Viewport(0, 0, w, h);
    gl::ClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.0f);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Back to the baseline winding after the draw, or the main camera would cull the wrong faces.
    gl::FrontFace(GL_CCW);
    DrawScene(scene, cam, list, viewProj, ShadowSetup());
    gl::FrontFace(GL_CW);
  }

  // Draws shadows first, since that pass binds its own framebuffer, then the scene, then any post
  // effects. The composite step ends on the screen, ready for DrawUi.
  void RenderMain(Scene& scene, Camera& cam, int width, int height) {
    const float aspect = float(width) / float(height);
    const Light* sun = FindSun(scene);
    const bool shadowsWanted = sun && sun->shadows != LightShadows::None &&
                               QualitySettings::shadows != ShadowQuality::Disable;
    const FrameList list =
        GatherFrame(scene, cam, aspect, shadowsWanted ? QualitySettings::shadowDistance : 0.0f);
    const ShadowSetup shadow = RenderShadows(list, cam, sun);

    const PostProcessVolume* volume = PostProcessVolume::Find(scene);
    const Bloom* bloom = volume ? volume->profile.GetActive<Bloom>() : nullptr;
    const AmbientOcclusion* ao = volume ? volume->profile.GetActive<AmbientOcclusion>() : nullptr;
    const DepthOfField* dof = volume ? volume->profile.GetActive<DepthOfField>() : nullptr;
    // A camera that asks for a depth texture takes the off-screen route even with no effect
    // active; the composite then just copies the colour.
    const bool post = bloom || ao || dof || cam.depthTexture;

    const Mat4 viewProj = cam.projectionMatrix(aspect) * cam.viewMatrix();
    // With no effect the scene goes straight to the screen; otherwise into a target whose
    // colour and depth the effects read.
    if (post) {
      EnsureTarget(scene_, width, height, true, true);
      gl::BindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    } else {
      gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    gl::Viewport(0, 0, width, height);
    const Vec4 bg = cam.backgroundColor;
    gl::ClearColor(bg.r, bg.g, bg.b, 1.0f);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawScene(scene, cam, list, viewProj, shadow);
    if (!post) return;

    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(emptyVao_);
    if (bloom) {
      // Bloom works at a quarter of the size each way, 480x270 for 1920x1080, which makes the blur
      // cheaper and its reach four times wider on screen.
      const int bw = std::max(1, width / 4), bh = std::max(1, height / 4);
      EnsureTarget(bloomA_, bw, bh, true, false);
      EnsureTarget(bloomB_, bw, bh, true, false);
      gl::Viewport(0, 0, bw, bh);
      gl::BindFramebuffer(GL_FRAMEBUFFER, bloomA_.fbo);
      gl::UseProgram(bright_.id);
      bright_.i("uColor", 0);
      bright_.f("uThreshold", std::clamp(bloom->threshold, 0.0f, 1.0f));
      // Taps 1.5 full-size pixels apart spread the 3x3 average over the whole 4x4 block behind
      // each small pixel, so tiny highlights are less likely to flicker.
      bright_.v2("uTexel", Vec2(1.0f / width, 1.0f / height) * 1.5f);
      gl::ActiveTexture(GL_TEXTURE0);
      gl::BindTexture(GL_TEXTURE_2D, scene_.color);
      FullscreenDraw();
      gl::UseProgram(blur_.id);
      blur_.i("uSource", 0);
      // Bright parts go from A to B blurred across, then from B to A blurred down. Two targets are
      // needed because a texture cannot be read while it is drawn into; the result ends in A.
      gl::BindFramebuffer(GL_FRAMEBUFFER, bloomB_.fbo);
      gl::BindTexture(GL_TEXTURE_2D, bloomA_.color);
      blur_.v2("uStep", Vec2(1.0f / bw, 0.0f));
      FullscreenDraw();
      gl::BindFramebuffer(GL_FRAMEBUFFER, bloomA_.fbo);
      gl::BindTexture(GL_TEXTURE_2D, bloomB_.color);
      blur_.v2("uStep", Vec2(0.0f, 1.0f / bh));
      FullscreenDraw();
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    // The bloom steps left the smaller viewport behind.
    gl::Viewport(0, 0, width, height);
    gl::UseProgram(composite_.id);
    composite_.i("uColor", 0);
    composite_.i("uDepth", 1);
    composite_.i("uBloom", 2);
    composite_.v2("uTexel", Vec2(1.0f / width, 1.0f / height));
    composite_.v2("uClip", Vec2(cam.nearClipPlane, cam.farClipPlane));
    // Pixels per metre at one metre's distance.
    composite_.f("uProjScale", 0.5f * height / std::tan(0.5f * cam.fieldOfView * kDeg2Rad));
    composite_.i("uAo", ao ? 1 : 0);
    composite_.f("uAoIntensity", ao ? std::clamp(ao->intensity, 0.0f, 1.0f) : 0.0f);
    // In metres; the shader turns it into pixels with uProjScale. At height 1080 and a 60 degree
    // field of view the scale is about 935, so a radius of 0.5 at distance 50 covers about 9
    // pixels, within the shader's limits of 2 to 24.
    composite_.f("uAoRadius", ao ? std::max(0.01f, ao->radius) : 0.5f);
    composite_.i("uDof", dof ? 1 : 0);
    composite_.f("uFocus", dof ? std::max(0.01f, dof->focusDistance) : 10.0f);
    // Scaling with the height keeps the blur alike at different resolutions. Focal length 50 and
    // aperture 5.6 at height 1080 give about 6.7; focused at 10, a point at distance 12 then blurs
    // by about 1.1 pixels. The shader stops at 6.
    composite_.f("uDofScale",
                 dof ? dof->focalLength / std::max(0.1f, dof->aperture) * height / 1440.0f : 0.0f);
    composite_.i("uBloomOn", bloom ? 1 : 0);
    composite_.f("uBloomIntensity", bloom ? std::max(0.0f, bloom->intensity) : 0.0f);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, scene_.color);
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, scene_.depth);
    gl::ActiveTexture(GL_TEXTURE2);
    gl::BindTexture(GL_TEXTURE_2D, bloom ? bloomA_.color : white_);
    gl::ActiveTexture(GL_TEXTURE0);
    FullscreenDraw();
    gl::Enable(GL_DEPTH_TEST);
    gl::Enable(GL_CULL_FACE);
  }

  // Expects the program, target, textures and a vertex array to be set. The shader makes corners
  // (-1, -1), (3, -1) and (-1, 3) from the vertex index, which cover the screen without a seam
  // along a diagonal.
  void FullscreenDraw() {
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    stats_.triangles += 1;
  }

  // Uploads the interface's geometry once and draws its batches in list order with depth testing
  // off, so later ones land on top.
  void DrawUi(const UiDrawList& list, int width, int height) {
    if (list.batches.empty() || list.indices.empty()) return;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, width, height);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::UseProgram(ui_.id);
    ui_.v2("uScreen", Vec2(float(width), float(height)));
    ui_.i("uTex", 0);
    gl::BindVertexArray(uiVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(UiVertex)),
                   list.vertices.data(), GL_STREAM_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices.size() * sizeof(uint32_t)),
                   list.indices.data(), GL_STREAM_DRAW);
    gl::ActiveTexture(GL_TEXTURE0);
    bool scissor = false;
    for (const UiBatch& b : list.batches) {
      // Skips empty batches and ranges beyond the index buffer; widening to size_t first keeps the
      // sum from wrapping.
      if (b.indexCount == 0 || size_t(b.firstIndex) + b.indexCount > list.indices.size()) continue;
      // A width of 0 or less means no clipping, while a clipped batch with no height shows
      // nothing. On a screen 600 high, a box at y 100 and 50 high starts at GL row 450.
      if (b.clipW > 0) {
        if (!scissor) gl::Enable(GL_SCISSOR_TEST);
        scissor = true;
        // Scissor boxes count rows from the bottom.
        gl::Scissor(b.clipX, height - (b.clipY + b.clipH), b.clipW, std::max(0, b.clipH));
      } else if (scissor) {
        gl::Disable(GL_SCISSOR_TEST);
        scissor = false;
      }
      if (b.texture) {
        gl::BindTexture(GL_TEXTURE_2D, UiTextureFor(*b.texture));
        ui_.i("uHasTex", 1);
      } else {
        gl::BindTexture(GL_TEXTURE_2D, white_);
        ui_.i("uHasTex", 0);
      }
      gl::DrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(uintptr_t(b.firstIndex) * 4));
      ++stats_.drawCalls;
      ++stats_.uiDrawCalls;
      stats_.triangles += b.indexCount / 3;
    }
    // Left on, the scissor test would also restrict the next frame's clears.
    if (scissor) gl::Disable(GL_SCISSOR_TEST);
    gl::Disable(GL_BLEND);
    gl::Enable(GL_DEPTH_TEST);
    gl::Enable(GL_CULL_FACE);
    gl::BindVertexArray(0);
  }

  Program lit_, depth_, particle_, ui_, bright_, blur_, composite_;
  GLuint emptyVao_ = 0, particleVao_ = 0, particleVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
  GLuint white_ = 0;
  std::unordered_map<uint64_t, GpuMesh> meshes_;  // by content
  // Several mesh ids may hold the same key and so lead to one entry in meshes_.
  struct ContentKeyEntry {
    uint64_t key = 0;
    uint64_t lastFrame = 0;
  };
  std::unordered_map<uint64_t, ContentKeyEntry> contentKeys_;  // by mesh id
  std::unordered_map<uintptr_t, GpuTexture> textures_;
  std::unordered_map<uintptr_t, GpuTexture> uiTextures_;
  std::unordered_map<const RenderTarget*, Target> cameraTargets_;
  Target shadow_, scene_, bloomA_, bloomB_;
  // Rebuilt for each particle system and kept as a member so its memory is reused.
  std::vector<ParticleVertex> particleVerts_;
  // Copies of the pass being drawn: cleared by the pass, filled by Group, sent by UploadInstances.
  std::vector<Instance> instances_;
  GLuint instanceVbo_ = 0;
  uint64_t frame_ = 0;
  // Zero until the first Render, which is how the capture functions know that there is no picture
  // yet.
  int lastWidth_ = 0, lastHeight_ = 0;
  bool reportedError_ = false;
};

}  // namespace

// One shared record, replaced at the end of each Render; until then it holds the defaults.
RenderStats& RenderStats::last() {
  static RenderStats stats;
  return stats;
}

Renderer::Renderer() = default;

Renderer::~Renderer() {
  // Only the renderer that is current clears the pointer; destroying a second one leaves the first
  // in place.
  if (g_current == this) g_current = nullptr;
}

Renderer* Renderer::Current() {
  return g_current;
}

// Create reads this flag while loading the GL functions, so set it before then; a later change
// does not reach a renderer already made.
bool& Renderer::timeDriver() {
  static bool on = false;
  return on;
}

// Loads the GL functions, then builds the shaders and buffers. On failure it returns null with the
// reason in error, and whatever was already made is deleted with the renderer.
std::unique_ptr<Renderer> Renderer::Create(GetProcAddress getProc, bool gles, std::string& error) {
  if (!gl::Load(getProc, timeDriver(), error)) return nullptr;
  auto r = std::make_unique<GlRenderer>();
  if (!r->Init(gles, error)) return nullptr;
  // The first renderer stays current until it is destroyed; later ones do not replace it.
  if (!g_current) g_current = r.get();
  return r;
}

// Draws the active scene afresh and reads it back straight away, so the result does not depend on
// what a buffer swap left behind. The extra frame also advances the frame counter and replaces the
// last statistics. Without a renderer, a scene or an earlier frame the image is empty.
RgbImage CaptureScreen() {
  auto* r = static_cast<GlRenderer*>(Renderer::Current());
  Scene* scene = Scene::Active();
  if (!r || !scene || r->lastWidth() <= 0) return RgbImage();
  r->Render(*scene, r->lastWidth(), r->lastHeight());
  return r->Capture();
}

}  // namespace rs
