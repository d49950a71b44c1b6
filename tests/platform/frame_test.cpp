#include "platform/frame.h"

#include <gtest/gtest.h>

#include "platform/scene.h"
#include "platform/time.h"

namespace rs {
namespace {

struct StepCounter : Component {
  int fixed = 0, updates = 0;
  float fixedDelta = 0.0f;
  void FixedUpdate() override {
    ++fixed;
    fixedDelta = Time::deltaTime;
  }
  void Update() override { ++updates; }
};

TEST(FrameLoop, FixedStepsFollowScaledTime) {
  Time::Reset();
  FrameLoop loop;
  Scene scene("T");
  Scene::SetActive(&scene);
  auto* c = scene.CreateGameObject("c")->AddComponent<StepCounter>();
  for (int i = 0; i < 60; ++i) loop.Frame(1.0f / 60.0f);
  EXPECT_EQ(c->updates, 60);
  EXPECT_EQ(c->fixed, 50);  // 1 s of 0.02 s steps
  EXPECT_FLOAT_EQ(c->fixedDelta, 0.02f);

  Time::timeScale = 0.0f;
  for (int i = 0; i < 60; ++i) loop.Frame(1.0f / 60.0f);
  EXPECT_EQ(c->fixed, 50);  // paused: no steps
  EXPECT_EQ(c->updates, 120);

  // A long hitch is capped at a third of a second of game time.
  Time::timeScale = 1.0f;
  const double before = Time::time;
  loop.Frame(5.0f);
  EXPECT_NEAR(Time::time - before, 1.0 / 3.0, 1e-6);
  EXPECT_EQ(c->fixed, 50 + 16);
  Scene::SetActive(nullptr);
}

}  // namespace
}  // namespace rs
