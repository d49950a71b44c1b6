/*
 * Puts the global settings back to their defaults and copies post-processing profiles; only the
 * look is hooked to scene loads, by a constant initialised at program start.
 */
#include "platform/rendering/settings.h"

#include "platform/engine_state.h"

namespace rs {

namespace {
// Fog and ambient light belong to the scene that sets them; the quality settings are the
// player's and carry over.
[[maybe_unused]] const bool kLookReset = EngineState::OnSceneLoad(&RenderSettings::Reset);
}  // namespace

// As in the two resets below, the values repeat the header's initialisers: change both.
void RenderSettings::Reset() {
  ambientLight = {0.36f, 0.38f, 0.42f};
  fog = false;
  fogMode = FogMode::Linear;
  fogColor = {0.62f, 0.72f, 0.84f};
  fogStartDistance = 60.0f;
  fogEndDistance = 400.0f;
  fogDensity = 0.004f;
  sky = false;
  skyZenith = {0.27f, 0.5f, 0.84f};
}

void QualitySettings::Reset() {
  shadows = ShadowQuality::HardOnly;
  shadowResolution = ShadowResolution::Low;
  shadowDistance = 30.0f;
  globalTextureMipmapLimit = 0;
}

void GraphicsOptions::Reset() {
  renderScalePercent = 100;
  antiAliasing = 1;
  frameCap = 60;
  frameTimeReadout = false;
  tuningProgress = -1.0f;
}

PostProcessProfile::PostProcessProfile(const PostProcessProfile& other) {
  *this = other;
}

PostProcessProfile& PostProcessProfile::operator=(const PostProcessProfile& other) {
  // Clearing the list would otherwise empty the source as well.
  if (this == &other) return *this;
  effects_.clear();
  // Each profile owns its effects, so they are cloned: changing the copy's bloom leaves the
  // original's alone.
  for (const auto& e : other.effects_) effects_.push_back(e->Clone());
  return *this;
}

PostProcessVolume* PostProcessVolume::Find(const Scene& scene) {
  for (PostProcessVolume* v : scene.ComponentsOfType<PostProcessVolume>())
    if (v->enabled()) return v;
  return nullptr;
}

}  // namespace rs
