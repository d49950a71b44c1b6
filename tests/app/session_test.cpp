#include "app/session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "platform/store.h"
#include "support/temp_dir_test.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

class SessionTest : public testing_support::TempDirTest {
 protected:
  Options Headless(const std::string& script) {
    Options o;
    o.headless = true;
    o.dataDir = (dir_ / "data").string();
    if (!script.empty()) {
      o.script = (dir_ / "run.txt").string();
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
};

TEST_F(SessionTest, RunsAScriptAndDumpsTheState) {
  Options o = Headless("0.5 dump " + (dir_ / "mid.json").string() + "\n1.0 quit\n");
  o.scene = "Game";
  o.dump = (dir_ / "end.json").string();
  ASSERT_EQ(Run(o), 0);
  std::ifstream mid(dir_ / "mid.json");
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
  o.dump = (dir_ / "end.json").string();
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
  missingScript.script = (dir_ / "absent.txt").string();
  EXPECT_EQ(Run(missingScript), 2);
}

TEST_F(SessionTest, SameSeedSameDump) {
  auto dumpOf = [&](const std::string& name) {
    Options o = Headless("");
    o.scene = "Game";
    o.seconds = 2.0;
    o.dump = (dir_ / name).string();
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
