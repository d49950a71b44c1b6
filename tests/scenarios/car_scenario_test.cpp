// The player's pickup in the town, as a player meets it: walk up to it and get in, start the
// engine (the motor answers only once the starter has run 0.3 of its length), drive off on
// the touch buttons, brake from 30 km/h, reverse, hold the rear wheels on the handbrake, stop
// the engine and get out at the driver's door.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "character/references_in_vehicle.h"
#include "character/third_person_controller.h"
#include "character/vehicle_controller.h"
#include "controls/bike_camera.h"
#include "controls/mobile_controller.h"
#include "core/log.h"
#include "platform/audio.h"
#include "platform/automation.h"
#include "platform/dump.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "support/game_session_test.h"
#include "vehicles/car_sound.h"

namespace rs {
namespace {

class CarScenario : public testing_game::GameSessionTest {
 protected:
  bool StartSeated() const override { return false; }

  ThirdPersonController& Rider() { return *ThirdPersonController::instance; }
  VehicleController& Car() {
    auto cars = Scene::Active()->FindObjectsOfType<VehicleController>();
    EXPECT_FALSE(cars.empty());
    return *cars.front();
  }
  bool Shown(const std::string& name) {
    const Json ui = StateDump::Get().Take()["ui"];
    return ui.contains(name) && ui[name]["active"].get<bool>();
  }
  Json CarDump() { return StateDump::Get().Take()["cars"][0]; }
  void Tap(const std::string& name) { ASSERT_EQ(Automation().tap(name), "") << name; }
  void Press(const std::string& name, bool down) {
    ASSERT_EQ(Automation().press(name, down), "") << name;
  }
  void Stick(float x, float y) { ASSERT_EQ(Automation().joystick(x, y), ""); }
  Vec3 ExitPoint() { return Car().transform()->Find("TriggerEnter")->position(); }

  // Walks (teleports) the rider to the driver's door, gets in and waits for the hands on the
  // wheel: one frame, 0.2 s of slide and 1.5 s seated.
  void GetIn() {
    Rider().transform()->SetPosition(ExitPoint());
    Board();
  }
  // Gets in from where the rider stands, beside the car.
  void Board() {
    ASSERT_TRUE(RunUntil([&] { return Shown("enterCarButton"); }, 1.0f));
    Tap("enterCarButton");
    EXPECT_TRUE(Rider().inCarro);
    EXPECT_TRUE(Shown("buttonsCar"));
    EXPECT_FALSE(Shown("buttonsBike"));
    ASSERT_TRUE(RunUntil([&] { return Rider().rightHandWeight == 1.0f; }, 2.5f));
    const Transform* seat = Car().GetComponent<ReferencesInVehicle>()->playerPosition.get();
    EXPECT_EQ(Rider().transform()->parent(), seat);
  }
  float StarterLength() { return Car().GetComponent<CarSound>()->startEngineAS->clip()->length(); }
};

// The car is solid to a rider on foot, who stops at its side and still gets in from there.
TEST_F(CarScenario, WalkingIntoTheParkedCarStopsAtItsSideWhereTheDoorOpens) {
  Run(0.5f);  // the car settles on its wheels
  const Transform* car = Car().transform();
  Vec3 across = car->right();
  across.y = 0.0f;
  across = glm::normalize(across);
  const Vec3 carAt = car->position();
  const float halfWidth = 0.5f * Car().GetComponent<BoxCollider>()->size().x;
  Rider().transform()->SetPosition(ExitPoint() - 2.5f * across);
  // The stick points at the car in the camera's frame, frame after frame, for 2.5 s.
  for (int i = 0; i < 150; ++i) {
    const Transform* view = BikeCamera::instance->transform();
    Vec3 f = view->forward(), r = view->right();
    f.y = r.y = 0.0f;
    Stick(0.6f * glm::dot(across, glm::normalize(r)), 0.6f * glm::dot(across, glm::normalize(f)));
    Step();
  }
  Stick(0.0f, 0.0f);
  Run(0.2f);
  const float side = glm::dot(Rider().transform()->position() - carAt, across);
  EXPECT_LT(side, -halfWidth - 0.2f) << "the rider walked into the car";
  EXPECT_GT(side, -halfWidth - 0.5f) << "the rider stopped short of the car";
  EXPECT_LT(glm::distance(car->position(), carAt), 0.05f);  // not pushed along
  Board();
  EXPECT_TRUE(Rider().inCarro);
}

TEST_F(CarScenario, GetInStartTheEngineDriveBrakeReverseAndGetOut) {
  GetIn();
  VehicleController& car = Car();

  // The engine is off: forward gives nothing and the parked car stands still.
  Press("forward", true);
  Run(0.5f);
  EXPECT_EQ(car.frontLeftWheel->motorTorque, 0.0f);
  EXPECT_LT(car.speed, 0.5f);

  // The starter runs; the engine catches at 0.3 of its length, and only then does forward
  // drive the front wheels.
  Tap("engineButton");
  const float catches = 0.3f * StarterLength();
  Run(catches - 0.05f);
  EXPECT_FALSE(car.engineIsOn);
  EXPECT_EQ(car.frontLeftWheel->motorTorque, 0.0f);
  Run(0.1f);
  EXPECT_TRUE(car.engineIsOn);
  EXPECT_TRUE(CarDump()["engineIsOn"].get<bool>());
  EXPECT_EQ(CarDump()["inputs"]["accelerationInput"], 2.0f);  // the forward button, doubled
  EXPECT_FALSE(CarDump()["isAI"].get<bool>());
  Step();
  EXPECT_EQ(StateDump::Get().Take()["ui"]["engineButton"]["text"], "Motor ligado");
  EXPECT_GT(car.frontLeftWheel->motorTorque, 0.0f);
  EXPECT_EQ(car.rearLeftWheel->motorTorque, 0.0f);  // front-wheel drive

  // Off along the lane to 30 km/h; the readout shows the speed and the gear.
  ASSERT_TRUE(RunUntil([&] { return car.ForwardSpeed() >= 30.0f; }, 10.0f));
  Press("forward", false);
  Step();  // the engine note reads the speed the car wrote
  const CarSound& sound = *car.GetComponent<CarSound>();
  EXPECT_TRUE(sound.engineAS->isPlaying());
  EXPECT_GT(sound.engineAS->pitch(), 1.1f);  // it climbed through first
  EXPECT_EQ(car.currentGear, 2);
  EXPECT_EQ(CarDump()["currentGear"].get<int>(), 2);

  // The brake button brakes all four wheels towards 0.8 x brakeTorque; the rear wheels keep
  // what the brake set them to, with no handbrake.
  Press("backward", true);
  Run(0.25f);
  EXPECT_TRUE(car.reducing);
  EXPECT_EQ(car.frontLeftWheel->motorTorque, 0.0f);
  for (const WheelCollider* w :
       {car.frontRightWheel.get(), car.rearLeftWheel.get(), car.rearRightWheel.get()})
    EXPECT_FLOAT_EQ(w->brakeTorque, car.frontLeftWheel->brakeTorque);
  EXPECT_GT(car.frontLeftWheel->brakeTorque, 0.5f * 0.8f * car.brakeTorque);
  EXPECT_LE(car.frontLeftWheel->brakeTorque, 0.8f * car.brakeTorque);

  // Below 1 km/h forward the same button drives backwards.
  ASSERT_TRUE(RunUntil([&] { return car.ForwardSpeed() < 1.0f; }, 3.0f));
  ASSERT_TRUE(RunUntil([&] { return car.ForwardSpeed() < -3.0f; }, 3.0f));
  EXPECT_TRUE(car.isReversing);
  EXPECT_TRUE(CarDump()["isReversing"].get<bool>());
  EXPECT_LT(car.frontLeftWheel->motorTorque, 0.0f);
  EXPECT_FALSE(Shown("exitCarButton"));  // not while moving
  Press("backward", false);

  // The handbrake holds the rear wheels.
  Press("handbrake", true);
  Run(0.5f);
  EXPECT_FLOAT_EQ(car.rearLeftWheel->brakeTorque, 2.0f * car.brakeTorque);
  EXPECT_EQ(car.rearLeftWheel->rpm(), 0.0f);
  ASSERT_TRUE(RunUntil([&] { return car.speed < 1.0f; }, 3.0f));
  Press("handbrake", false);

  // The engine stops: the note glides down for 0.4 s and stops; the engine counts as running
  // until 0.4 of the starter's length later.
  const float idle = sound.engineAS->pitch();
  Tap("engineButton");
  Run(0.2f);
  const float halfWay = idle + 0.5f * (0.8f - idle);  // 0.2 s into the 0.4 s glide
  EXPECT_NEAR(sound.engineAS->pitch(), halfWay, 0.1f * std::abs(0.8f - idle) + 1e-3f);
  Run(0.25f);
  EXPECT_FALSE(sound.engineAS->isPlaying());
  EXPECT_TRUE(car.engineIsOn);
  Run(0.4f * StarterLength() + 0.05f);
  EXPECT_FALSE(car.engineIsOn);

  // Stopped, the way out shows; the rider steps down at the driver's door.
  ASSERT_TRUE(RunUntil([&] { return Shown("exitCarButton"); }, 1.0f));
  Tap("exitCarButton");
  EXPECT_FALSE(Rider().inCarro);
  Run(0.2f);
  EXPECT_EQ(Rider().transform()->parent(), nullptr);
  EXPECT_LT(glm::length(Rider().transform()->position() - ExitPoint()), 0.1f);
  EXPECT_TRUE(Rider().cc->enabled());
  EXPECT_EQ(MobileController::instance->carController.get(), nullptr);
  EXPECT_EQ(MobileController::instance->carInputs.get(), nullptr);
}

// Out of the car, its way out is gone from the screen, and a second press while stepping
// down gets out of nothing: no second walk to the door, no error.
TEST_F(CarScenario, TheWayOutGoesWithTheCarAndASecondPressDoesNothing) {
  GetIn();
  ASSERT_TRUE(RunUntil([&] { return Shown("exitCarButton"); }, 1.0f));
  Log::Clear();
  Tap("exitCarButton");
  EXPECT_FALSE(Shown("exitCarButton"));
  Rider().ExitCar();
  Run(1.0f);
  EXPECT_FALSE(Rider().inCarro);
  EXPECT_FALSE(Shown("exitCarButton"));
  EXPECT_EQ(Rider().transform()->parent(), nullptr);
  EXPECT_LT(glm::length(Rider().transform()->position() - ExitPoint()), 0.1f);
  Rider().ExitCar();
  for (const LogLine& line : Log::Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace rs
