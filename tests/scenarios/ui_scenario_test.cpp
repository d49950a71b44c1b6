// The developer scene's interface used through the script verbs and real touches, headless:
// what a player's taps, drags and typing do, read back from the dump.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/session.h"
#include "core/log.h"
#include "platform/dump.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "support/temp_dir_test.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

class UiScenario : public testing_support::TempDirTest {
 protected:
  // Runs the sandbox headless at 1280x720 with this script; returns the exit code.
  int Run(const std::string& script, Json* dump) {
    const fs::path file = dir_ / "script.txt";
    std::ofstream(file) << script;
    Options o;
    o.headless = true;
    o.scene = "Sandbox";
    o.dataDir = (dir_ / "data").string();
    o.script = file.string();
    o.width = 1280;
    o.height = 720;
    Session s(o);
    int code = s.Start();
    if (code != 0) return code;
    while (s.Step(o.frameDt)) {
    }
    if (dump) *dump = StateDump::Get().Take();
    return s.Finish();
  }
};

TEST_F(UiScenario, ScriptVerbsTapTypeHoldAndDrag) {
  // At 1280x720 a canvas unit is 2/3 px. The left panel starts 20 units in and is 440 wide:
  // its centre line is x = 240 units = 160 px. The slider (360 units wide, its top edge 620
  // units below the panel's top at 1060, 36 high) spans 40..280 px at
  // y = 720 - (1060 - 638) * 2/3 = 438.7 px.
  const std::string script =
      "0.1 tap sandboxButton\n"
      "0.2 tap-label Botão\n"
      "0.3 type sandboxInput 1500\n"
      "0.4 tap quality2\n"
      "0.5 touch 1 began 40 440\n"
      "0.6 touch 1 moved 220 440\n"
      "0.7 touch 1 ended 220 440\n"
      "0.8 joystick 0 -1\n"
      "0.9 press moto2\n"
      "1.0 dump " +
      (dir_ / "mid.json").string() +
      "\n"
      "1.1 release moto2\n";
  Json d;
  ASSERT_EQ(Run(script, &d), 0);
  const Json& ui = d["ui"];
  EXPECT_EQ(ui["sandboxTitle"]["text"], "Roda Solta");
  EXPECT_EQ(ui["clickCount"]["text"], "Toques: 2");
  EXPECT_EQ(ui["sandboxInput"]["text"], "1500");
  EXPECT_EQ(ui["quality2"]["isOn"], true);
  EXPECT_EQ(ui["quality1"]["isOn"], false);
  // 40 px is the slider's left end, 220 px three quarters along: 75 of 0..100.
  EXPECT_NEAR(ui["sandboxSlider"]["value"].get<float>(), 75.0f, 0.5f);
  EXPECT_EQ(ui["sliderValue"]["text"], "75");
  EXPECT_FLOAT_EQ(ui["sandboxJoystick"]["value"][1].get<float>(), -1.0f);
  EXPECT_EQ(ui["richLabel"]["text"], "Grau 45º  R$ 12,00\nAção, coração, pão");
}

TEST_F(UiScenario, BadScriptInputStopsTheRunWithItsLine) {
  EXPECT_EQ(Run("0.1 type sandboxInput 12a\n", nullptr), 2);
  EXPECT_EQ(Run("0.1 tap noSuchButton\n", nullptr), 2);
  EXPECT_EQ(Run("0.1 key warp down\n", nullptr), 2);
  EXPECT_EQ(Run("0.1 release neverPressed\n", nullptr), 0)
      << "a release without a press is harmless";
}

}  // namespace
}  // namespace rs
