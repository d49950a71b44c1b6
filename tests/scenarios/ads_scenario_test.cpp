// Whole headless sessions with the ads: an interstitial asked for in play, its panel and
// countdown in the dump, and the close button tapped from the script.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "ads/monetization_manager.h"
#include "app/session.h"
#include "core/log.h"
#include "platform/time.h"
#include "support/temp_dir_test.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

class AdsScenario : public testing_support::TempDirTest {
 protected:
  Options Headless(const std::string& script) {
    Options o;
    o.headless = true;
    o.scene = "MainMenu";
    o.dataDir = (dir_ / "data").string();
    o.script = (dir_ / "run.txt").string();
    o.dump = (dir_ / "end.json").string();
    o.extra["ad-delay"] = "0.5";
    o.extra["ad-length"] = "2";
    std::ofstream(o.script) << script;
    return o;
  }
  // Runs the session; at 1 s of play a feature asks for an interstitial with `kind`.
  int Run(const Options& o, const std::string& kind) {
    Session s(o);
    if (int code = s.Start(); code != 0) return code;
    bool asked = kind.empty();
    while (s.Step(o.frameDt)) {
      if (!asked && Time::realtimeSinceStartup >= 1.0) {
        asked = true;
        if (!MonetizationManager::instance) return -1;
        MonetizationManager::instance->ShowInterstitialAd(kind);
      }
    }
    return s.Finish();
  }
  nlohmann::json Read(const std::string& name) {
    std::ifstream in(dir_ / name);
    return nlohmann::json::parse(in);
  }
  static bool HasLog(const nlohmann::json& dump, const std::string& level,
                     const std::string& part) {
    for (const auto& l : dump["log"])
      if (l["level"] == level && l["text"].get<std::string>().find(part) != std::string::npos)
        return true;
    return false;
  }
};

TEST_F(AdsScenario, InterstitialCountsDownClosesOnItsButtonAndTheGameGoesOn) {
  // Asked at 1 s, loaded 0.5 s later, closable 2 s after that (3.5 s), closed at 4 s.
  const std::string mid = (dir_ / "mid.json").string();
  const Options o =
      Headless("1.2 dump " + (dir_ / "fetching.json").string() + "\n" + "2.2 dump " + mid + "\n" +
               "4.0 tap adCloseButton\n"
               "5.0 quit\n");
  ASSERT_EQ(Run(o, "SpawnMoreBike"), 0);

  const auto fetching = Read("fetching.json")["ads"];
  EXPECT_TRUE(fetching["loadingAd"]);
  EXPECT_TRUE(fetching["hasRequest"]);
  EXPECT_FALSE(fetching["onScreen"]);

  const auto m = Read("mid.json");
  EXPECT_TRUE(m["ads"]["onScreen"]);
  EXPECT_EQ(m["ads"]["format"], "interstitial");
  EXPECT_FALSE(m["ads"]["closable"]);
  EXPECT_FALSE(m["ads"]["loadingAd"]);
  EXPECT_EQ(m["ads"]["shown"], nlohmann::json::array({"SpawnMoreBike"}));
  EXPECT_TRUE(m["ui"]["adPanel"]["active"]);
  EXPECT_EQ(m["ui"]["adTitle"]["text"], "Publicidade");
  EXPECT_EQ(m["ui"]["adCountdown"]["text"], "2");  // 1.3 s left, rounded up
  EXPECT_FALSE(m["ui"]["adCloseButton"]["active"]);

  const auto e = Read("end.json");
  EXPECT_EQ(e["scene"], "MainMenu");
  EXPECT_NEAR(e["time"].get<double>(), 5.0, 0.05);  // the game went on after the ad
  EXPECT_FALSE(e["ads"]["onScreen"]);
  EXPECT_FALSE(e["ui"]["adPanel"]["active"]);
  // The menu scene does not serve this kind: nothing is granted, nothing breaks.
  EXPECT_EQ(e["ads"]["rewarded"], nlohmann::json::array());
  EXPECT_TRUE(e["ads"]["banner"]);
  EXPECT_FALSE(HasLog(e, "error", ""));
}

TEST_F(AdsScenario, CloseButtonCannotBeTappedDuringTheCountdown) {
  // At 2.3 s the ad has 1.2 s to go: the button is not up, so the script stops there.
  EXPECT_EQ(Run(Headless("2.3 tap adCloseButton\n5.0 quit\n"), "SpawnMoreBike"), 2);
}

TEST_F(AdsScenario, BadAdOptionIsReportedAndTheRunGoesOn) {
  Options o = Headless("1.0 quit\n");
  o.extra["ad-fill"] = "2";
  ASSERT_EQ(Run(o, ""), 0);
  const auto e = Read("end.json");
  EXPECT_TRUE(HasLog(e, "error", "--ad-fill '2'"));
  EXPECT_TRUE(e.contains("ads"));
}

}  // namespace
}  // namespace rs
