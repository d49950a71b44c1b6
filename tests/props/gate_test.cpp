#include "props/gate.h"

#include <gtest/gtest.h>

#include "character/third_person_controller.h"
#include "platform/time.h"

namespace rs {
namespace {

// The gate on rails at the origin, closed at local (0.5, 0, -31.1), and the character on foot
// or seated on a bike (riding along as a child of the seat) at a given distance along +x.
struct GateYard {
  Scene scene{"gate"};
  Gate* gate = nullptr;
  Transform* bike = nullptr;
  Transform* rider = nullptr;
  static constexpr Vec3 kClosed{0.5f, 0.0f, -31.1f};

  explicit GateYard(bool onBike) {
    Time::Reset();
    Time::deltaTime = 1.0f / 60.0f;
    GameObject* rails = scene.CreateGameObject("rails");
    GameObject* leaf = scene.CreateGameObject("gate", rails);
    leaf->transform()->SetLocalPosition(kClosed);
    gate = leaf->AddComponent<Gate>();
    gate->Start();
    GameObject* character = scene.CreateGameObject("character");
    character->AddComponent<ThirdPersonController>();
    rider = character->transform();
    if (onBike) {
      bike = scene.CreateGameObject("bike")->transform();
      bike->SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
      Transform* seat = scene.CreateGameObject("seat", bike->gameObject())->transform();
      seat->SetLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
      rider->SetParent(seat, false);
    }
  }
  ~GateYard() { ThirdPersonController::instance = nullptr; }

  // Puts the character (or the bike under it) this far from the gate's start.
  void PlaceAt(float distance) {
    const Vec3 p = kClosed + Vec3(distance, 0.0f, 0.0f);
    if (bike)
      bike->SetPosition(p - Vec3(0.0f, 1.0f, 0.0f));
    else
      rider->SetPosition(p);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) gate->Update();
  }
};

TEST(Gate, OpensForTheCharacterNearerThanFiveAndAHalfMetres) {
  struct Case {
    bool onBike;
    float distance;
    bool opens;
  };
  for (Case c : {Case{false, 5.5f, false}, Case{false, 5.49f, true}, Case{true, 5.5f, false},
                 Case{true, 5.49f, true}}) {
    GateYard y(c.onBike);
    y.PlaceAt(c.distance);
    ASSERT_FLOAT_EQ(glm::distance(y.rider->position(), y.gate->globalStartpos), c.distance);
    y.Frames(1);  // the first frame with a character only takes it
    EXPECT_EQ(y.gate->transform()->localPosition(), GateYard::kClosed);
    y.Frames(300);  // 5 s at 1/60 of the way a frame: e^-5 of the way left
    const std::string what =
        (c.onBike ? "on a bike at " : "on foot at ") + std::to_string(c.distance);
    if (c.opens) {
      EXPECT_GT(y.gate->openFraction(), 0.99f) << what;
      const Vec3 p = y.gate->transform()->localPosition();
      EXPECT_FLOAT_EQ(p.x, 0.5f) << what;
      EXPECT_NEAR(p.z, -41.1f, 0.1f) << what;
      // Riding off to 5.5 m closes it again.
      y.PlaceAt(5.5f);
      y.Frames(300);
      EXPECT_LT(y.gate->openFraction(), 0.01f) << what;
    } else {
      EXPECT_EQ(y.gate->transform()->localPosition(), GateYard::kClosed) << what;
    }
  }
}

TEST(Gate, WithoutACharacterNothingMoves) {
  Scene scene{"gate"};
  Time::deltaTime = 1.0f / 60.0f;
  ThirdPersonController::instance = nullptr;
  Gate* gate = scene.CreateGameObject("gate")->AddComponent<Gate>();
  gate->Start();
  for (int i = 0; i < 60; ++i) gate->Update();
  EXPECT_EQ(gate->transform()->localPosition(), Vec3(0.0f));
  EXPECT_FALSE(gate->player);
}

}  // namespace
}  // namespace rs
