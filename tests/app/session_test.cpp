#include "app/session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/quit_signals.h"
#include "core/log.h"
#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/scenes.h"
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

// Pictures from fixed places at a chosen quality: the view verb holds the camera where the
// script put it, whatever the game's own camera does.
TEST_F(SessionTest, AHeldViewAtTheLowestQuality) {
  Options o = Headless("0.2 view 10 5 -3 40 1 -3\n0.6 quit\n");
  o.scene = "Game";
  o.extra["quality"] = "lowest";
  o.dump = (dir_ / "end.json").string();
  ASSERT_EQ(Run(o), 0);
  std::ifstream end(o.dump);
  const nlohmann::json e = nlohmann::json::parse(end);
  EXPECT_EQ(e["rendering"]["shadows"], "off");
  EXPECT_FLOAT_EQ(e["rendering"]["farClipPlane"].get<float>(), 200.0f);  // the near option
  const nlohmann::json at = e["camera"]["position"];
  EXPECT_NEAR(at[0].get<float>(), 10.0f, 1e-3f);
  EXPECT_NEAR(at[1].get<float>(), 5.0f, 1e-3f);
  EXPECT_NEAR(at[2].get<float>(), -3.0f, 1e-3f);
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

// How long a run lasts: --seconds when given, else the script's end and a second; a headless
// run with neither runs 10 s and says so; a game in a window runs until the player quits.
TEST_F(SessionTest, RunLengthFollowsSecondsScriptOrThePlayer) {
  const double forever = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    bool headless;
    std::optional<double> seconds;
    const char* script;
    double expected;
    bool says;
  } cases[] = {
      {"headless, --seconds", true, 3.0, "", 3.0, false},
      {"headless, script", true, std::nullopt, "2.5 quit\n", 3.5, false},
      {"headless, neither", true, std::nullopt, "", 10.0, true},
      {"window, --seconds", false, 4.0, "", 4.0, false},
      {"window, script", false, std::nullopt, "1.0 quit\n", 2.0, false},
      {"window, neither", false, std::nullopt, "", forever, false},
  };
  for (const auto& c : cases) {
    Options o = Headless(c.script);
    o.headless = c.headless;
    o.seconds = c.seconds;
    testing::internal::CaptureStdout();
    Session s(o);
    ASSERT_EQ(s.Start(), 0) << c.what;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.runSeconds(), c.expected) << c.what;
    EXPECT_EQ(out.find("running headless for 10 s") != std::string::npos, c.says) << c.what;
    // A window that cannot be had turns the endless run into the headless one.
    if (!c.headless) {
      testing::internal::CaptureStdout();
      s.FallBackToHeadless();
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(s.runSeconds(), c.expected == forever ? 10.0 : c.expected) << c.what;
    }
    s.Finish();
  }
}

// SIGTERM, SIGINT and SIGHUP end the run as quitting does: what was earned is saved and the
// exit code is 0.
TEST_F(SessionTest, QuitSignalsSaveAndEndWithZero) {
  InstallQuitSignals();
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    ClearQuitSignal();
    Options o = Headless("");
    o.seconds = 600.0;
    Session s(o);
    ASSERT_EQ(s.Start(), 0);
    ASSERT_TRUE(s.Step(o.frameDt));
    KeyValueStore::Get().SetInt("Money", 1234 + sig);
    std::raise(sig);
    EXPECT_FALSE(s.Step(o.frameDt)) << sig;
    EXPECT_EQ(s.Finish(), 0) << sig;
    auto reopened = KeyValueStore::Open(o.dataDir + "/save.db");
    EXPECT_EQ(reopened->GetInt("Money", 0), 1234 + sig) << sig;
  }
  ClearQuitSignal();
}

// Script lines that once passed the parser and then crashed their handler now either run or
// stop the run at their line; none takes the game down.
TEST_F(SessionTest, NumbersAtTheEdgesNeverCrashAScript) {
  Options ok = Headless(
      "0.1 joystick 1e-50 0\n0.1 touch 0 began 1e-50 5\n0.2 touch 0 ended 1e-50 5\n0.3 quit\n");
  ok.scene = "Game";
  EXPECT_EQ(Run(ok), 0);
  for (const char* bad :
       {"0.1 joystick 3.5e38 0\n", "0.1 touch 99999999999 began 5 5\n", "1e308 quit\n"})
    EXPECT_EQ(Run(Headless(bad)), 2) << bad;
}

TEST_F(SessionTest, AFailedDumpSaysWhereAndEndsWithExitCodeOne) {
  Log::Clear();
  Options o = Headless("");
  o.seconds = 0.1;
  o.dump = "/dev/full";
  EXPECT_EQ(Run(o), 1);
  ASSERT_FALSE(Log::Lines().empty());
  EXPECT_EQ(Log::Lines().back().text,
            "the state dump: cannot write '/dev/full': No space left on device");
  // A script's dump that cannot be written stops the script at its line.
  EXPECT_EQ(Run(Headless("0.05 dump /dev/full\n")), 2);
}

// A fault outside every component (components' callbacks fail on their own): on the fifth
// frame a frame hook of the engine throws. The run ends with exit code 3, and what the player
// had earned until then is on the disk.
struct FaultOnFifthFrame : Component {
  int frames = 0;
  void Update() override {
    KeyValueStore::Get().SetInt("Money", 100 + frames);
    if (++frames == 5)
      FrameLoop::Get().hooks.lateFrame.push_back(
          [](Scene&) { throw std::runtime_error("a bad frame"); });
  }
};

TEST_F(SessionTest, AFaultInAFrameSavesTheStoreAndExitsThree) {
  SceneManager::Get().Register("Faulty", [](Scene& scene) {
    scene.CreateGameObject("thrower")->AddComponent<FaultOnFifthFrame>();
  });
  Options o = Headless("");
  o.scene = "Faulty";
  o.seconds = 10.0;
  Log::Clear();
  {
    Session s(o);
    EXPECT_EQ(RunSession(s), 3);
  }
  EXPECT_EQ(KeyValueStore::Open(o.dataDir + "/save.db")->GetInt("Money", 0), 104);
  bool reported = false;
  for (const LogLine& l : Log::Lines())
    reported |= l.text == "a fault stopped the game: a bad frame";
  EXPECT_TRUE(reported);
}

// The built game started from the root folder with no RS_ASSETS finds its data beside its
// build and rides the demo: the catalogue's bikes and the ads' settings are read, not
// replaced by stand-ins.
TEST_F(SessionTest, TheGameStartedFromAnotherFolderFindsItsData) {
  const std::string out = (dir_ / "out.txt").string();
  const std::string command = "cd / && env -u RS_ASSETS " + std::string(RS_GAME_PROGRAM) +
                              " --headless --demo --data-dir " + (dir_ / "data").string() +
                              " --dump " + (dir_ / "end.json").string() + " >" + out + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << std::ifstream(out).rdbuf();
  std::ifstream printed(out);
  const std::string text((std::istreambuf_iterator<char>(printed)), {});
  EXPECT_EQ(text.find("not found"), std::string::npos) << text;
  EXPECT_EQ(text.find("cannot be read"), std::string::npos) << text;
  const nlohmann::json end = nlohmann::json::parse(std::ifstream(dir_ / "end.json"));
  EXPECT_GT(end["store"].value("Money", 0), 0) << "the demo's wheelie is paid";
}

}  // namespace
}  // namespace rs
