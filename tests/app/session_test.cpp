#include "app/session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "platform/store.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("rs-session-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    Log::SetEcho(false);
  }
  void TearDown() override {
    Log::SetEcho(true);
    fs::remove_all(dir);
  }
  Options Headless(const std::string& script) {
    Options o;
    o.headless = true;
    o.dataDir = (dir / "data").string();
    if (!script.empty()) {
      o.script = (dir / "run.txt").string();
      std::ofstream(o.script) << script;
    }
    return o;
  }
  int Run(const Options& o) {
    Session s(o);
    if (int code = s.Start(); code != 0) return code;
    while (s.Step(o.frameDt)) {
    }
    return s.Finish();
  }
  fs::path dir;
};

TEST_F(SessionTest, RunsAScriptAndDumpsTheState) {
  Options o = Headless("0.5 dump " + (dir / "mid.json").string() + "\n1.0 quit\n");
  o.scene = "Game";
  o.dump = (dir / "end.json").string();
  ASSERT_EQ(Run(o), 0);
  std::ifstream mid(dir / "mid.json");
  const nlohmann::json m = nlohmann::json::parse(mid);
  EXPECT_EQ(m["scene"], "Game");
  EXPECT_NEAR(m["time"].get<double>(), 0.5, 1.0 / 60.0 + 1e-9);
  for (const char* field : {"timeScale", "volume", "store", "log"})
    EXPECT_TRUE(m.contains(field)) << field;
  std::ifstream end(o.dump);
  const nlohmann::json e = nlohmann::json::parse(end);
  EXPECT_NEAR(e["time"].get<double>(), 1.0, 1.0 / 60.0 + 1e-9);
}

// The demo that scripts/play runs without a display rides the town and holds a wheelie
// long enough to be paid for it.
TEST_F(SessionTest, TheDemoRideHoldsAWheelieAndIsPaid) {
  Options o = Headless("");
  o.demo = true;
  o.dump = (dir / "end.json").string();
  ASSERT_EQ(Run(o), 0);
  std::ifstream end(o.dump);
  const nlohmann::json e = nlohmann::json::parse(end);
  EXPECT_EQ(e["scene"], "Game");
  EXPECT_GT(e["store"].value("Money", 0), 0);
}

TEST_F(SessionTest, BadScriptsAndScenesStopWithExitCodeTwo) {
  EXPECT_EQ(Run(Headless("0.5 fly\n")), 2);
  // An action that cannot be carried out stops the run at its line.
  EXPECT_EQ(Run(Headless("0.2 quit\n0.1 press noSuchButtonAnywhere\n")), 2);
  Options unknownScene = Headless("");
  unknownScene.scene = "Moon";
  EXPECT_EQ(Run(unknownScene), 2);
  Options missingScript = Headless("");
  missingScript.script = (dir / "absent.txt").string();
  EXPECT_EQ(Run(missingScript), 2);
}

TEST_F(SessionTest, SameSeedSameDump) {
  auto dumpOf = [&](const std::string& name) {
    Options o = Headless("");
    o.scene = "Game";
    o.seconds = 2.0;
    o.dump = (dir / name).string();
    EXPECT_EQ(Run(o), 0);
    std::ifstream f(o.dump);
    nlohmann::json j = nlohmann::json::parse(f);
    j.erase("log");  // carries timings of the run
    return j;
  };
  EXPECT_EQ(dumpOf("a.json"), dumpOf("b.json"));
}

}  // namespace
}  // namespace rs
