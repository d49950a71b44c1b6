// A four-wheel box car on ray-cast wheels: rest, drive, brake, steer, hold on a slope.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/physics_fixture.h"

namespace rs::test {
namespace {

struct Car {
  GameObject* body;
  WheelCollider* wheels[4];  // front left, front right, rear left, rear right
  RigidBody* rb() const { return body->GetComponent<RigidBody>(); }
  void Motor(float rear) { wheels[2]->motorTorque = wheels[3]->motorTorque = rear; }
  void Brake(float torque) {
    for (WheelCollider* w : wheels) w->brakeTorque = torque;
  }
  void Steer(float degrees) { wheels[0]->steerAngle = wheels[1]->steerAngle = degrees; }
  float ForwardSpeed() const { return glm::dot(rb()->velocity(), body->transform()->forward()); }
};

// 1,200 kg, 1.8 x 0.6 x 4 m; suspension tops 0.1 m below the centre, so at the spring's target
// (half of 0.3 m) the tyres reach 0.6 m below it.
Car MakeCar(PhysicsFixture& f, Vec3 pos, Quat rot = kIdentity) {
  Car car;
  car.body = f.Box("car", pos, Vec3(1.8f, 0.6f, 4.0f), 1200.0f);
  car.body->transform()->SetRotation(rot);
  const Vec3 corners[4] = {
      {-0.8f, -0.1f, 1.3f}, {0.8f, -0.1f, 1.3f}, {-0.8f, -0.1f, -1.3f}, {0.8f, -0.1f, -1.3f}};
  for (int i = 0; i < 4; ++i) {
    GameObject* w = f.scene.CreateGameObject("wheel" + std::to_string(i), car.body);
    w->transform()->SetLocalPosition(corners[i]);
    car.wheels[i] = w->AddComponent<WheelCollider>();
  }
  return car;
}

TEST(WheelColliderTest, CarRestsLevelOnItsSuspension) {
  PhysicsFixture f;
  f.Ground();
  Car car = MakeCar(f, Vec3(0.0f, 0.8f, 0.0f));
  f.Simulate(3.0f);
  EXPECT_GT(car.body->transform()->up().y, 0.99996f);  // within half a degree
  EXPECT_LT(glm::length(car.rb()->velocity()), 0.01f);
  EXPECT_NEAR(car.body->transform()->position().y, 0.6f, 0.01f);
  for (WheelCollider* w : car.wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_NEAR(hit.force, 1200.0f * 9.81f / 4.0f, 30.0f);  // a quarter of the weight
    EXPECT_EQ(hit.collider->gameObject()->name(), "ground");
    Vec3 p;
    Quat q;
    w->GetWorldPose(p, q);
    EXPECT_NEAR(p.y, 0.35f, 0.01f);  // the wheel's centre one radius above the ground
  }
}

// Set down at its resting height, the car stays there: its dampers do not read the first
// step's compression as a sudden squash (which threw it a hand's breadth into the air).
TEST(WheelColliderTest, CarSetDownAtRestStaysPut) {
  PhysicsFixture f;
  f.Ground();
  Car car = MakeCar(f, Vec3(0.0f, 0.6f, 0.0f));
  float highest = 0.0f;
  for (int i = 0; i < 25; ++i) {
    f.Step();
    highest = std::max(highest, car.body->transform()->position().y);
  }
  EXPECT_LT(highest, 0.61f);
}

TEST(WheelColliderTest, CarDrivesBrakesAndTurns) {
  PhysicsFixture f;
  f.Ground();
  Car car = MakeCar(f, Vec3(0.0f, 0.65f, 0.0f));
  f.Simulate(1.0f);
  car.Motor(600.0f);  // 2 x 600 / 0.35 = 3.4 kN on 1.2 t: about 2.9 m/s^2
  f.Simulate(3.0f);
  const float speed = car.ForwardSpeed();
  EXPECT_GT(speed, 6.0f);
  EXPECT_LT(speed, 9.5f);
  EXPECT_GT(car.body->transform()->position().z, 8.0f);
  EXPECT_NEAR(car.body->transform()->position().x, 0.0f, 0.05f);
  EXPECT_GT(car.wheels[2]->rpm(), 0.9f * speed / 0.35f * 60.0f / (2.0f * kPi));
  Vec3 p;
  Quat spun;
  car.wheels[0]->GetWorldPose(p, spun);
  EXPECT_LT(std::abs(glm::dot(spun, car.body->transform()->rotation())), 0.9999f);

  car.Motor(0.0f);
  car.Brake(2500.0f);
  f.Simulate(3.0f);
  EXPECT_LT(glm::length(car.rb()->velocity()), 0.05f);
  EXPECT_GT(car.body->transform()->up().y, 0.999f);

  car.Brake(0.0f);
  car.Steer(20.0f);  // positive turns right, towards +x
  car.Motor(300.0f);
  f.Simulate(4.0f);
  const Vec3 fwd = car.body->transform()->forward();
  EXPECT_GT(fwd.x, 0.3f);
  EXPECT_GT(car.body->transform()->position().x, 1.0f);
  EXPECT_GT(car.body->transform()->up().y, 0.99f);
}

TEST(WheelColliderTest, BrakesHoldTheCarOnASlope) {
  for (bool braked : {true, false}) {
    PhysicsFixture f;
    const Quat slope = Euler(10.0f, 0.0f, 0.0f);
    GameObject* ground = f.Ground();
    ground->transform()->SetRotation(slope);
    Car car = MakeCar(f, slope * Vec3(0.0f, 0.7f, 0.0f), slope);
    car.Brake(braked ? 3000.0f : 0.0f);
    f.Simulate(1.0f);
    const Vec3 start = car.body->transform()->position();
    f.Simulate(3.0f);
    const float moved = glm::length(car.body->transform()->position() - start);
    if (braked)
      EXPECT_LT(moved, 0.02f);
    else
      EXPECT_GT(moved, 1.0f);  // rolls: g sin 10 deg is 1.7 m/s^2
  }
}

TEST(WheelColliderTest, WheelInTheAirHangsAtFullTravelAndSpinsFreely) {
  PhysicsFixture f;
  Physics::gravity = Vec3(0.0f);
  Car car = MakeCar(f, Vec3(0.0f, 5.0f, 0.0f));
  car.Motor(50.0f);
  f.Step(10);
  EXPECT_FALSE(car.wheels[2]->isGrounded());
  WheelHit hit;
  EXPECT_FALSE(car.wheels[2]->GetGroundHit(hit));
  EXPECT_GT(car.wheels[2]->rpm(), 0.0f);
  EXPECT_EQ(car.wheels[0]->rpm(), 0.0f);
  Vec3 p;
  Quat q;
  car.wheels[0]->GetWorldPose(p, q);
  EXPECT_NEAR(p.y, 5.0f - 0.1f - 0.3f, 1e-4f);
  EXPECT_NEAR(glm::length(car.rb()->velocity()), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace rs::test
