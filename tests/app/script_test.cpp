#include "app/script.h"

#include <gtest/gtest.h>

#include "app/options.h"

namespace rs {
namespace {

TEST(Script, ParsesEveryVerbAndSortsByTime) {
  const Script s = ParseScript(
      "# a ride\n"
      "2.0 release forward\n"
      "0.5 press forward   # hold the throttle\n"
      "\n"
      "1 joystick 0 -1\n"
      "1 drone-joystick 0.5 0.25\n"
      "1.5 key LeftShift down\n"
      "1.5 touch 3 began 100 200\n"
      "2 tap engineButton\n"
      "2 tap-label Comprar moto\n"
      "2 type betInput 150 reais\n"
      "3 dump out.json\n"
      "3 screenshot shot.png\n"
      "4 quit\n");
  ASSERT_TRUE(s.error.empty()) << s.error;
  ASSERT_EQ(s.actions.size(), 12u);
  EXPECT_EQ(s.actions[0].verb, "press");
  EXPECT_EQ(s.actions[0].line, 3);
  EXPECT_EQ(s.actions[1].verb, "joystick");  // equal times keep file order
  EXPECT_EQ(s.actions[2].verb, "drone-joystick");
  const ScriptAction& label = s.actions[7];
  EXPECT_EQ(label.verb, "tap-label");
  EXPECT_EQ(label.args, std::vector<std::string>{"Comprar moto"});
  EXPECT_EQ(s.actions[8].args, (std::vector<std::string>{"betInput", "150 reais"}));
  EXPECT_DOUBLE_EQ(s.endTime(), 4.0);
}

TEST(Script, MalformedLinesNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"1 fly away\n", "line 1: unknown verb 'fly'"},
      {"# fine\nsoon press forward\n", "line 2: 'soon' is not a time in seconds"},
      {"-1 quit\n", "line 1: '-1' is not a time in seconds"},
      {"1 press\n", "line 1: press needs 1 argument(s)"},
      {"1 quit now\n", "line 1: unexpected 'now' after quit"},
      {"1 joystick left 0\n", "line 1: 'left' is not a number"},
      {"1 key Space sideways\n", "line 1: key needs 'down' or 'up', not 'sideways'"},
      {"1 touch 1.5 began 0 0\n", "line 1: touch needs a finger id, not '1.5'"},
      {"1 touch 1 hover 0 0\n", "line 1: touch needs began, moved or ended, not 'hover'"},
      {"2\n", "line 1: a verb is missing after the time"},
  };
  for (const Case& c : cases) {
    const Script s = ParseScript(c.text);
    EXPECT_EQ(s.error, c.error) << c.text;
    EXPECT_TRUE(s.actions.empty());
  }
}

TEST(Options, UnderstoodAndRejected) {
  ParsedOptions ok =
      ParseOptions({"--headless", "--scene", "Game", "--seconds", "2.5", "--frame-dt", "0.02",
                    "--seed", "7", "--locale", "pt-BR", "--ad-fill", "0.5", "--stats"});
  ASSERT_TRUE(ok.error.empty()) << ok.error;
  EXPECT_TRUE(ok.options.headless);
  EXPECT_EQ(ok.options.scene, "Game");
  EXPECT_DOUBLE_EQ(*ok.options.seconds, 2.5);
  EXPECT_FLOAT_EQ(ok.options.frameDt, 0.02f);
  EXPECT_EQ(ok.options.seed, 7u);
  EXPECT_EQ(ok.options.extra.at("ad-fill"), "0.5");

  EXPECT_EQ(ParseOptions({"--seconds"}).error, "--seconds needs a value");
  EXPECT_EQ(ParseOptions({"--seconds", "ten"}).error, "--seconds needs a number, not 'ten'");
  EXPECT_EQ(ParseOptions({"--frame-dt", "0"}).error,
            "--frame-dt must be above 0 and at most 1 second");
  EXPECT_EQ(ParseOptions({"--warp"}).error, "unknown option '--warp'");
}

}  // namespace
}  // namespace rs
