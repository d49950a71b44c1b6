// Tyre marks and particle bursts as plain data: how marks are laid, fade and recycle, and how
// a burst keeps to its effect's budget.
#include <gtest/gtest.h>

#include "platform/rendering.h"
#include "platform/scene.h"

namespace rs {
namespace {

class SkidMarksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    marks_ = scene_.CreateGameObject("Marks")->AddComponent<SkidMarks>();
    marks_->capacity = 8;
    marks_->Start();
  }
  // Lays points every `step` metres along +z from z0, n points.
  void Lay(float z0, float step, int n, float strength = 1.0f) {
    for (int i = 0; i < n; ++i) marks_->AddPoint(Vec3(0.0f, 0.0f, z0 + step * i), kUp, strength);
  }
  Scene scene_{"Marks"};
  SkidMarks* marks_ = nullptr;
};

TEST_F(SkidMarksTest, AStripIsJoinedQuadsLyingOnTheRoadAcrossTheTyresPath) {
  Lay(0.0f, 0.5f, 4);  // three quads from four points
  ASSERT_EQ(marks_->liveCount(), 3);
  const auto& q = marks_->quads();
  for (int i = 0; i < 3; ++i) {
    for (const Vec3& c : q[i].corners) EXPECT_NEAR(c.y, marks_->lift, 1e-5f) << "on the road";
    EXPECT_NEAR(glm::distance(q[i].corners[0], q[i].corners[1]), marks_->width, 1e-5f);
    EXPECT_NEAR(q[i].corners[0].z, 0.5f * i, 1e-5f);
    EXPECT_NEAR(q[i].corners[3].z, 0.5f * (i + 1), 1e-5f);
  }
  // No gap between neighbours: each starts where the last one ended.
  EXPECT_EQ(q[1].corners[0], q[0].corners[3]);
  EXPECT_EQ(q[1].corners[1], q[0].corners[2]);
  EXPECT_FLOAT_EQ(q[2].along1, 1.5f);
}

TEST_F(SkidMarksTest, ShortMovesWaitAndJumpsOrBreaksStartANewStrip) {
  Lay(0.0f, 0.05f, 3);  // 10 cm in all: under the shortest segment
  EXPECT_EQ(marks_->liveCount(), 0);
  marks_->AddPoint(Vec3(0.0f, 0.0f, 0.3f), kUp, 1.0f);
  EXPECT_EQ(marks_->liveCount(), 1) << "the wait ends once the tyre has moved far enough";
  marks_->AddPoint(Vec3(0.0f, 0.0f, 10.0f), kUp, 1.0f);
  EXPECT_EQ(marks_->liveCount(), 1) << "a jump (a reset) lays nothing across the gap";
  marks_->AddPoint(Vec3(0.0f, 0.0f, 10.5f), kUp, 1.0f);
  EXPECT_EQ(marks_->liveCount(), 2) << "but goes on from where it landed";
  marks_->Break();
  marks_->AddPoint(Vec3(0.0f, 0.0f, 11.0f), kUp, 1.0f);
  EXPECT_EQ(marks_->liveCount(), 2) << "after a break the first point only starts a strip";
  marks_->AddPoint(Vec3(0.0f, 0.0f, 11.5f), kUp, 1.0f);
  EXPECT_EQ(marks_->liveCount(), 3);
  EXPECT_FLOAT_EQ(marks_->quads()[2].along0, 0.0f) << "a new strip counts from its start";
}

TEST_F(SkidMarksTest, MarksFadeOverTheirLifetimeAndTheOldestIsTakenOverWhenFull) {
  marks_->lifetime = 10.0f;
  Lay(0.0f, 0.5f, 2, 0.8f);
  const SkidQuad& first = marks_->quads()[0];
  EXPECT_FLOAT_EQ(marks_->Opacity(first), 0.8f) << "laid at its strength";
  float last = marks_->Opacity(first);
  for (int i = 0; i < 9; ++i) {
    marks_->Simulate(1.0f);
    EXPECT_LT(marks_->Opacity(first), last) << "fades all the way, second " << i + 1;
    last = marks_->Opacity(first);
  }
  marks_->Simulate(0.0f);  // a paused game holds the marks as they are
  EXPECT_FLOAT_EQ(marks_->Opacity(first), last);
  marks_->Simulate(1.0f);
  EXPECT_EQ(marks_->Opacity(first), 0.0f);
  EXPECT_EQ(marks_->liveCount(), 0);

  // A slide longer than the ring: it keeps the newest quads and never grows.
  Lay(1.0f, 0.5f, 20);
  EXPECT_EQ(marks_->quads().size(), 8u);
  EXPECT_EQ(marks_->liveCount(), 8);
  float nearest = 1e9f;
  for (const SkidQuad& q : marks_->quads()) nearest = std::min(nearest, q.corners[0].z);
  EXPECT_NEAR(nearest, 1.0f + 0.5f * 11, 1e-4f) << "the first twelve of nineteen were taken over";
  // Turned off, the marks go with it.
  marks_->gameObject()->SetActive(false);
  EXPECT_EQ(marks_->liveCount(), 0);
}

TEST(ParticleBurst, EmitsAtOnceWithinTheBudgetWhetherPlayingOrNot) {
  Scene scene("Fx");
  GameObject* o = scene.CreateGameObject("Dust");
  o->transform()->SetPosition({2, 0, 1});
  auto* dust = o->AddComponent<ParticleSystem>(ParticleSettings::LandingDust());
  dust->Start();
  EXPECT_FALSE(dust->isPlaying());
  dust->Emit(12);
  ASSERT_EQ(dust->particleCount(), 12);
  for (const Particle& p : dust->particles()) EXPECT_EQ(p.position, Vec3(2, 0, 1));
  dust->Emit(1000);
  EXPECT_EQ(dust->particleCount(), dust->settings.maxParticles) << "the rest are dropped";
  dust->Emit(-3);
  EXPECT_EQ(dust->particleCount(), dust->settings.maxParticles);
  dust->Simulate(0.5f);
  EXPECT_EQ(dust->particleCount(), dust->settings.maxParticles) << "a burst does not go on";
  dust->Simulate(2.0f);
  EXPECT_EQ(dust->particleCount(), 0);
  // Off a moving tyre, every new particle is carried along with it besides its own throw.
  dust->carry = Vec3(0, 0, 20);
  dust->Emit(10);
  for (const Particle& p : dust->particles()) EXPECT_GT(p.velocity.z, 20.0f - 3.3f);
}

}  // namespace
}  // namespace rs
