#pragma once
// The GLSL text of the renderer's programs, without the version line.

namespace rs::glsl {

// Lit, instanced meshes: model and normal matrices come per instance.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// The sky, drawn with the fullscreen vertex shader before the scene.
extern const char* const kSkyFragment;
// Depth only, for the shadow map.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// Camera-facing particle quads.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// The interface, in screen pixels.
extern const char* const kUiVertex;
extern const char* const kUiFragment;
// One triangle covering the screen, for the post effects.
extern const char* const kFullscreenVertex;
// Post effects: bright parts for bloom, a separable blur, and the composite of ambient
// occlusion, depth of field and bloom.
extern const char* const kBrightFragment;
extern const char* const kBlurFragment;
extern const char* const kSceneDepth;
extern const char* const kAoFragment;
extern const char* const kSmoothEdges;
extern const char* const kPresentFragment;
extern const char* const kCompositeFragment;

}  // namespace rs::glsl
