#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace rs {
namespace {

class AnimatorTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    panel = ui::CreateImage(root, "notify");
    rt = panel->GetComponent<RectTransform>();
    rt->Place(Vec2(0.5f, 1.0f), Vec2(0, 100), Vec2(800, 100));
    ui::CreateText(panel->gameObject(), "Text", "", 30);
    anim = panel->gameObject()->AddComponent<UiAnimator>();
  }
  Image* panel = nullptr;
  RectTransform* rt = nullptr;
  UiAnimator* anim = nullptr;
};

TEST_F(AnimatorTest, ABoolEasesBetweenTwoPoses) {
  UiBoolState s;
  s.parameter = "InMenu";
  s.whenTrue.anchoredPosition = Vec2(0, -100);
  s.whenTrue.alpha = 1.0f;
  s.whenFalse.anchoredPosition = Vec2(0, 100);
  s.whenFalse.alpha = 0.0f;
  s.duration = 0.5f;
  anim->boolStates.push_back(s);

  anim->SetBool("InMenu", true);
  EXPECT_TRUE(anim->GetBool("InMenu"));
  anim->Advance(0.25f);
  // Half way in time on a smoothstep is half way in place.
  EXPECT_NEAR(rt->anchoredPosition.y, 0.0f, 1e-4f);
  anim->Advance(1.0f);
  EXPECT_NEAR(rt->anchoredPosition.y, -100.0f, 1e-4f);
  EXPECT_NEAR(GroupAlpha(panel->gameObject()), 1.0f, 1e-6f);
  // Setting the same value again starts nothing.
  anim->SetBool("InMenu", true);
  anim->Advance(0.1f);
  EXPECT_NEAR(rt->anchoredPosition.y, -100.0f, 1e-4f);
  anim->SetBool("InMenu", false);
  anim->Advance(0.5f);
  EXPECT_NEAR(rt->anchoredPosition.y, 100.0f, 1e-4f);
  EXPECT_NEAR(GroupAlpha(panel->gameObject()), 0.0f, 1e-6f);
}

TEST_F(AnimatorTest, ATriggerPlaysItsClipFromTheStartEachTime) {
  UiTriggerClip c;
  c.trigger = "Start";
  c.keys = {{0.0f, {Vec2(0, 100), std::nullopt, std::nullopt, std::nullopt}},
            {0.5f, {Vec2(0, -60), std::nullopt, std::nullopt, std::nullopt}},
            {2.5f, {Vec2(0, -60), std::nullopt, std::nullopt, std::nullopt}},
            {3.0f, {Vec2(0, 100), std::nullopt, std::nullopt, std::nullopt}}};
  anim->clips.push_back(c);

  anim->SetTrigger("Start");
  anim->Advance(0.0f);
  EXPECT_EQ(anim->playingClip(), "Start");
  anim->Advance(1.0f);
  EXPECT_NEAR(rt->anchoredPosition.y, -60.0f, 1e-4f);
  anim->SetTrigger("Start");  // again while shown: back to the start
  anim->Advance(0.0f);
  EXPECT_NEAR(rt->anchoredPosition.y, 100.0f, 1e-4f);
  anim->Advance(3.5f);
  EXPECT_NEAR(rt->anchoredPosition.y, 100.0f, 1e-4f);
  EXPECT_EQ(anim->playingClip(), "");

  // A trigger no clip listens to stays set until reset; floats are kept for whoever reads.
  anim->SetTrigger("Other");
  anim->Advance(0.1f);
  anim->ResetTrigger("Other");
  anim->SetFloat("speed", 2.0f);
  EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 2.0f);
  EXPECT_FLOAT_EQ(anim->GetFloat("none"), 0.0f);
}

TEST_F(AnimatorTest, RunsOnRealTimeWhileTheGameIsPaused) {
  UiBoolState s;
  s.parameter = "FullRed";
  s.whenTrue.scale = Vec3(2.0f);
  s.whenFalse.scale = Vec3(1.0f);
  s.duration = 0.2f;
  anim->boolStates.push_back(s);
  Time::timeScale = 0.0f;
  Time::deltaTime = 0.0f;
  Time::unscaledDeltaTime = 0.25f;
  anim->SetBool("FullRed", true);
  anim->Update();
  EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 2.0f);
}

}  // namespace
}  // namespace rs
