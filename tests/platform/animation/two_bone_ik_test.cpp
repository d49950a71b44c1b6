/*
 * Tests the two-bone solver first on bare positions, then through scene transforms. SolveTwoBone
 * takes the three joints, a target and an optional hint and returns new middle and tip positions,
 * while ApplyTwoBone moves a shoulder, elbow and hand hierarchy towards a goal by weight. Checks
 * rest on geometry: bone lengths stay fixed, and the tip meets the target or stretches straight
 * towards it.
 */
#include "platform/animation/two_bone_ik.h"

#include <gtest/gtest.h>

#include "platform/scene.h"

namespace rs {
namespace {

// An arm hanging straight down from the shoulder at the origin: 0.3 m upper, 0.25 m lower.
constexpr Vec3 kRoot{0.0f, 0.0f, 0.0f}, kMid{0.0f, -0.3f, 0.0f}, kTip{0.0f, -0.55f, 0.0f};

TEST(TwoBoneIK, ReachesEveryTargetWithinReachExactlyAndKeepsTheBones) {
  const Vec3 hint{0.0f, -0.3f, -1.0f};  // elbow back
  // Bones of 0.3 and 0.25 m reach distances from 0.05 to 0.55 m. These targets lie between about
  // 0.11 m, sharply folded, and 0.54 m, almost straight.
  const Vec3 targets[] = {{0.0f, -0.3f, 0.2f},
                          {0.2f, 0.1f, 0.3f},
                          {0.0f, -0.54f, 0.0f},
                          {-0.1f, -0.05f, 0.0f},
                          {0.3f, 0.0f, 0.0f}};
  for (Vec3 target : targets) {
    // The cast gives both list entries one type; a bare nullptr beside &hint would not compile
    // here.
    for (const Vec3* h : {static_cast<const Vec3*>(nullptr), &hint}) {
      SCOPED_TRACE(testing::Message() << "target " << target.x << "," << target.y << "," << target.z
                                      << (h ? " with hint" : " without hint"));
      const TwoBoneSolution s = SolveTwoBone(kRoot, kMid, kTip, target, h);
      EXPECT_NEAR(glm::length(s.tip - target), 0.0f, 1e-5f);
      EXPECT_NEAR(glm::length(s.mid - kRoot), 0.3f, 1e-5f);
      EXPECT_NEAR(glm::length(s.tip - s.mid), 0.25f, 1e-5f);
    }
  }
}

TEST(TwoBoneIK, PointsStraightAtATargetOutOfReach) {
  const Vec3 target{3.0f, -4.0f, 0.0f};  // 5 m away, along (0.6, -0.8, 0)
  const TwoBoneSolution s = SolveTwoBone(kRoot, kMid, kTip, target, nullptr);
  const Vec3 dir{0.6f, -0.8f, 0.0f};
  EXPECT_NEAR(glm::length(s.tip - dir * 0.55f), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(s.mid - dir * 0.3f), 0.0f, 1e-5f);
}

TEST(TwoBoneIK, BendsTowardsTheHint) {
  // Target straight ahead at 0.4 m: the elbow must leave the line, up or down by the hint.
  const Vec3 target{0.0f, 0.0f, 0.4f};
  for (float side : {1.0f, -1.0f}) {
    const Vec3 hint{0.0f, side, 0.2f};
    const TwoBoneSolution s = SolveTwoBone(kRoot, kMid, kTip, target, &hint);
    // With sides 0.3, 0.25 and 0.4 m the elbow sits about 0.19 m off the line, so 0.1 leaves a
    // clear margin.
    EXPECT_GT(s.mid.y * side, 0.1f) << "elbow on the hint's side " << side;
    EXPECT_NEAR(s.mid.x, 0.0f, 1e-5f);  // in the plane of root, target and hint
  }
}

TEST(TwoBoneIK, TransformsFollowTheSolutionByWeight) {
  Scene scene("ik");
  GameObject* shoulder = scene.CreateGameObject("shoulder");
  GameObject* elbow = shoulder->AddChild("elbow");
  GameObject* hand = elbow->AddChild("hand");
  elbow->transform()->SetLocalPosition(kMid);
  // Local offsets add up down the hierarchy, so the hand starts at kTip in world space.
  hand->transform()->SetLocalPosition(kTip - kMid);
  const Quat grip = Euler(0.0f, 90.0f, 0.0f);

  TwoBoneGoal goal;
  goal.position = Vec3(0.2f, -0.2f, 0.2f);
  goal.rotation = grip;
  goal.positionWeight = 0.0f;
  goal.rotationWeight = 0.0f;
  // Zero weights must leave the arm at rest, which also gives the full-weight call below an
  // unchanged starting pose.
  ApplyTwoBone(*shoulder->transform(), *elbow->transform(), *hand->transform(), goal);
  EXPECT_NEAR(glm::length(hand->transform()->position() - kTip), 0.0f, 1e-6f) << "weight 0";

  goal.positionWeight = goal.rotationWeight = 1.0f;
  ApplyTwoBone(*shoulder->transform(), *elbow->transform(), *hand->transform(), goal);
  EXPECT_NEAR(glm::length(hand->transform()->position() - goal.position), 0.0f, 1e-4f);
  // The grip is a world rotation, so it must hold however the shoulder and elbow turned to reach
  // the goal.
  EXPECT_NEAR(Angle(hand->transform()->rotation(), grip), 0.0f, 0.1f);
}

}  // namespace
}  // namespace rs
