/*
 * Turns the command-line words into an Options value or one error message, and holds the usage
 * text. ParseOptions walks the words once, and an option that takes a value also consumes the word
 * after it. Numbers go through a range check before they are narrowed to their field's type. Names
 * not handled directly are looked up in a table of subsystem options, whose values stay as text in
 * the extra map for the start-up code to read. The first mistake ends the parse, so the error must
 * be checked before the options are used.
 */
#include "app/options.h"

#include <cmath>
#include <cstdlib>

#include "app/checked_number.h"
#include "app/script.h"
#include "core/money.h"

namespace rs {

namespace {

// The ranges of the numeric options; anything outside is refused, naming the range.
constexpr NumberRange kRunSeconds{0.0, kMaxScriptSeconds};
constexpr NumberRange kFrameDt{0.0001, 1.0};  // below this a run would hardly move
// The third member asks for whole numbers. The top is 2^32 - 1, so the cast to uint64_t in
// ParseOptions cannot overflow.
constexpr NumberRange kSeed{0.0, 4294967295.0, true};
constexpr NumberRange kWindowSide{64.0, 16384.0, true};
constexpr NumberRange kAdFill{0.0, 1.0};
constexpr NumberRange kAdSeconds{0.0, 3600.0};
constexpr NumberRange kFrameCap{0.0, 1000.0, true};

// The subsystems' own options, taken as text after the same range check.
struct ExtraOption {
  const char* name;
  bool numeric;
  NumberRange range;
};
// A new row is enough for ParseOptions to accept another option. One limited to a few words also
// needs its own check at the end of the table branch there. The range of a text row is never read.
constexpr ExtraOption kExtraOptions[] = {
    {"ad-fill", true, kAdFill}, {"ad-delay", true, kAdSeconds}, {"ad-length", true, kAdSeconds},
    {"font", false, {}},        {"pictures-dir", false, {}},    {"review-error", false, {}},
    {"controls", false, {}},    {"quality", false, {}},         {"frame-cap", true, kFrameCap},
};

// Returns null for a word without leading dashes or with no row in the table. The whole rest of
// the word must match: "--font" finds its row, while "--fonts" and "--font=x" do not.
const ExtraOption* FindExtra(const std::string& arg) {
  if (arg.rfind("--", 0) != 0) return nullptr;
  for (const ExtraOption& e : kExtraOptions)
    if (arg.compare(2, std::string::npos, e.name) == 0) return &e;
  return nullptr;
}

}  // namespace

// The limits and defaults are written out by hand here, so a change to a NumberRange above or to a
// default in Options has to be repeated in this text.
std::string Usage() {
  return "usage: rodasolta [options]\n"
         "  --headless            run without a window, render or sound\n"
         "  --scene NAME          MainMenu (default), Game, or Sandbox (every interface control)\n"
         "  --script FILE         drive the game from a script\n"
         "  --demo                run the built-in demo ride (in the Game scene)\n"
         "  --seconds S           how long to run (0 to 1000000)\n"
         "  --frame-dt S          frame time of a headless run (0.0001 to 1, default 1/60)\n"
         "  --seed N              random seed (0 to 4294967295, default 1)\n"
         "  --dump FILE           write the game state as JSON at the end\n"
         "  --screenshot FILE     save the last frame as PNG (window only)\n"
         "  --stats               print frame cost and peak memory at the end\n"
         "  --data-dir DIR        where the saved game lives\n"
         "  --locale TAG          number format: a language tag (pt-BR, en-US, pt) or a locale\n"
         "                        name (pt_BR.UTF-8); default: the device's\n"
         "  --width W --height H  window size (64 to 16384, default 1280x720)\n"
         "  --fullscreen          start full screen\n"
         "  --ad-fill F --ad-delay S --ad-length S   local ad network settings (fill 0 to 1,\n"
         "                        delay and length 0 to 3600 s)\n"
         "  --font FILE           TrueType font for the interface\n"
         "  --pictures-dir DIR    where the gallery's albums go (default $XDG_PICTURES_DIR,\n"
         "                        else ~/Pictures)\n"
         "  --review-error STEP   the review prompt fails at 'request' or at 'launch'\n"
         "  --controls LAYOUT     joystick or arrows, stored as the player's choice before the\n"
         "                        scene starts\n"
         "  --quality LEVEL       lowest, default or best: every graphics setting stored as the\n"
         "                        player's choice before the scene starts\n"
         "  --frame-cap FPS       frames per second at most for this run (0 unlimited)\n";
}

// On failure, options keeps whatever was read before the bad word. A repeated option overwrites
// its earlier value, so "--seed 1 --seed 2" gives 2. Help does not stop the loop, and main looks
// at it before the error.
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  Options& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return false;
      }
      // Moves the loop's own index, so the value is not parsed as an option next time round. The
      // word is taken as it stands, even with a leading dash, which lets a negative number reach
      // the range check. The reference a was bound before this and still names the option.
      out = args[++i];
      return true;
    };
    // Reads the option's value as a number in its range; false (with the error set) if not.
    auto number = [&](NumberRange range, double& out) -> bool {
      std::string text;
      if (!value(text)) return false;
      switch (ReadNumber(text, range, out)) {
        case NumberCheck::Ok:
          return true;
        case NumberCheck::NotANumber:
          // A fractional range gets a message about the word itself: "--seconds abc" needs a
          // number. A whole-number range drops to the shared message below, so "--width abc" is
          // told the range instead.
          if (!range.whole) {
            r.error = a + " needs a number, not '" + text + "'";
            return false;
          }
          break;
        case NumberCheck::OutOfRange:
          break;
      }
      r.error = a + " must be " + DescribeRange(range) + ", not '" + text + "'";
      return false;
    };
    double d = 0;
    if (a == "--help" || a == "-h") {
      r.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--frame-dt") {
      // The open-ended range leaves the limits to the two tests below, which word their refusals
      // differently.
      if (!number({-HUGE_VAL, HUGE_VAL}, d)) return r;
      // For example, 0 and 2 are refused here, while 0.00005 passes and is refused by the next
      // test for being under 0.0001. Writing the test as a negation also refuses a NaN, which
      // fails every comparison.
      if (!(d > 0.0 && d <= kFrameDt.hi)) {
        r.error = "--frame-dt must be above 0 and at most 1 second";
        return r;
      }
      if (d < kFrameDt.lo) {
        r.error = "--frame-dt must be " + DescribeRange(kFrameDt) + " second, not '" + args[i] +
                  "' (a run would hardly move)";
        return r;
      }
      o.frameDt = float(d);
    } else if (a == "--seconds") {
      if (!number(kRunSeconds, d)) return r;
      o.seconds = d;
    } else if (a == "--seed") {
      if (!number(kSeed, d)) return r;
      o.seed = uint64_t(d);
    } else if (a == "--width" || a == "--height") {
      if (!number(kWindowSide, d)) return r;
      (a == "--width" ? o.width : o.height) = int(d);
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return r;
    } else if (a == "--scene") {
      if (!value(o.scene)) return r;
      // Lets Session::Start tell an explicit "--scene MainMenu" from the default of the same name,
      // which a demo run replaces with Game.
      o.sceneSet = true;
    } else if (a == "--script") {
      if (!value(o.script)) return r;
    } else if (a == "--dump") {
      if (!value(o.dump)) return r;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return r;
    } else if (a == "--locale") {
      if (!value(o.locale)) return r;
      if (!IsKnownLocale(o.locale)) {
        r.error = "--locale '" + o.locale +
                  "' is not a known locale; give a language tag such as pt-BR, en-US or pt, "
                  "or a locale name such as pt_BR.UTF-8";
        return r;
      }
    } else if (const ExtraOption* e = FindExtra(a)) {
      if (e->numeric) {
        if (!number(e->range, d)) return r;
        // After number() the index stands on the value, so this stores the checked text and not d;
        // InstallRendering, for one, converts frame-cap again itself.
        o.extra[e->name] = args[i];
      } else if (!value(o.extra[e->name])) {
        return r;
      }
      // The options that name one of a few choices.
      const std::string& v = o.extra[e->name];
      // The value is already in the map when these choice checks run, which does no harm because
      // each refusal sets the error and returns.
      if (a == "--review-error" && v != "request" && v != "launch") {
        r.error = "--review-error must be 'request' or 'launch', not '" + v + "'";
        return r;
      }
      if (a == "--quality" && v != "lowest" && v != "default" && v != "best") {
        r.error = "--quality must be 'lowest', 'default' or 'best', not '" + v + "'";
        return r;
      }
      if (a == "--controls" && v != "joystick" && v != "arrows") {
        r.error = "--controls must be 'joystick' or 'arrows', not '" + v + "'";
        return r;
      }
    } else {
      r.error = "unknown option '" + a + "'";
      return r;
    }
  }
  return r;
}

}  // namespace rs
