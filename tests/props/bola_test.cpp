#include "props/bola.h"

#include <gtest/gtest.h>

#include "platform/physics/physics_fixture.h"

namespace rs {
namespace {

constexpr int kPlayerLayer = 8;

// A 1 kg ball at the origin, no gravity, and a heavy box sliding into it along +x.
struct KickWorld : test::PhysicsFixture {
  GameObject* ball = nullptr;
  Bola* bola = nullptr;
  KickWorld() {
    Physics::gravity = Vec3(0.0f);
    ball = Sphere("ball", Vec3(0.0f), 0.11f, 1.0f);
    bola = ball->AddComponent<Bola>();
    bola->layerPlayer = LayerBit(kPlayerLayer);
    bola->Start();
  }
  RigidBody* Pusher(int layer) {
    GameObject* go = scene.CreateGameObject("pusher");
    go->SetLayer(layer);
    go->transform()->SetPosition(Vec3(-1.0f, 0.0f, 0.0f));
    go->AddComponent<BoxCollider>()->SetSize(Vec3(0.4f));
    RigidBody* body = go->AddComponent<RigidBody>();
    body->SetMass(80.0f);
    body->SetVelocity(Vec3(2.0f, 0.0f, 0.0f));
    return body;
  }
  Vec3 ballVelocity() { return ball->GetComponent<RigidBody>()->velocity(); }
};

TEST(Bola, OnlyThePlayersLayersKickTheBall) {
  struct Case {
    int layer;
    bool kicked;
  };
  for (Case c :
       {Case{kPlayerLayer, true}, Case{kDefaultLayer, false}, Case{kIgnoreRaycastLayer, false}}) {
    KickWorld w;
    w.Pusher(c.layer);
    w.Simulate(1.0f);
    const Vec3 v = w.ballVelocity();
    // The contact alone passes on about the box's 2 m/s (twice that if it bounced); the kick
    // adds 10 N s on 1 kg, along +x from the box to the ball.
    if (c.kicked) {
      EXPECT_GT(v.x, 10.0f) << c.layer;
    } else {
      EXPECT_GT(v.x, 1.0f) << c.layer;  // it was touched
      EXPECT_LT(v.x, 4.5f) << c.layer;
    }
    EXPECT_NEAR(v.y, 0.0f, 0.5f);
    EXPECT_NEAR(v.z, 0.0f, 0.5f);
  }
}

TEST(Bola, KickedFromTheTouchersBodyAndNeverAlongAZeroLine) {
  KickWorld w;
  // A limb on the player's layer below a body standing where the ball is: the line runs from
  // the body, which is too close to give a direction, so there is no kick and no NaN.
  GameObject* body = w.scene.CreateGameObject("rider");
  RigidBody* rb = body->AddComponent<RigidBody>();
  GameObject* limb = w.scene.CreateGameObject("foot", body);
  limb->SetLayer(kPlayerLayer);
  limb->transform()->SetLocalPosition(Vec3(-0.3f, 0.0f, 0.0f));
  Collision touch;
  touch.gameObject = limb;
  touch.rigidbody = rb;
  w.bola->OnCollisionEnter(touch);
  w.Step();  // impulses are taken by the next step
  EXPECT_EQ(w.ballVelocity(), Vec3(0.0f));
  // The body moved off along -z: the kick goes +z, whatever side the limb is on.
  body->transform()->SetPosition(Vec3(0.0f, 0.0f, -2.0f));
  w.bola->OnCollisionEnter(touch);
  w.Step();
  const Vec3 v = w.ballVelocity();
  EXPECT_NEAR(v.x, 0.0f, 1e-4f);
  EXPECT_NEAR(v.z, 10.0f, 1e-3f);
}

}  // namespace
}  // namespace rs
