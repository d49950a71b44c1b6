// A catalogue car on a wide flat ground, driven through its input record as every driver
// does: the frame step's rules (motor, brakes, handbrake, steering), then how it drives: the
// brake's build-up and stopping distance, weight going onto the front wheels under braking,
// reversing, a full-lock turn at 50 km/h, the handbrake, and a parked car on its brakes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "catalogue/car_catalogue.h"
#include "character/vehicle_controller.h"
#include "controls/mobile_controller.h"
#include "platform/frame.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "vehicles/fake_wheel.h"
#include "world/prefabs/car/car_prefab.h"
#include "world/town/town.h"

namespace rs {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Pushes its body forward with a steady force every physics step.
struct Pusher : Component {
  float newtons = 0.0f;
  void FixedUpdate() override {
    if (auto* rb = GetComponent<RigidBody>()) rb->AddForce(transform()->forward() * newtons);
  }
};

// A scene with a wide flat ground and a frame loop of its own.
class CarWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Input::Reset();
    store_ = KeyValueStore::InMemory();
    KeyValueStore::SetCurrent(store_.get());
    loop_ = std::make_unique<FrameLoop>();
    scene_ = std::make_unique<Scene>("CarDrive");
    Scene::SetActive(scene_.get());
    GameObject* ground = scene_->CreateGameObject("Ground");
    ground->AddComponent<BoxCollider>()->SetSize(Vec3(4000.0f, 1.0f, 4000.0f));
    ground->transform()->SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  }
  void TearDown() override {
    Scene::SetActive(nullptr);
    scene_.reset();
    loop_.reset();
    KeyValueStore::SetCurrent(nullptr);
  }
  void Frames(float seconds) {
    for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i) Frame();
  }
  void Frame() {
    Input::BeginFrame();
    loop_->Frame(kFrame);
  }
  Scene& scene() { return *scene_; }

 private:
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<FrameLoop> loop_;
  std::unique_ptr<Scene> scene_;
};

// One catalogue car, settled on its springs.
class CarDrive : public CarWorld, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    CarWorld::SetUp();
    const int index = GetParam();
    GameObject* obj = BuildCar(scene(), GameCarCatalogue().at(size_t(index)), index);
    obj->transform()->SetPosition(obj->transform()->position() + Vec3(0.0f, 0.03f, 0.0f));
    car = obj->GetComponent<VehicleController>();
    Frames(1.0f);
  }
  // Frames until the forward speed (km/h) passes kmh (upwards or downwards), at most seconds.
  bool DriveTo(float kmh, float seconds) {
    const bool up = car->ForwardSpeed() < kmh;
    for (float t = 0.0f; t < seconds; t += kFrame) {
      if (up ? car->ForwardSpeed() >= kmh : car->ForwardSpeed() <= kmh) return true;
      Frame();
    }
    return false;
  }
  Vec3 Position() const { return car->transform()->position(); }
  // Sets the body moving forward at kmh and runs the frame step on it alone.
  void StepAt(float kmh) {
    car->rb->SetVelocity(car->transform()->forward() * (kmh / 3.6f));
    car->Update();
  }

  VehicleController* car = nullptr;
};

// The three catalogue cars: the pickup, the hatchback and the van.
INSTANTIATE_TEST_SUITE_P(EveryCar, CarDrive, ::testing::Values(0, 1, 2));

TEST_P(CarDrive, TheFrameStepTurnsInputsIntoTorquesAndAngles) {
  const float motor = car->maxMotorTorque, brake = car->brakeTorque;
  struct Case {
    const char* what;
    float input, kmh, handbrake;
    bool engine, ai;
    float frontMotor;  // x maxMotorTorque
    bool reducing, reversing;
    float rearBrake;  // x brakeTorque; < 0: the same as the front
  };
  const Case cases[] = {
      {"braking at 30 km/h", -2, 30, 0, true, false, 0, true, false, -1},
      {"reversing at 0.5 km/h forward", -2, 0.5f, 0, true, false, -2, false, false, 0},
      {"reversing at 0.3 km/h forward", -2, 0.3f, 0, true, false, -2, false, true, 0},
      {"throttle, engine off", 2, 0, 0, false, false, 0, false, false, -1},
      {"throttle, AI with its engine off", 2, 0, 0, false, true, 2, false, false, 0},
      {"throttle and handbrake", 2, 0, 1, true, false, 2, false, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    car->engineIsOn = c.engine;
    car->isAI = c.ai;
    car->ProvideInputs(c.input, 0.0f, c.handbrake);
    StepAt(c.kmh);
    EXPECT_NEAR(car->frontLeftWheel->motorTorque, c.frontMotor * motor, 1.0f);
    EXPECT_NEAR(car->frontRightWheel->motorTorque, c.frontMotor * motor, 1.0f);
    EXPECT_EQ(car->reducing, c.reducing);
    EXPECT_EQ(car->isReversing, c.reversing);
    const float front = car->frontLeftWheel->brakeTorque;
    EXPECT_FLOAT_EQ(car->frontRightWheel->brakeTorque, front);
    const float rear = c.rearBrake < 0.0f ? front : c.rearBrake * brake;
    EXPECT_FLOAT_EQ(car->rearLeftWheel->brakeTorque, rear);
    EXPECT_FLOAT_EQ(car->rearRightWheel->brakeTorque, rear);
    // The reducing or the parking brake holds; else the brakes are off.
    if (c.reducing || (!c.engine && !c.ai)) {
      EXPECT_GT(front, 0.0f);
    } else {
      EXPECT_EQ(front, 0.0f);
    }
  }

  car->inputs.steeringInput = 1.0f;
  car->Update();
  EXPECT_FLOAT_EQ(car->frontLeftWheel->steerAngle, car->maxSteeringAngle);
  EXPECT_FLOAT_EQ(car->frontRightWheel->steerAngle, car->maxSteeringAngle);
  EXPECT_LT(Angle(car->steerWheel->localRotation(), AngleAxis(-80.0f, kUp)), 0.01f);
  // The visible wheels stand where their colliders are: the front ones turned, the rear ones
  // straight.
  const auto heading = [&](const Ref<Transform>& wheel) {
    const Vec3 axle = glm::inverse(car->transform()->rotation()) * (wheel->rotation() * kRight);
    return glm::degrees(std::atan2(-axle.z, axle.x));
  };
  EXPECT_NEAR(heading(car->frontLeftTransform), car->maxSteeringAngle, 0.5f);
  EXPECT_NEAR(heading(car->rearRightTransform), 0.0f, 0.5f);
  Vec3 at;
  Quat turned;
  car->frontLeftWheel->GetWorldPose(at, turned);
  EXPECT_LT(glm::length(car->frontLeftTransform->position() - at), 1e-4f);
}

TEST_P(CarDrive, BrakingFromThirtyBuildsUpLoadsTheFrontAndStopsThenReverses) {
  car->engineIsOn = true;
  car->inputs.accelerationInput = 2.0f;
  ASSERT_TRUE(DriveTo(30.0f, 10.0f)) << "reached only " << car->ForwardSpeed() << " km/h";
  const Vec3 start = Position();
  car->inputs.accelerationInput = -2.0f;
  Frame();
  // The brake takes hold over a few frames: 10 % of the way to 0.8 x brakeTorque a frame.
  const float target = 0.8f * car->brakeTorque;
  EXPECT_EQ(car->frontLeftWheel->motorTorque, 0.0f);
  EXPECT_GT(car->frontLeftWheel->brakeTorque, 0.0f);
  EXPECT_LT(car->frontLeftWheel->brakeTorque, 0.2f * target);
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_GT(car->frontLeftWheel->brakeTorque, 0.7f * target);
  EXPECT_FLOAT_EQ(car->rearLeftWheel->brakeTorque, car->frontLeftWheel->brakeTorque);
  // Weight goes onto the front wheels.
  WheelHit front, rear;
  ASSERT_TRUE(car->frontLeftWheel->GetGroundHit(front));
  ASSERT_TRUE(car->rearLeftWheel->GetGroundHit(rear));
  EXPECT_GT(front.force, 1.3f * rear.force);

  ASSERT_TRUE(DriveTo(1.0f, 5.0f));
  // 8.3 m/s stopped at about 0.7 g after the build-up: some 6 m, well under 10.
  const float distance = glm::length(Position() - start);
  EXPECT_GT(distance, 2.5f);
  EXPECT_LT(distance, 10.0f);
  std::printf("stopped from 30 km/h in %.1f m\n", distance);

  // Held on, the same button reverses.
  Frames(3.0f);
  EXPECT_TRUE(car->isReversing);
  EXPECT_LT(car->ForwardSpeed(), -5.0f);
  EXPECT_GT(car->ForwardSpeed(), -car->reverseTopSpeed - 1.0f);
}

TEST_P(CarDrive, AFullLockTurnAtFiftyStaysOnItsWheels) {
  car->engineIsOn = true;
  car->inputs.accelerationInput = 2.0f;
  ASSERT_TRUE(DriveTo(50.0f, 15.0f)) << "reached only " << car->ForwardSpeed() << " km/h";
  car->inputs.steeringInput = 1.0f;
  float worstTilt = 0.0f;
  for (int i = 0; i < 240; ++i) {
    Frame();
    worstTilt = std::max(
        worstTilt, glm::degrees(std::acos(std::clamp(car->transform()->up().y, -1.0f, 1.0f))));
  }
  // It turns (the nose has swung well round) and leans on its springs, never onto its side.
  EXPECT_LT(worstTilt, 12.0f);
  EXPECT_LT(car->transform()->forward().z, 0.5f);
  EXPECT_GT(car->speed, 15.0f);
}

TEST_P(CarDrive, TheHandbrakeHoldsTheRearWheelsWhileTheFrontDrives) {
  car->engineIsOn = true;
  car->inputs.accelerationInput = 2.0f;
  ASSERT_TRUE(DriveTo(20.0f, 10.0f));
  car->inputs.handbrakeInput = 1.0f;
  Frames(0.5f);
  EXPECT_FLOAT_EQ(car->rearLeftWheel->brakeTorque, 2.0f * car->brakeTorque);
  EXPECT_EQ(car->rearLeftWheel->rpm(), 0.0f);
  EXPECT_EQ(car->rearRightWheel->rpm(), 0.0f);
  EXPECT_GT(car->frontLeftWheel->rpm(), 0.0f);
}

TEST_P(CarDrive, AParkedCarStandsOnItsBrakesUnlessPushedHarderThanItsTyresHold) {
  auto* push = car->gameObject()->AddComponent<Pusher>();
  const float weight = car->rb->mass() * 9.81f;
  struct Case {
    const char* what;
    bool engine;
    float share;   // of the car's weight
    float lo, hi;  // metres moved in 2 s
  };
  const Case cases[] = {
      {"engine off, a gentle push", false, 0.3f, 0.0f, 0.05f},
      {"engine off, a push beyond the grip", false, 1.5f, 1.0f, 100.0f},
      {"engine on, free to roll", true, 0.3f, 1.0f, 100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    car->engineIsOn = c.engine;
    push->newtons = 0.0f;
    car->rb->SetVelocity(Vec3(0.0f));
    Frames(0.5f);  // the parking brake ramps up
    const Vec3 start = Position();
    push->newtons = c.share * weight;
    Frames(2.0f);
    const float moved = glm::length(Position() - start);
    EXPECT_GE(moved, c.lo);
    EXPECT_LE(moved, c.hi);
  }
}

// What the traffic does with cars: spawn a template as an AI car, drive it by its record
// alone (no engine start, no controls), and remove it again without a trace in the world.
TEST_F(CarWorld, AnAICarDrivesOnItsRecordAndLeavesNothingBehindWhenRemoved) {
  CarTemplates(scene());
  GameObject* obj = SpawnCar(scene(), 1, SpawnSlot{Vec3(0.0f, 0.6f, 0.0f), Vec3(0.0f)}, true);
  ASSERT_NE(obj, nullptr);
  Ref<VehicleController> car = obj->GetComponent<VehicleController>();
  EXPECT_TRUE(car->isAI);
  EXPECT_FALSE(car->engineIsOn);
  car->inputs.accelerationInput = 1.0f;
  car->inputs.steeringInput = 0.3f;
  Frames(3.0f);
  EXPECT_GT(car->speed, 15.0f);
  EXPECT_GT(car->transform()->position().x, 1.0f);  // curving right
  EXPECT_EQ(scene().FindObjectsOfType<WheelCollider>().size(), 4u);

  car->inputs = CarInputs{};
  Frames(3.0f);
  const Vec3 at = car->transform()->position();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(at + Vec3(0.0f, 5.0f, 0.0f), -kUp, hit));
  EXPECT_GT(hit.point.y, 0.5f);  // the roof
  RemoveCar(obj);
  Frame();
  EXPECT_FALSE(car);  // the reference reads as gone, not as freed memory
  ASSERT_TRUE(Physics::Raycast(at + Vec3(0.0f, 5.0f, 0.0f), -kUp, hit));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);  // the ground: no body is left in the world
  EXPECT_TRUE(scene().FindObjectsOfType<WheelCollider>().empty());
  EXPECT_EQ(SpawnCar(scene(), 99, SpawnSlot{}, true), nullptr);
}

// The touch controls write the driven car's record; when that car is destroyed (by whatever
// means) the controls' reference to it reads as empty instead of pointing into freed memory.
TEST_F(CarWorld, TheControlsLetGoOfADrivenCarThatIsDestroyed) {
  auto* controls = scene().CreateGameObject("Controls")->AddComponent<MobileController>();
  CarTemplates(scene());
  GameObject* obj = SpawnCar(scene(), 0, SpawnSlot{Vec3(0.0f, 0.6f, 0.0f), Vec3(0.0f)});
  auto* car = obj->GetComponent<VehicleController>();
  controls->carController = car;
  controls->carInputs = {&car->inputs, car};
  car->inputs.accelerationInput = 2.0f;
  Frames(0.1f);
  EXPECT_EQ(car->inputs.accelerationInput, 0.0f);  // no button held: the controls wrote it
  Destroy(obj);
  Frames(0.2f);
  EXPECT_EQ(controls->carInputs.get(), nullptr);
  EXPECT_EQ(controls->carController.get(), nullptr);
}

// A wheel with no collider of its own follows another's height and turn, keeping its place.
TEST_F(CarWorld, AFakeWheelTakesItsReferencesHeightAndTurnAndKeepsItsPlace) {
  GameObject* real = scene().CreateGameObject("RealWheel");
  GameObject* fake = scene().CreateGameObject("FakeWheel");
  fake->transform()->SetPosition(Vec3(0.0f, 0.3f, -1.2f));
  auto* follow = fake->AddComponent<FakeWheel>();
  follow->referenceWheel = real->transform();
  real->transform()->SetPositionAndRotation(Vec3(0.9f, 0.42f, 1.5f), Euler(35.0f, 20.0f, 0.0f));
  Frame();
  EXPECT_EQ(follow->fakeWheel.get(), fake->transform());
  const Vec3 p = fake->transform()->position();
  EXPECT_FLOAT_EQ(p.x, 0.0f);
  EXPECT_FLOAT_EQ(p.y, 0.42f);
  EXPECT_FLOAT_EQ(p.z, -1.2f);
  EXPECT_LT(Angle(fake->transform()->rotation(), real->transform()->rotation()), 0.01f);
}

}  // namespace
}  // namespace rs
