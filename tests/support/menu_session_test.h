#pragma once
// A fixture running a whole headless session that starts in the main menu, from a fresh data
// folder of the test's own, with ads that load in 0.2 s and can be closed 0.5 s later.
// Scenario tests of the menus and the play scene's manager derive from it.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "ads/reward_dispatch.h"
#include "app/options.h"
#include "app/session.h"
#include "platform/ads.h"
#include "platform/automation.h"
#include "platform/engine_state.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "support/temp_dir_test.h"

namespace rs::testing_game {

class MenuSessionTest : public testing_support::TempDirTest {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void TearDown() override {
    if (session_) session_->Finish();
    session_.reset();
    TempDirTest::TearDown();
  }

  // Starts the session in `scene` and runs its first frame (ending any session before).
  void StartIn(const std::string& scene, const std::string& locale = "pt-BR") {
    if (session_) session_->Finish();
    session_.reset();
    EngineState::ResetAll();
    Options o;
    o.headless = true;
    o.scene = scene;
    o.locale = locale;
    o.dataDir = (dir_ / "data").string();
    o.seconds = 900.0;
    o.extra["ad-delay"] = "0.2";
    o.extra["ad-length"] = "0.5";
    session_ = std::make_unique<Session>(o);
    ASSERT_EQ(session_->Start(), 0);
    Step();
  }

  void Step() { ASSERT_TRUE(session_->Step(kFrame)); }
  void Run(float seconds) {
    for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i) Step();
  }
  bool RunUntil(const std::function<bool()>& pred, float maxSeconds) {
    for (float t = 0.0f; t < maxSeconds; t += kFrame) {
      if (pred()) return true;
      if (!session_->Step(kFrame)) return false;
    }
    return pred();
  }
  // A tap on the active UI object of this name, as a finger would.
  void Tap(const std::string& name) { ASSERT_EQ(Automation().tap(name), "") << name; }
  // Waits for the interstitial asked for to come up and closes it as soon as it can be.
  void WatchAd() {
    ASSERT_TRUE(RunUntil([] { return LocalAdNetwork::Get().closable(); }, 20.0f)) << "no ad";
    Tap("adCloseButton");
    Step();  // the closed event reaches the game at the start of the next frame
  }
  static KeyValueStore& Store() { return KeyValueStore::Get(); }
  static const std::string& SceneName() { return Scene::Active()->name(); }
  static GameObject* Ui(const std::string& name) { return Scene::Active()->FindObject(name); }
  static bool Shown(const std::string& name) {
    GameObject* o = Ui(name);
    return o && o->activeInHierarchy();
  }
  static const std::vector<std::string>& AdsShown() { return AdsRecord::Get().shown; }

  std::unique_ptr<Session> session_;
};

}  // namespace rs::testing_game
