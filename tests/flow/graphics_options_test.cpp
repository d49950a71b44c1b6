#include "flow/graphics_options.h"

#include <gtest/gtest.h>

#include "platform/rendering/settings.h"
#include "platform/store.h"

namespace rs {
namespace {

TEST(GraphicsOptions, TheBenchmarkTradesScaleAndAntiAliasingForFrameRate) {
  struct Case {
    double frameMs;  // median frame at full scale with 4x anti-aliasing
    GraphicsChoice expected;
  } cases[] = {
      {8.0, {100, 4, 60}},   // room to spare: four samples a pixel
      {12.0, {100, 1, 60}},  // keeps 60 with the edge pass
      {14.0, {100, 1, 60}},
      // 15 ms -> 13.5 ms without the edge pass: full scale holds 60.
      {15.0, {100, 0, 60}},
      // 20 ms -> 18 ms plain; 14 / 18 of the pixels is a scale of 88 %: the 85 % step,
      // 13.0 ms.
      {20.0, {85, 0, 60}},
      // 30 ms -> 27 ms plain needs 72 %: the 70 % step, 13.2 ms.
      {30.0, {70, 0, 60}},
      // 60 ms -> 54 ms plain needs 51 %: 50 %, 13.5 ms.
      {60.0, {50, 0, 60}},
      // 200 ms -> 180 ms plain, 45 ms at half scale: capped at 30.
      {200.0, {50, 0, 30}},
      {0.0, {100, 1, 60}},  // nothing measured: the defaults
  };
  for (const Case& c : cases) {
    const GraphicsChoice got = PickGraphicsOptions(c.frameMs);
    EXPECT_EQ(got.renderScalePercent, c.expected.renderScalePercent) << c.frameMs;
    EXPECT_EQ(got.antiAliasing, c.expected.antiAliasing) << c.frameMs;
    EXPECT_EQ(got.frameCap, c.expected.frameCap) << c.frameMs;
  }
}

TEST(GraphicsOptions, TheBenchmarkSkipsTheWarmUpAndDecidesAfterTwoSeconds) {
  GraphicsBenchmark bench;
  double t = 0.0;
  // Loading frames are slow and must not count.
  for (; t < GraphicsBenchmark::kWarmUpSeconds; t += 0.1) EXPECT_FALSE(bench.AddFrame(t, 500.0));
  EXPECT_DOUBLE_EQ(bench.progress(), 0.0);
  bool done = false;
  for (; !done; t += 0.01) done = bench.AddFrame(t, 10.0);
  EXPECT_NEAR(t, GraphicsBenchmark::kWarmUpSeconds + GraphicsBenchmark::kSeconds, 0.02);
  EXPECT_EQ(bench.choice().renderScalePercent, 100);
  EXPECT_EQ(bench.choice().antiAliasing, 1);
  EXPECT_DOUBLE_EQ(bench.progress(), 1.0);
  EXPECT_TRUE(bench.AddFrame(t + 1.0, 900.0)) << "decided once";
  EXPECT_EQ(bench.choice().renderScalePercent, 100);
}

TEST(GraphicsOptions, StoredValuesComeBackWithinTheOfferedRange) {
  auto store = KeyValueStore::InMemory();
  EXPECT_FALSE(HasStoredGraphicsOptions(*store));
  struct Case {
    int scale, aa, cap, readout;
    int wantScale, wantAa, wantCap;
    bool wantReadout;
  } cases[] = {
      {70, 4, 30, 1, 70, 4, 30, true},
      {10, 16, 1000, 0, 50, 4, 60, false},  // out of range: the nearest allowed values
      {250, 2, -5, 7, 100, 1, 0, false},
      {85, -1, 0, 0, 85, 0, 0, false},
  };
  for (const Case& c : cases) {
    store->SetInt(GraphicsKeys::kRenderScale, c.scale);
    store->SetInt(GraphicsKeys::kAntiAliasing, c.aa);
    store->SetInt(GraphicsKeys::kFrameCap, c.cap);
    store->SetInt(GraphicsKeys::kFrameTime, c.readout);
    LoadGraphicsOptions(*store);
    EXPECT_EQ(GraphicsOptions::renderScalePercent, c.wantScale);
    EXPECT_EQ(GraphicsOptions::antiAliasing, c.wantAa);
    EXPECT_EQ(GraphicsOptions::frameCap, c.wantCap);
    EXPECT_EQ(GraphicsOptions::frameTimeReadout, c.wantReadout);
  }
  EXPECT_TRUE(HasStoredGraphicsOptions(*store));
  // A key of the wrong type reads as its default.
  store->SetString(GraphicsKeys::kRenderScale, "grande");
  LoadGraphicsOptions(*store);
  EXPECT_EQ(GraphicsOptions::renderScalePercent, 100);
  GraphicsOptions::Reset();
}

TEST(GraphicsOptions, AStoredScaleBetweenTheOfferedStepsComesToTheNearestStep) {
  // The settings card offers 50, 70, 85 and 100 % and lights the one in use: a scale it
  // does not offer would light none and be stored back as it is.
  auto store = KeyValueStore::InMemory();
  const int cases[][2] = {{60, 50}, {61, 70}, {77, 70}, {78, 85}, {92, 85}, {93, 100}, {99, 100}};
  for (const auto& c : cases) {
    store->SetInt(GraphicsKeys::kRenderScale, c[0]);
    LoadGraphicsOptions(*store);
    EXPECT_EQ(GraphicsOptions::renderScalePercent, c[1]) << c[0];
  }
  GraphicsOptions::Reset();
}

TEST(GraphicsOptions, QualityLevelsStoreEveryGraphicsKey) {
  auto store = KeyValueStore::InMemory();
  EXPECT_FALSE(StoreQualityLevel(*store, "ultra"));
  EXPECT_TRUE(store->values().empty()) << "an unknown level stores nothing";
  ASSERT_TRUE(StoreQualityLevel(*store, "lowest"));
  EXPECT_EQ(store->GetInt("Sombras", -1), 0);
  EXPECT_EQ(store->GetInt("Texturas", -1), 2);
  EXPECT_EQ(store->GetInt(GraphicsKeys::kAntiAliasing, -1), 0);
  EXPECT_EQ(store->GetInt(GraphicsKeys::kRenderScale, -1), 50);
  ASSERT_TRUE(StoreQualityLevel(*store, "best"));
  EXPECT_EQ(store->GetInt("Sombras", -1), 2);
  EXPECT_EQ(store->GetInt("Bloom", -1), 1);
  EXPECT_EQ(store->GetInt(GraphicsKeys::kRenderScale, -1), 100);
}

}  // namespace
}  // namespace rs
