#pragma once
// Global look settings: ambient light and fog, quality, and the post-processing profile.
// Plain data that the renderer reads every frame; the settings menu writes them.

#include <memory>
#include <vector>

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

enum class FogMode { Linear, ExponentialSquared };

struct RenderSettings {
  static inline Vec3 ambientLight{0.36f, 0.38f, 0.42f};  // linear RGB added everywhere
  static inline bool fog = false;
  static inline FogMode fogMode = FogMode::Linear;
  static inline Vec3 fogColor{0.62f, 0.72f, 0.84f};
  static inline float fogStartDistance = 60.0f;  // m, linear fog
  static inline float fogEndDistance = 400.0f;   // m, linear fog
  static inline float fogDensity = 0.004f;       // 1/m, exponential squared fog
  // A gradient sky drawn behind the main camera's picture instead of its clear colour: the
  // fog's colour at the horizon, this colour overhead (display RGB).
  static inline bool sky = false;
  static inline Vec3 skyZenith{0.27f, 0.5f, 0.84f};
  static void Reset();
};

// Off, on, or on with soft (filtered) edges whatever the resolution.
enum class ShadowQuality { Disable, HardOnly, All };
enum class ShadowResolution { Low, High };

struct QualitySettings {
  static inline ShadowQuality shadows = ShadowQuality::HardOnly;
  static inline ShadowResolution shadowResolution = ShadowResolution::Low;
  static inline float shadowDistance = 30.0f;  // m from the camera; 0 draws no shadows
  // Mipmap levels dropped from our textures: 0 full size, 1 half, 2 a quarter, ...
  static inline int globalTextureMipmapLimit = 0;
  static void Reset();
  // Whether shadow edges are filtered: asked for outright, or with the high resolution (the
  // menu's best shadow option).
  static bool softShadows() {
    return shadows == ShadowQuality::All ||
           (shadows == ShadowQuality::HardOnly && shadowResolution == ShadowResolution::High);
  }
  // Shadow map side in pixels for the current resolution.
  static int shadowMapSize() { return shadowResolution == ShadowResolution::High ? 2048 : 1024; }
};

// The player's graphics options beyond the quality presets: how large the scene is drawn,
// its anti-aliasing, the frame cap and the frame-time readout. The renderer and the window
// loop read them every frame; they carry over between scenes.
struct GraphicsOptions {
  // [50, 100]: the scene is drawn at this share of the screen's width and height and scaled
  // up to it; the interface is always drawn at full size.
  static inline int renderScalePercent = 100;
  // 0 off; 1 an edge-smoothing pass over the finished picture (cheap, no extra memory to
  // speak of); 4 four samples per pixel, where the context offers them (else the pass).
  static inline int antiAliasing = 1;
  static inline int frameCap = 60;  // frames per second at most; 0 unlimited
  static inline bool frameTimeReadout = false;
  // [0, 1] while a first start measures this machine to pick the options above, else -1.
  static inline float tuningProgress = -1.0f;
  static void Reset();
  // The scene's size in pixels for a screen of this size.
  static int SceneSize(int screen) {
    const int percent = renderScalePercent < 50    ? 50
                        : renderScalePercent > 100 ? 100
                                                   : renderScalePercent;
    const int size = (screen * percent + 50) / 100;
    return size < 1 ? 1 : size;
  }
};

// Post-processing effects, each with an active flag.
struct PostEffect {
  virtual ~PostEffect() = default;
  virtual std::unique_ptr<PostEffect> Clone() const = 0;
  bool active = true;
};
template <class T>
struct PostEffectOf : PostEffect {
  std::unique_ptr<PostEffect> Clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
};
struct Bloom : PostEffectOf<Bloom> {
  float intensity = 0.6f;  // how much of the glow is added
  float threshold = 0.8f;  // brightness above which pixels glow, [0, 1]
};
struct AmbientOcclusion : PostEffectOf<AmbientOcclusion> {
  float intensity = 0.8f;  // [0, 1]: 1 darkens creases fully
  float radius = 0.5f;     // m
};
struct DepthOfField : PostEffectOf<DepthOfField> {
  float focusDistance = 10.0f;  // m, sharp at this distance
  float aperture = 5.6f;        // f-number: smaller blurs more
  float focalLength = 50.0f;    // mm
};

class PostProcessProfile {
 public:
  PostProcessProfile() = default;
  PostProcessProfile(const PostProcessProfile& other);
  PostProcessProfile& operator=(const PostProcessProfile& other);

  // Adds the effect if absent and returns it.
  template <class T>
  T& Add() {
    if (T* t = Get<T>()) return *t;
    effects_.push_back(std::make_unique<T>());
    return static_cast<T&>(*effects_.back());
  }
  // The profile's effect of this kind, or null.
  template <class T>
  T* Get() const {
    for (const auto& e : effects_)
      if (auto* t = dynamic_cast<T*>(e.get())) return t;
    return nullptr;
  }
  // An effect that is present and active.
  template <class T>
  T* GetActive() const {
    T* t = Get<T>();
    return t && t->active ? t : nullptr;
  }

 private:
  std::vector<std::unique_ptr<PostEffect>> effects_;
};

// Puts a profile into the scene; the renderer uses the first enabled volume.
class PostProcessVolume : public Component {
 public:
  PostProcessProfile profile;
  static PostProcessVolume* Find(const Scene& scene);
};

}  // namespace rs
