// The renderer's shaders. Written once in the common subset of GLSL ES 3.00 and GLSL 3.30;
// the version line is put in front at compile time.

#include "platform/rendering/gl/shader_sources.h"

namespace rs::glsl {

const char* const kLitVertex = R"(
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

const char* const kLitFragment = R"(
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

const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0); }
)";

const char* const kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* const kParticleVertex = R"(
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

const char* const kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vUv - vec2(0.5)) * 2.0;
  float a = clamp(1.0 - r, 0.0, 1.0);
  fragColor = vec4(vColor.rgb, vColor.a * a * a);
}
)";

const char* const kUiVertex = R"(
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

const char* const kUiFragment = R"(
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
const char* const kFullscreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Bright parts of the picture, for bloom.
const char* const kBrightFragment = R"(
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

const char* const kBlurFragment = R"(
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
const char* const kCompositeFragment = R"(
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

}  // namespace rs::glsl
