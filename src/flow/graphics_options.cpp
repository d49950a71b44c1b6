#include "flow/graphics_options.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "flow/config_menu.h"
#include "platform/rendering/settings.h"
#include "platform/store.h"

namespace rs {

namespace {

// A frame time that keeps 60 frames a second with a little room for the game's own work, and
// one that leaves room for four samples per pixel.
constexpr double kTargetFrameMs = 14.0;
constexpr double kRoomyFrameMs = 9.0;

// The largest offered scale at or below percent (the smallest offered one at least).
int OfferedScaleAtMost(double percent) {
  int best = kRenderScaleChoices[0];
  for (int c : kRenderScaleChoices)
    if (c <= percent + 1e-9) best = c;
  return best;
}

// The offered scale nearest to percent (of two as near, the smaller: the cheaper to draw).
int NearestOfferedScale(int percent) {
  percent = std::clamp(percent, kRenderScaleChoices[0], std::end(kRenderScaleChoices)[-1]);
  int best = kRenderScaleChoices[0];
  for (int c : kRenderScaleChoices)
    if (std::abs(c - percent) < std::abs(best - percent)) best = c;
  return best;
}

}  // namespace

bool HasStoredGraphicsOptions(const KeyValueStore& store) {
  return store.values().count(GraphicsKeys::kRenderScale) != 0;
}

void LoadGraphicsOptions(const KeyValueStore& store) {
  // Only the offered scales: the settings card lights the one in use, and stores it back.
  GraphicsOptions::renderScalePercent =
      NearestOfferedScale(store.GetInt(GraphicsKeys::kRenderScale, 100));
  const int aa = store.GetInt(GraphicsKeys::kAntiAliasing, 1);
  GraphicsOptions::antiAliasing = aa <= 0 ? 0 : aa < 4 ? 1 : 4;
  const int cap = store.GetInt(GraphicsKeys::kFrameCap, 60);
  GraphicsOptions::frameCap = cap <= 0 ? 0 : cap <= 45 ? 30 : 60;
  GraphicsOptions::frameTimeReadout = store.GetInt(GraphicsKeys::kFrameTime, 0) == 1;
}

void StoreGraphicsOptions(KeyValueStore& store) {
  store.SetInt(GraphicsKeys::kRenderScale, GraphicsOptions::renderScalePercent);
  store.SetInt(GraphicsKeys::kAntiAliasing, GraphicsOptions::antiAliasing);
  store.SetInt(GraphicsKeys::kFrameCap, GraphicsOptions::frameCap);
  store.SetInt(GraphicsKeys::kFrameTime, GraphicsOptions::frameTimeReadout ? 1 : 0);
}

GraphicsChoice PickGraphicsOptions(double medianFrameMs) {
  if (!(medianFrameMs > 0.0)) return {100, 1, 60};
  if (medianFrameMs <= kRoomyFrameMs) return {100, 4, 60};
  if (medianFrameMs <= kTargetFrameMs) return {100, 1, 60};
  // Without the edge pass a frame costs a little less; the rest shrinks with the number of
  // pixels, the square of the scale.
  const double plain = medianFrameMs * 0.9;
  const double scale = std::sqrt(kTargetFrameMs / plain) * 100.0;
  const int percent = OfferedScaleAtMost(std::min(100.0, scale));
  const double atScale = plain * (percent / 100.0) * (percent / 100.0);
  return {percent, 0, atScale <= kTargetFrameMs ? 60 : 30};
}

bool GraphicsBenchmark::AddFrame(double secondsSinceStart, double frameMs) {
  if (done_) return true;
  lastSeconds_ = secondsSinceStart;
  if (secondsSinceStart < kWarmUpSeconds) return false;
  if (count_ < kMaxFrames) frames_[count_++] = frameMs;
  if (secondsSinceStart < kWarmUpSeconds + kSeconds) return false;
  std::nth_element(frames_, frames_ + count_ / 2, frames_ + count_);
  choice_ = PickGraphicsOptions(frames_[count_ / 2]);
  done_ = true;
  return true;
}

double GraphicsBenchmark::progress() const {
  if (done_) return 1.0;
  return std::clamp((lastSeconds_ - kWarmUpSeconds) / kSeconds, 0.0, 1.0);
}

bool StoreQualityLevel(KeyValueStore& store, const std::string& level) {
  struct Level {
    const char* name;
    int texture, shadows, distance, effects, scale, samples, cap;
  };
  // The default one is what a fresh install plays with on a fast machine. Textures count
  // down (option 0 the sharpest); shadows and distance up.
  static constexpr Level kLevels[] = {
      {"lowest", 2, 0, 0, 0, 50, 0, 30},
      {"default", 0, 1, 1, 0, 100, 1, 60},
      {"best", 0, 2, 2, 1, 100, 4, 60},
  };
  for (const Level& l : kLevels) {
    if (level != l.name) continue;
    store.SetInt(ConfigKeys::kTexture, l.texture);
    store.SetInt(ConfigKeys::kShadows, l.shadows);
    store.SetInt(ConfigKeys::kRenderDistance, l.distance);
    store.SetInt(ConfigKeys::kAmbientOcclusion, l.effects);
    store.SetInt(ConfigKeys::kBloom, l.effects);
    store.SetInt(GraphicsKeys::kRenderScale, l.scale);
    store.SetInt(GraphicsKeys::kAntiAliasing, l.samples);
    store.SetInt(GraphicsKeys::kFrameCap, l.cap);
    store.SetInt(GraphicsKeys::kFrameTime, 0);
    return true;
  }
  return false;
}

}  // namespace rs
