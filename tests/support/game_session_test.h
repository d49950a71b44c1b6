#pragma once
// A fixture running a whole headless session of the "Game" scene, frame by frame, with its
// save in the test's own temporary folder. Scenario tests derive from it.

#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/session.h"
#include "platform/engine_state.h"
#include "platform/store.h"
#include "platform/traffic.h"
#include "support/seat_rider.h"
#include "support/temp_dir_test.h"

namespace rs::testing_game {

constexpr float kFrame = 1.0f / 60.0f;

class GameSessionTest : public testing_support::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    EngineState::ResetAll();  // as a freshly started game, whatever ran before in this process
    // The town's traffic only where a test asks for it: the scenarios of everything else run
    // on quiet streets, as they were written.
    {
      std::filesystem::create_directories(dir_ / "data");
      auto store = KeyValueStore::Open((dir_ / "data" / "save.db").string());
      store->SetInt(TrafficController::kCountKey, TrafficCars());
      if (ControlLayout() >= 0) store->SetInt("ControllMode", ControlLayout());
      store->Save();
    }
    Options o;
    o.headless = true;
    o.scene = "Game";
    o.dataDir = (dir_ / "data").string();
    o.seconds = 600.0;
    Configure(o);
    session_ = std::make_unique<Session>(o);
    ASSERT_EQ(session_->Start(), 0);
    Step();  // the first frame: Start of every component
    if (StartSeated()) testing_support::SeatRider();
  }
  void TearDown() override {
    if (session_) session_->Finish();
    session_.reset();
    TempDirTest::TearDown();
  }

  // Changes the options before the session starts.
  virtual void Configure(Options&) {}
  // Whether the rider sits on the bike beside it from the first frame (the scene itself starts
  // with the rider on foot).
  virtual bool StartSeated() const { return true; }
  // How many traffic cars the town has (the game's own default is twelve).
  virtual int TrafficCars() const { return 0; }
  // The control layout the player chose in the settings before this session: 0 the joystick
  // (what the scenarios drive), 1 the arrow buttons, -1 none yet, as on a fresh install.
  virtual int ControlLayout() const { return 0; }
  // Called after every frame a test runs.
  virtual void AfterStep() {}

  void Step() {
    ASSERT_TRUE(session_->Step(kFrame));
    AfterStep();
  }
  void Run(float seconds) {
    for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i) Step();
  }
  // Runs frames until pred holds (true) or maxSeconds pass (false).
  bool RunUntil(const std::function<bool()>& pred, float maxSeconds) {
    for (float t = 0.0f; t < maxSeconds; t += kFrame) {
      if (pred()) return true;
      if (!session_->Step(kFrame)) return false;
      AfterStep();
    }
    return pred();
  }

  std::unique_ptr<Session> session_;
};

}  // namespace rs::testing_game
