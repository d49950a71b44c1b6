#pragma once
// The graphics options that go beyond the quality presets of the settings panel: render
// scale, anti-aliasing, frame cap and the frame-time readout. Kept in the store under keys of
// our own and read into GraphicsOptions; a first start (none stored) picks them from a short
// benchmark of this machine's frames.

#include <string>

namespace rs {

class KeyValueStore;

struct GraphicsKeys {
  static constexpr const char* kRenderScale = "rsRenderScale";     // percent, 50 to 100
  static constexpr const char* kAntiAliasing = "rsAntiAliasing";   // 0 off, 1 pass, 4 samples
  static constexpr const char* kFrameCap = "rsFrameCap";           // 30, 60 or 0 (unlimited)
  static constexpr const char* kFrameTime = "rsFrameTimeReadout";  // 0 or 1
};

// The choices the settings panel offers, in its order.
constexpr int kRenderScaleChoices[] = {50, 70, 85, 100};
constexpr int kFrameCapChoices[] = {30, 60, 0};
constexpr int kAntiAliasingChoices[] = {0, 1, 4};

// Whether the player (or the benchmark) has chosen yet.
bool HasStoredGraphicsOptions(const KeyValueStore& store);
// Reads the stored options into GraphicsOptions; values out of range come back to the
// nearest allowed one, absent keys to the defaults.
void LoadGraphicsOptions(const KeyValueStore& store);
// Stores GraphicsOptions as they stand (the caller saves the store).
void StoreGraphicsOptions(KeyValueStore& store);

// What the benchmark chooses from the median time of a frame drawn as a first start draws it
// (full scale, the edge-smoothing pass; ms): four samples per pixel where there is time to
// spare, the pass where 60 frames a second still hold, else anti-aliasing off and the scene
// scaled down as far as needed (down to half), capped at 30 when even that does not hold 60.
struct GraphicsChoice {
  int renderScalePercent;
  int antiAliasing;
  int frameCap;
};
GraphicsChoice PickGraphicsOptions(double medianFrameMs);

// Times the first frames of a first start and then applies and stores the choice. Frames
// from the first half second (loading, first uploads) are left out.
class GraphicsBenchmark {
 public:
  static constexpr double kWarmUpSeconds = 0.5;
  static constexpr double kSeconds = 2.0;  // of frames measured after the warm-up
  // Feeds one frame: its real time since the start and its length. True once the benchmark
  // has decided (it ignores every frame after that).
  bool AddFrame(double secondsSinceStart, double frameMs);
  bool done() const { return done_; }
  double progress() const;  // [0, 1]
  const GraphicsChoice& choice() const { return choice_; }

 private:
  static constexpr int kMaxFrames = 512;
  double frames_[kMaxFrames] = {};
  int count_ = 0;
  double lastSeconds_ = 0.0;
  bool done_ = false;
  GraphicsChoice choice_{100, 1, 60};
};

// Stores the settings panel's keys and ours for a quality level ("lowest", "default" or
// "best") as if the player had picked them; false for another name.
bool StoreQualityLevel(KeyValueStore& store, const std::string& level);

}  // namespace rs
