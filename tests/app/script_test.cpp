/*
 * Pins down the two text inputs of a run, the script and the command line, by parsing literal text
 * and comparing the values or the exact wording of the error. Both parsers report failure through
 * an error string that is empty on success, so these tests expect no exception. The tables pair an
 * input with its expected message and feed a single loop, so a new case is a new row. No frame is
 * stepped here; the last test fills the shared scene manager only to compare its names with the
 * usage text.
 */
#include "app/script.h"

#include <gtest/gtest.h>

#include "app/options.h"
#include "platform/scenes.h"
#include "world/scenes.h"

namespace rs {
namespace {

TEST(Script, ParsesEveryVerbAndSortsByTime) {
  // Fourteen lines, of which the leading comment and the blank one yield nothing, leaving twelve
  // actions. The release at 2.0 stands ahead of the press at 0.5 so that the result must have been
  // sorted.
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
  // Fatal checks, because the lines below index into the actions and would read past the end of a
  // shorter list.
  ASSERT_TRUE(s.error.empty()) << s.error;
  ASSERT_EQ(s.actions.size(), 12u);
  EXPECT_EQ(s.actions[0].verb, "press");
  EXPECT_EQ(s.actions[0].line, 3);
  EXPECT_EQ(s.actions[1].verb, "joystick");  // equal times keep file order
  EXPECT_EQ(s.actions[2].verb, "drone-joystick");
  const ScriptAction& label = s.actions[7];
  EXPECT_EQ(label.verb, "tap-label");
  // A verb's last argument may take the rest of the line, spaces included. For type, the first
  // word is split off as the field and "150 reais" stays whole.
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
    // A failed parse hands back no actions at all, so a caller can't run part of a script by
    // overlooking the error.
    EXPECT_TRUE(s.actions.empty());
  }
}

TEST(Options, UnderstoodAndRejected) {
  ParsedOptions ok =
      ParseOptions({"--headless", "--scene", "Game", "--seconds", "2.5", "--frame-dt", "0.02",
                    "--seed", "7", "--locale", "pt-BR", "--ad-fill", "0.5", "--stats"});
  // Must be fatal: seconds is an optional, and dereferencing it below is undefined when the option
  // was not understood.
  ASSERT_TRUE(ok.error.empty()) << ok.error;
  EXPECT_TRUE(ok.options.headless);
  EXPECT_EQ(ok.options.scene, "Game");
  EXPECT_DOUBLE_EQ(*ok.options.seconds, 2.5);
  EXPECT_FLOAT_EQ(ok.options.frameDt, 0.02f);
  EXPECT_EQ(ok.options.seed, 7u);
  // This option is kept as text under its name without the dashes, unlike seconds and seed, which
  // arrive as numbers. at() throws if the key is absent, which also fails the test.
  EXPECT_EQ(ok.options.extra.at("ad-fill"), "0.5");

  EXPECT_EQ(ParseOptions({"--seconds"}).error, "--seconds needs a value");
  EXPECT_EQ(ParseOptions({"--seconds", "ten"}).error, "--seconds needs a number, not 'ten'");
  EXPECT_EQ(ParseOptions({"--frame-dt", "0"}).error,
            "--frame-dt must be above 0 and at most 1 second");
  EXPECT_EQ(ParseOptions({"--warp"}).error, "unknown option '--warp'");
}

// Numbers are read once, when the script is parsed: what passes is carried as a number, so
// the verb's handler can never meet text it cannot convert.
TEST(Script, NumbersAreRangeCheckedWhenParsed) {
  struct Case {
    const char* line;
    const char* error;            // empty: accepted
    std::vector<double> numbers;  // when accepted
  };
  // Infinity parses as a number and is refused by the range, while nan is refused as no number: it
  // compares false with both bounds, so a plain below-or-above test would let it through. 3.5e38
  // is just beyond the largest float and 99999999999 beyond a 32-bit int, so both must be caught
  // before any narrowing.
  const Case cases[] = {
      {"1 joystick 1e-50 0", "", {1e-50, 0.0}},  // a tiny value is simply near zero
      {"1 joystick -1 1", "", {-1.0, 1.0}},
      {"1 touch 0 began 1e-50 5", "", {0.0, 1e-50, 5.0}},
      {"1 touch 999 moved 16384 0.5", "", {999.0, 16384.0, 0.5}},
      {"1 place 94.5 -126.7 270", "", {94.5, -126.7, 270.0}},
      {"1 view 20 3.5 -12 23 0.8 -5.5", "", {20.0, 3.5, -12.0, 23.0, 0.8, -5.5}},
      {"1 view 20 3.5 -12 23 0.8", "line 1: view needs 6 argument(s)", {}},
      {"1 place 6000 0 0",
       "line 1: '6000' is out of range: places (metres) run from -5000 to 5000",
       {}},
      {"1 place 0 0 400",
       "line 1: '400' is out of range: headings (degrees) run from -360 to 360",
       {}},
      {"1 joystick 3.5e38 0",
       "line 1: '3.5e38' is out of range: joystick axes run from -1 to 1",
       {}},
      {"1 drone-joystick 0 -1.5",
       "line 1: '-1.5' is out of range: joystick axes run from -1 to 1",
       {}},
      {"1 joystick nan 0", "line 1: 'nan' is not a number", {}},
      {"1 joystick inf 0", "line 1: 'inf' is out of range: joystick axes run from -1 to 1", {}},
      {"1 touch 99999999999 began 5 5",
       "line 1: touch needs a finger id a whole number from 0 to 999, not '99999999999'",
       {}},
      {"1 touch 0 began 1e300 5",
       "line 1: '1e300' is out of range: touch positions (pixels) run from 0 to 16384",
       {}},
      {"1e308 quit",
       "line 1: '1e308' is out of range: script times run from 0 to 1000000 seconds",
       {}},
      {"inf quit", "line 1: 'inf' is out of range: script times run from 0 to 1000000 seconds", {}},
      {"nan quit", "line 1: 'nan' is not a time in seconds", {}},
      {" 0x1p4 quit", "", {}},  // C's hex floats are numbers too (16 s)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Script s = ParseScript(c.line);
    EXPECT_EQ(s.error, c.error);
    // Tests the first character: a non-empty message marks a refused row, which has no action to
    // look at.
    if (*c.error) continue;
    ASSERT_EQ(s.actions.size(), 1u);
    // The numbers leave out the time and any word among the arguments: "touch 0 began 1e-50 5"
    // gives {0, 1e-50, 5}, and the quit at 0x1p4 gives an empty list. The comparison is exact, and
    // 1e-50 would become zero in a float, so the values have to be carried as doubles.
    EXPECT_EQ(s.actions[0].numbers, c.numbers);
  }
}

TEST(Options, NumbersOutsideTheirRangeAreRefusedNamingTheRange) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // Several rows sit where a conversion would break: 2147483648 is one more than a 32-bit int
  // holds, 1e19 is more than a signed 64-bit integer holds, and 1e-320 is above zero as a double
  // but zero as a float. That last one gets a different message from a plain 0.
  const Case cases[] = {
      {{"--seconds", "inf"}, "--seconds must be from 0 to 1000000, not 'inf'"},
      {{"--seconds", "1e19"}, "--seconds must be from 0 to 1000000, not '1e19'"},
      {{"--seconds", "2147483648"}, "--seconds must be from 0 to 1000000, not '2147483648'"},
      {{"--seconds", "-1"}, "--seconds must be from 0 to 1000000, not '-1'"},
      {{"--frame-dt", "1e-320"},
       "--frame-dt must be from 0.0001 to 1 second, not '1e-320' (a run would hardly move)"},
      {{"--frame-dt", "inf"}, "--frame-dt must be above 0 and at most 1 second"},
      {{"--seed", "nan"}, "--seed must be a whole number from 0 to 4294967295, not 'nan'"},
      {{"--seed", "1e30"}, "--seed must be a whole number from 0 to 4294967295, not '1e30'"},
      {{"--seed", "2.5"}, "--seed must be a whole number from 0 to 4294967295, not '2.5'"},
      {{"--width", "nan"}, "--width must be a whole number from 64 to 16384, not 'nan'"},
      {{"--height", "1e9"}, "--height must be a whole number from 64 to 16384, not '1e9'"},
      {{"--ad-fill", "1.5"}, "--ad-fill must be from 0 to 1, not '1.5'"},
      {{"--ad-delay", "inf"}, "--ad-delay must be from 0 to 3600, not 'inf'"},
      {{"--ad-length", "x"}, "--ad-length needs a number, not 'x'"},
      {{"--review-error", "later"}, "--review-error must be 'request' or 'launch', not 'later'"},
      {{"--controls", "wheel"}, "--controls must be 'joystick' or 'arrows', not 'wheel'"},
      {{"--locale", "xx-YY"},
       "--locale 'xx-YY' is not a known locale; give a language tag such as pt-BR, en-US or pt, "
       "or a locale name such as pt_BR.UTF-8"},
      {{"--locale", "en-ZZ"},
       "--locale 'en-ZZ' is not a known locale; give a language tag such as pt-BR, en-US or pt, "
       "or a locale name such as pt_BR.UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    EXPECT_EQ(ParseOptions(c.args).error, c.error);
  }
  // The edges of each range and every accepted form of a locale pass.
  const ParsedOptions edges = ParseOptions(
      {"--seconds", "1000000", "--frame-dt", "0.0001", "--seed", "4294967295", "--width", "64",
       "--height", "16384", "--ad-fill", "0", "--ad-delay", "3600", "--locale", "pt_BR.UTF-8"});
  EXPECT_EQ(edges.error, "");
  // The largest seed needs all 32 bits; passing through a float would round it up to 4294967296.
  EXPECT_EQ(edges.options.seed, 4294967295u);
  EXPECT_EQ(edges.options.height, 16384);
  for (const char* tag : {"pt-BR", "en-US", "pt", "en_US.UTF-8"})
    EXPECT_EQ(ParseOptions({"--locale", tag}).error, "") << tag;
}

TEST(Options, HelpNamesEverySceneTheGameHas) {
  // Has to come before Names() is read, since the loop checks only what is registered and passes
  // on an empty list.
  RegisterGameScenes();
  for (const std::string& scene : SceneManager::Get().Names())
    EXPECT_NE(Usage().find(scene), std::string::npos) << scene;
}

}  // namespace
}  // namespace rs
