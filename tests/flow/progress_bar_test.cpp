#include "flow/progress_bar.h"

#include <gtest/gtest.h>

#include "platform/engine_state.h"
#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rs {
namespace {

// A countdown panel (a label and a bar) in a scene of its own, run at 8 frames a second so
// that whole seconds fall on frame boundaries exactly. The label ticks on the frame after
// the one that completes a second.
class ProgressBarTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.125f;

  void SetUp() override {
    EngineState::ResetAll();
    Scene::SetActive(&scene_);
    Canvas* canvas = ui::CreateCanvas(scene_, "canvas");
    panel_ = ui::CreateNode(canvas->gameObject(), "waitPanel")->gameObject();
    panel_->SetActive(false);
    label_ = ui::CreateText(panel_, "count", "");
    bar_ = ui::CreateImage(panel_, "bar");
    bar_->fillAmount = 0.3f;
    countdown_ = panel_->AddComponent<ProgressBar>();
  }
  void TearDown() override { Scene::SetActive(nullptr); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop_.Frame(kFrame);
  }

  FrameLoop loop_;
  Scene scene_{"Countdown"};
  GameObject* panel_ = nullptr;
  Text* label_ = nullptr;
  Image* bar_ = nullptr;
  ProgressBar* countdown_ = nullptr;
};

TEST_F(ProgressBarTest, CountsDownEachSecondAndHidesAtZero) {
  panel_->SetActive(true);  // outside a frame: the first section adds no time
  EXPECT_EQ(label_->text, "15s");
  EXPECT_FLOAT_EQ(bar_->fillAmount, 1.0f);
  Frames(8);  // one second: the bar has glided to 14/15
  EXPECT_EQ(label_->text, "15s");
  EXPECT_NEAR(bar_->fillAmount, 14.0f / 15.0f, 1e-5f);
  Frames(1);
  EXPECT_EQ(label_->text, "14s");
  Frames(3);  // halfway through the second that shows 14s
  EXPECT_NEAR(bar_->fillAmount, 13.5f / 15.0f, 1e-5f);
  Frames(101);  // later ticks come every 8 frames: "1s" at the 113th
  EXPECT_EQ(label_->text, "1s");
  Frames(7);
  EXPECT_TRUE(panel_->activeSelf());
  EXPECT_NEAR(bar_->fillAmount, 0.0f, 1e-5f);
  Frames(1);
  EXPECT_EQ(label_->text, "0s");
  EXPECT_FALSE(panel_->activeSelf());
}

TEST_F(ProgressBarTest, HoldsWhileTimeIsStopped) {
  panel_->SetActive(true);
  Frames(4);
  const float fill = bar_->fillAmount;
  Time::timeScale = 0.0f;
  Frames(100);
  EXPECT_EQ(label_->text, "15s");
  EXPECT_FLOAT_EQ(bar_->fillAmount, fill);
  Time::timeScale = 1.0f;
  Frames(4);
  EXPECT_EQ(label_->text, "15s");
  Frames(1);
  EXPECT_EQ(label_->text, "14s");
}

TEST_F(ProgressBarTest, ZeroOrLessShowsTheNumberAndHidesAtOnce) {
  for (int length : {0, -3}) {
    countdown_->countdownTime = length;
    bar_->fillAmount = 0.3f;
    panel_->SetActive(true);
    EXPECT_EQ(label_->text, std::to_string(length) + "s");
    EXPECT_FLOAT_EQ(bar_->fillAmount, 1.0f);
    EXPECT_FALSE(panel_->activeSelf()) << length;
  }
}

TEST_F(ProgressBarTest, ShowingAgainRestartsFromTheFullLength) {
  countdown_->countdownTime = 5;
  panel_->SetActive(true);
  Frames(17);
  EXPECT_EQ(label_->text, "3s");
  panel_->SetActive(false);
  panel_->SetActive(true);
  EXPECT_EQ(label_->text, "5s");
  // Shown between frames, the restart's first section counts the last frame's time.
  EXPECT_FLOAT_EQ(bar_->fillAmount, 1.0f - 0.125f * 0.2f);
  Frames(7);
  EXPECT_EQ(label_->text, "5s");
  Frames(1);
  EXPECT_EQ(label_->text, "4s");
  EXPECT_EQ(loop_.routines().count(), 1u);  // the first countdown no longer runs
}

}  // namespace
}  // namespace rs
