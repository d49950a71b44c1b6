#pragma once
// The fixture of the golden rides in the town: a "Game" session on a fixed seed, quiet
// streets, ads that come at once and can be closed a second later, the rider on foot beside
// bike 0; and the moves the rides make, the same the runner's scripts make.

#include <gtest/gtest.h>

#include <string>

#include "app/options.h"
#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "golden/golden_outcome.h"
#include "platform/automation.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "support/game_session_test.h"

namespace rs::golden {

constexpr uint64_t kGoldenSeed = 7;

// A ride's end: its outcome must be the kept one.
inline void ExpectOutcome(const std::string& name) {
  const std::string report = CheckOutcome(name);
  EXPECT_TRUE(report.empty()) << report;
}

class GoldenRide : public testing_game::GameSessionTest {
 protected:
  bool StartSeated() const override { return false; }
  void Configure(Options& o) override {
    o.seed = kGoldenSeed;
    o.locale = "pt-BR";
    o.extra["ad-delay"] = "0.3";
    o.extra["ad-length"] = "1";
    o.extra["ad-fill"] = "1";
  }

  static ThirdPersonController& Rider() { return *ThirdPersonController::instance; }
  static void Tap(const std::string& name) { ASSERT_EQ(Automation().tap(name), "") << name; }
  static void Press(const std::string& name, bool down) {
    ASSERT_EQ(Automation().press(name, down), "") << name;
  }
  static void Stick(float x, float y) { ASSERT_EQ(Automation().joystick(x, y), ""); }
  static bool Shown(const std::string& name) {
    GameObject* o = Scene::Active()->FindObject(name);
    return o && o->activeInHierarchy();
  }
  static int32_t Money() { return KeyValueStore::Get().GetInt("Money", 0); }
  static void SetMoney(int32_t m) { KeyValueStore::Get().SetInt("Money", m); }

  // Waits for the enter button, taps it and waits for the seat.
  void Board() {
    ASSERT_TRUE(RunUntil([] { return Shown("enterMotoButton"); }, 3.0f));
    Tap("enterMotoButton");
    ASSERT_TRUE(RunUntil([] { return Rider().inMoto; }, 3.0f));
  }
  void StartEngine() {
    Tap("engineButton");
    ASSERT_TRUE(RunUntil([] { return Rider().motoIn && Rider().motoIn->statusEngine; }, 4.0f));
  }
};

}  // namespace rs::golden
