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
layout(location = 10) in vec2 aJoint;
uniform mat4 uViewProj;
// A skinned model: each vertex follows its part's bone and is painted by its slot.
uniform int uSkinned;
uniform mat4 uBones[24];
uniform mat3 uBoneNormals[24];
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out int vSlot;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  mat3 normalMatrix = mat3(iNormal0, iNormal1, iNormal2);
  vSlot = -1;
  if (uSkinned == 1) {
    int bone = min(int(aJoint.x + 0.5), 23);
    model = uBones[bone];
    normalMatrix = uBoneNormals[bone];
    vSlot = min(int(aJoint.y + 0.5), 31);
  }
  vec4 world = model * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = normalize(normalMatrix * aNormal);
  vUv = aUv;
  gl_Position = uViewProj * world;
}
)";

// Colours come in as the artists picked them (sRGB) and are lit in linear light; the sum goes
// through a filmic curve back to sRGB. Fog is laid on in display space afterwards so the far
// town fades exactly into the sky drawn behind it.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in int vSlot;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uMetallic;
uniform float uGloss;
// A skinned model's palette: colour, emission, and metallic and gloss, per slot.
uniform vec4 uSlotColor[32];
uniform vec4 uSlotEmission[32];
uniform vec4 uSlotSurface[32];
uniform sampler2D uTex;
uniform int uHasTex;
uniform vec2 uTexScale;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uViewForward;
uniform sampler2D uShadowMap;
uniform mat4 uLightViewProj[3];
uniform int uCascades;
uniform vec3 uCascadeFar;
uniform vec3 uCascadeBias;
uniform vec3 uCascadeOffset;
uniform int uShadowOn;
uniform int uShadowSoft;
uniform float uShadowStrength;
uniform float uShadowDistance;
uniform vec2 uShadowTexel;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
out vec4 fragColor;
vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 filmic(vec3 x) {
  x *= 1.1;
  return clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}
float shadowTap(vec2 uv, float depth) { return depth > texture(uShadowMap, uv).r ? 0.0 : 1.0; }
// How open to the sun this point is, from the cascade that covers it: each cascade sits in a
// quarter of the shadow texture, the first bottom left, the second to its right, the third
// above the first.
float sunOpen(vec3 n, float nl, float viewDepth) {
  int c = viewDepth < uCascadeFar.x ? 0 : (viewDepth < uCascadeFar.y || uCascades < 3 ? 1 : 2);
  mat4 m = c == 0 ? uLightViewProj[0] : (c == 1 ? uLightViewProj[1] : uLightViewProj[2]);
  float offset = c == 0 ? uCascadeOffset.x : (c == 1 ? uCascadeOffset.y : uCascadeOffset.z);
  float bias = c == 0 ? uCascadeBias.x : (c == 1 ? uCascadeBias.y : uCascadeBias.z);
  // Looked up a little off the surface, along its normal and more so where the sun grazes
  // it: no acne on flat roads with a depth bias small enough to keep wheels on their shadow.
  float slope = 1.0 - clamp(nl, 0.0, 1.0);
  vec4 p = m * vec4(vWorld + n * offset * (0.3 + slope), 1.0);
  vec3 s = p.xyz / p.w * 0.5 + 0.5;
  float margin = 3.0 * uShadowTexel.x * 2.0;
  if (s.x < margin || s.x > 1.0 - margin || s.y < margin || s.y > 1.0 - margin || s.z > 1.0)
    return 1.0;
  vec2 tile = vec2(c == 1 ? 0.5 : 0.0, c == 2 ? 0.5 : 0.0);
  vec2 uv = tile + s.xy * 0.5;
  float depth = s.z - bias * (1.0 + 2.0 * slope);
  if (uShadowSoft == 0) {
    // Hard: the four texels around the point, blended by where it falls between them, so
    // an edge is crisp but not a staircase of whole texels.
    vec2 texels = uv / uShadowTexel - 0.5;
    vec2 f = fract(texels);
    vec2 base = (floor(texels) + 0.5) * uShadowTexel;
    float a = shadowTap(base, depth), b = shadowTap(base + vec2(uShadowTexel.x, 0.0), depth);
    float d = shadowTap(base + vec2(0.0, uShadowTexel.y), depth);
    float e = shadowTap(base + uShadowTexel, depth);
    return mix(mix(a, b, f.x), mix(d, e, f.x), f.y);
  }
  // Nine taps a texel and a half apart, weighted to the middle: soft edges, no steps.
  float open = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      open += shadowTap(uv + vec2(x, y) * uShadowTexel * 1.5, depth) *
              (x == 0 && y == 0 ? 4.0 : (x == 0 || y == 0 ? 2.0 : 1.0));
  return open / 16.0;
}
void main() {
  vec4 albedo = uColor;
  vec3 emission = uEmission;
  float metallic = uMetallic, gloss = uGloss;
  if (vSlot >= 0) {
    albedo = uSlotColor[vSlot];
    emission = uSlotEmission[vSlot].rgb;
    metallic = uSlotSurface[vSlot].x;
    gloss = uSlotSurface[vSlot].y;
  }
  if (uHasTex == 1) albedo *= texture(uTex, vUv * uTexScale);
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float nl = dot(n, uToSun);
  float lit = 1.0;
  float toEye = length(vWorld - uEye);
  if (uShadowOn == 1 && toEye < uShadowDistance) {
    float open = sunOpen(n, nl, dot(vWorld - uEye, uViewForward));
    // Fade out towards the shadow distance rather than stop at a line.
    float fade = smoothstep(0.8 * uShadowDistance, uShadowDistance, toEye);
    lit = 1.0 - uShadowStrength * (1.0 - open) * (1.0 - fade);
  }
  vec3 base = toLinear(albedo.rgb);
  float diffuse = max(nl, 0.0);
  vec3 v = normalize(uEye - vWorld);
  vec3 h = normalize(v + uToSun);
  float power = exp2(1.0 + 10.0 * gloss);
  float highlight = pow(max(dot(n, h), 0.0), power) * (0.04 + 0.96 * metallic) * gloss *
               (power + 2.0) / 8.0;
  vec3 specColor = mix(vec3(1.0), base, metallic);
  // Light from the sky above and bounced off the warm ground below.
  vec3 ambient = toLinear(uAmbient);
  vec3 hemi = ambient * mix(vec3(0.8, 0.72, 0.62), vec3(1.0, 1.06, 1.18), 0.5 + 0.5 * n.y);
  // Metals have no diffuse colour to speak of; they mirror the sky.
  vec3 color = base * (1.0 - 0.75 * metallic) * (hemi + uSunColor * diffuse * lit) +
               specColor * hemi * metallic * metallic +
               specColor * uSunColor * highlight * lit * step(0.0, nl) + toLinear(emission);
  color = pow(filmic(color), vec3(1.0 / 2.2));
  if (uFogMode != 0) {
    float f = uFogMode == 1 ? clamp((uFogParams.y - toEye) / max(uFogParams.y - uFogParams.x, 0.001), 0.0, 1.0)
                            : exp(-(uFogParams.z * toEye) * (uFogParams.z * toEye));
    color = mix(uFogColor, color, f);
  }
  fragColor = vec4(color, albedo.a);
}
)";

// The sky behind everything: a gradient from the horizon's haze up to a deeper blue, a sun
// disc with its glow, and a few soft clouds on a plane high above, all in display colours.
const char* const kSkyFragment = R"(
in vec2 vUv;
uniform mat4 uInvViewProj;
uniform vec3 uToSun;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uSunColor;
out vec4 fragColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x),
             mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
void main() {
  vec4 far = uInvViewProj * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
  vec4 near = uInvViewProj * vec4(vUv * 2.0 - 1.0, -1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
  float up = max(dir.y, 0.0);
  vec3 c = mix(uHorizon, uZenith, pow(up, 0.55));
  float toSun = max(dot(dir, uToSun), 0.0);
  c += uSunColor * (0.25 * pow(toSun, 8.0) + 0.35 * pow(toSun, 64.0));
  if (dir.y > 0.02) {
    vec2 p = dir.xz / (dir.y + 0.08) * 1.6;
    float n = noise(p) * 0.55 + noise(p * 2.3 + 7.1) * 0.3 + noise(p * 5.1 + 3.7) * 0.15;
    float cloud = smoothstep(0.55, 0.8, n) * smoothstep(0.02, 0.25, dir.y);
    vec3 cloudColor = mix(vec3(0.92, 0.88, 0.84), vec3(1.0, 0.93, 0.8), pow(toSun, 4.0));
    c = mix(c, cloudColor, cloud * 0.85);
  }
  c = mix(c, vec3(1.0, 0.97, 0.88), smoothstep(0.9994, 0.9997, toSun));
  fragColor = vec4(c, 1.0);
}
)";

// The shadow casters of every cascade in one pass: each copy carries its cascade in the first
// normal column (the depth pass has no use for normals) and is drawn into that cascade's
// quarter of the shadow texture; what falls outside the cascade's box is dropped rather than
// spilling into a neighbour's quarter.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 10) in vec2 aJoint;
uniform mat4 uCascadeViewProj[3];
uniform int uSkinned;
uniform mat4 uBones[24];
out vec2 vLocal;
void main() {
  int c = int(iNormal0.x + 0.5);
  mat4 m = c == 0 ? uCascadeViewProj[0] : (c == 1 ? uCascadeViewProj[1] : uCascadeViewProj[2]);
  mat4 model = uSkinned == 1 ? uBones[min(int(aJoint.x + 0.5), 23)]
                             : mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 p = m * model * vec4(aPos, 1.0);
  vLocal = p.xy;
  vec2 tile = vec2(c == 1 ? 1.0 : 0.0, c == 2 ? 1.0 : 0.0);
  gl_Position = vec4(p.xy * 0.5 + tile - 0.5, p.z, p.w);
}
)";

const char* const kDepthFragment = R"(
in vec2 vLocal;
out vec4 fragColor;
void main() {
  if (abs(vLocal.x) > 1.0 || abs(vLocal.y) > 1.0) discard;
  fragColor = vec4(1.0);
}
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

// Effects drawn from quads: uShape 0 a soft, lumpy puff (uv 0..1 over the quad), 1 a spark's
// streak (u along its travel), 2 a tyre mark (u across the print, v metres along it).
const char* const kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform vec3 uLight;
uniform int uShape;
out vec4 fragColor;
void main() {
  vec2 p = vUv * 2.0 - 1.0;
  float a;
  vec3 c = vColor.rgb;
  if (uShape == 1) {
    float across = abs(p.y);
    a = (1.0 - smoothstep(0.1, 1.0, across)) * (1.0 - smoothstep(0.4, 1.0, abs(p.x)));
    c = mix(c, vec3(1.0), 0.6 * (1.0 - smoothstep(0.0, 0.5, across)));
  } else if (uShape == 2) {
    float side = 1.0 - smoothstep(0.6, 1.0, abs(p.x));
    float tread = 0.8 + 0.2 * sin(vUv.y * 37.0) * sin(vUv.x * 19.0 + 1.7);
    a = side * tread;
  } else {
    float r = length(p);
    float lumps = sin(p.x * 4.1 + 0.6) * sin(p.y * 3.7 + 1.9) + 0.5 * sin((p.x + p.y) * 6.3);
    a = 1.0 - smoothstep(0.15, 1.0, r + 0.12 * lumps);
    a *= a;
  }
  fragColor = vec4(c * uLight, vColor.a * a);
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

// What the passes that read the scene's depth share: the depth texture, the camera's near and
// far planes, and the distance in metres at a point of the screen. Put in front of them.
const char* const kSceneDepth = R"(
uniform sampler2D uDepth;
uniform vec2 uClip;
float linearDepth(vec2 uv) {
  float z = texture(uDepth, uv).r * 2.0 - 1.0;
  return 2.0 * uClip.x * uClip.y / (uClip.y + uClip.x - z * (uClip.y - uClip.x));
}
)";

// Ambient occlusion from the depth buffer, at half the scene's size: how open each point is
// (1 fully), for the composite to darken by. Two rings of sample pairs, at half and at the
// whole radius, find the creases where walls meet the ground and the ground under a bike.
// A pair reaching onto something far in front (a bike's outline against the street well
// beyond it) or onto the sky finds none, so outlines get no dark halo.
const char* const kAoFragment = R"(
in vec2 vUv;
uniform vec2 uTexel;
uniform float uAoIntensity;
uniform float uAoRadius;
uniform float uProjScale;
out vec4 fragColor;
void main() {
  float d = linearDepth(vUv);
  if (d >= uClip.y * 0.99) {
    fragColor = vec4(1.0);
    return;
  }
  // On a plane 1/depth is linear across the screen, so for a pair of opposite samples the
  // mean of their inverse depths equals the centre's; a crease brings both nearer, which
  // raises the mean.
  float rPix = clamp(uAoRadius * uProjScale / d, 3.0, 40.0);
  float inv = 1.0 / d;
  // How far in front a sample may be and still make a crease: the radius near by, and a
  // share of the distance far off, where ground seen at a glancing angle comes a long way
  // nearer within a few pixels.
  float reach = max(uAoRadius, 0.16 * d);
  float occ = 0.0;
  for (int i = 0; i < 12; ++i) {
    float a = float(i) * 0.523599 + (i < 6 ? 0.26 : 0.0);
    float r = rPix * (i < 6 ? 0.45 : 1.0);
    vec2 o = vec2(cos(a), sin(a)) * r * uTexel;
    float s1 = linearDepth(vUv + o), s2 = linearDepth(vUv - o);
    float crease = (0.5 * (1.0 / s1 + 1.0 / s2) - inv) / inv;
    float jump = max(d - s1, d - s2);
    float near = 1.0 - smoothstep(reach, 2.0 * reach, jump);
    occ += smoothstep(0.015, 0.1, crease) * near * (i < 6 ? 1.2 : 0.8);
  }
  // Soft with distance: far creases are a pixel or two wide and only dirty the haze.
  float fade = 1.0 - smoothstep(0.2 * uClip.y, 0.5 * uClip.y, d);
  float dark = uAoIntensity * 0.6 * smoothstep(0.0, 0.5, occ / 12.0) * fade;
  fragColor = vec4(vec3(1.0 - dark), 1.0);
}
)";

// Anti-aliasing as a pass over the finished picture: where the brightness jumps across a
// pixel (an edge the rasteriser left as a staircase), blend along the edge rather than across
// it. The edge runs at right angles to the brightness gradient of the four neighbours; two
// samples along it a pixel or so either side smooth the steps, and a wider pair more where
// the edge is long and shallow, unless that strays outside the local range (a corner). The
// bright pixels at or near the brightest around (a spark, a lamp, a thin white line) are left
// as they are, so they keep their glow; their darker neighbours still blend towards them.
const char* const kSmoothEdges = R"(
float edgeLuma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 smoothEdges(sampler2D tex, vec2 uv, vec2 texel) {
  vec3 centre = texture(tex, uv).rgb;
  float n = edgeLuma(texture(tex, uv + vec2(0.0, texel.y)).rgb);
  float s = edgeLuma(texture(tex, uv - vec2(0.0, texel.y)).rgb);
  float e = edgeLuma(texture(tex, uv + vec2(texel.x, 0.0)).rgb);
  float w = edgeLuma(texture(tex, uv - vec2(texel.x, 0.0)).rgb);
  float m = edgeLuma(centre);
  float lo = min(m, min(min(n, s), min(e, w))), hi = max(m, max(max(n, s), max(e, w)));
  if (hi - lo < max(0.04, 0.12 * hi)) return centre;
  if (m > 0.7 && m >= 0.9 * hi) return centre;
  vec2 along = vec2(s - n, e - w);
  float shortest = min(abs(along.x), abs(along.y)) + max(0.25 * (n + s + e + w) * 0.12, 0.008);
  along = clamp(along / shortest, vec2(-6.0), vec2(6.0)) * texel;
  vec3 nearPair = 0.5 * (texture(tex, uv - along * (1.0 / 6.0)).rgb +
                         texture(tex, uv + along * (1.0 / 6.0)).rgb);
  vec3 widePair = 0.5 * nearPair + 0.25 * (texture(tex, uv - along * 0.5).rgb +
                                           texture(tex, uv + along * 0.5).rgb);
  float wide = edgeLuma(widePair);
  return wide < lo || wide > hi ? nearPair : widePair;
}
)";

// The scene's target to the screen, smoothed.
const char* const kPresentFragment = R"(
in vec2 vUv;
uniform sampler2D uColor;
uniform vec2 uTexel;
out vec4 fragColor;
void main() { fragColor = vec4(smoothEdges(uColor, vUv, uTexel), 1.0); }
)";

// Depth of field, the ambient occlusion worked out before and bloom, in one pass.
const char* const kCompositeFragment = R"(
in vec2 vUv;
uniform sampler2D uColor;
uniform sampler2D uBloom;
uniform sampler2D uAoTex;
uniform vec2 uTexel;
uniform int uAo;
uniform int uSmooth;
uniform int uDof;
uniform float uFocus;
uniform float uDofScale;
uniform int uBloomOn;
uniform float uBloomIntensity;
out vec4 fragColor;
void main() {
  vec3 c = uSmooth == 1 ? smoothEdges(uColor, vUv, uTexel) : texture(uColor, vUv).rgb;
  if (uDof == 1) {
    float d = linearDepth(vUv);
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
  if (uAo == 1) c *= texture(uAoTex, vUv).r;
  if (uBloomOn == 1) c += texture(uBloom, vUv).rgb * uBloomIntensity;
  fragColor = vec4(c, 1.0);
}
)";

}  // namespace rs::glsl
