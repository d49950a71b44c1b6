/*
 * Reads a timed input script into actions and plays them back against a clock. Parsing takes one
 * line at a time: it strips the comment, reads the time and verb, collects the words the verb's
 * table entry asks for and checks each of them. A bad line discards the whole script, so playback
 * starts only from fully checked actions. ScriptPlayer then walks the time-sorted list with an
 * index that only moves forward, handing each due action to the matching Automation handler.
 * Throughout, an empty string means success and other text is the reason for failure.
 */
#include "app/script.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "app/checked_number.h"
#include "core/log.h"
#include "platform/automation.h"
#include "platform/dump.h"

namespace rs {

namespace {

// What a word after the verb must be.
enum class Arg {
  Name,      // one word: a UI object, a key, a file
  Text,      // the rest of the line (labels and typed text may hold spaces)
  Axis,      // a joystick axis
  Finger,    // a touch's finger id
  Phase,     // began, moved or ended
  Pixel,     // a screen position
  KeyState,  // down or up
  Metres,    // a town coordinate
  Degrees,   // a heading
};

// Each list fixes both the number and the order of a verb's words, and ScriptPlayer::Run indexes
// args and numbers by that order without checking sizes. Changing an entry therefore means
// changing its branch in Run too.
const std::map<std::string, std::vector<Arg>> kVerbs = {
    {"press", {Arg::Name}},
    {"release", {Arg::Name}},
    {"tap", {Arg::Name}},
    {"tap-label", {Arg::Text}},
    {"joystick", {Arg::Axis, Arg::Axis}},
    {"drone-joystick", {Arg::Axis, Arg::Axis}},
    {"pad-stick", {Arg::Axis, Arg::Axis}},
    {"key", {Arg::Name, Arg::KeyState}},
    {"touch", {Arg::Finger, Arg::Phase, Arg::Pixel, Arg::Pixel}},
    {"type", {Arg::Name, Arg::Text}},
    {"dump", {Arg::Name}},
    {"screenshot", {Arg::Name}},
    {"place", {Arg::Metres, Arg::Metres, Arg::Degrees}},
    {"view", {Arg::Metres, Arg::Metres, Arg::Metres, Arg::Metres, Arg::Metres, Arg::Metres}},
    {"quit", {}},
};

constexpr NumberRange kScriptTimes{0.0, kMaxScriptSeconds};
constexpr NumberRange kAxis{-1.0, 1.0};
constexpr NumberRange kFinger{0.0, 999.0, true};  // the ids above are the script's own fingers
constexpr NumberRange kPixel{0.0, 16384.0};       // the largest window the game opens
constexpr NumberRange kMetres{-5000.0, 5000.0};   // well beyond the town's edges
constexpr NumberRange kDegrees{-360.0, 360.0};

// Carriage returns count as blanks, so a script with Windows line endings parses the same. A
// string of blanks alone gives an empty one.
std::string Trim(std::string s) {
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  const auto b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Checks one word and, for a number, appends it to the action's numbers.
std::string CheckArg(Arg kind, const std::string& verb, const std::string& w, ScriptAction& a) {
  auto number = [&](NumberRange range, const char* what) -> std::string {
    double x = 0.0;
    switch (ReadNumber(w, range, x)) {
      case NumberCheck::Ok:
        a.numbers.push_back(x);
        return {};
      case NumberCheck::NotANumber:
        return "'" + w + "' is not a number";
      case NumberCheck::OutOfRange:
        break;
    }
    return "'" + w + "' is out of range: " + what + " run " + DescribeRange(range);
  };
  switch (kind) {
    case Arg::Name:
    case Arg::Text:
      // Any word will do here; whether the object, key or file exists is left to the handler when
      // the action runs.
      return {};
    case Arg::Axis:
      return number(kAxis, "joystick axes");
    case Arg::Pixel:
      return number(kPixel, "touch positions (pixels)");
    case Arg::Metres:
      return number(kMetres, "places (metres)");
    case Arg::Degrees:
      return number(kDegrees, "headings (degrees)");
    case Arg::Finger: {
      double id = 0.0;
      const NumberCheck c = ReadNumber(w, kFinger, id);
      if (c == NumberCheck::Ok) {
        a.numbers.push_back(id);
        return {};
      }
      // Only a number that is too large is shown the allowed range; a negative id or a word that
      // is no number gets the shorter message. The caller has already refused empty words, so
      // front() has a character to read.
      const bool wholeAndPositive = c == NumberCheck::OutOfRange && w.front() != '-';
      return "touch needs a finger id" +
             (wholeAndPositive ? " " + DescribeRange(kFinger) : std::string()) + ", not '" + w +
             "'";
    }
    case Arg::Phase:
      if (w == "began" || w == "moved" || w == "ended") return {};
      return verb + " needs began, moved or ended, not '" + w + "'";
    case Arg::KeyState:
      if (w == "down" || w == "up") return {};
      return verb + " needs 'down' or 'up', not '" + w + "'";
  }
  return {};
}

}  // namespace

Script ParseScript(std::string_view text) {
  Script script;
  std::istringstream in{std::string(text)};
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = raw;
    // The cut comes before any word is read, so a '#' cannot be part of a label or typed text.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    line = Trim(line);
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string timeText, verb;
    words >> timeText >> verb;
    auto fail = [&](const std::string& why) {
      script.error = "line " + std::to_string(lineNo) + ": " + why;
      // Dropping the actions already read keeps a script with an error from being partly played.
      script.actions.clear();
      return script;
    };
    ScriptAction a;
    a.line = lineNo;
    double time = 0.0;
    switch (ReadNumber(timeText, kScriptTimes, time)) {
      case NumberCheck::Ok:
        a.time = time;
        break;
      case NumberCheck::OutOfRange:
        // The line was trimmed and is not empty, so timeText has a first character. A negative
        // time falls through and is reported as no time at all, without the range.
        if (timeText.front() != '-')
          return fail("'" + timeText + "' is out of range: script times run " +
                      DescribeRange(kScriptTimes) + " seconds");
        [[fallthrough]];
      case NumberCheck::NotANumber:
        return fail("'" + timeText + "' is not a time in seconds");
    }
    auto shape = kVerbs.find(verb);
    if (verb.empty()) return fail("a verb is missing after the time");
    if (shape == kVerbs.end()) return fail("unknown verb '" + verb + "'");
    a.verb = verb;
    const std::vector<Arg>& kinds = shape->second;
    for (size_t i = 0; i < kinds.size(); ++i) {
      std::string w;
      // Takes the rest of the line instead of one word, with the separating blank trimmed off. In
      // "2 type Name hello world" the arguments become "Name" and "hello world".
      if (kinds[i] == Arg::Text && i + 1 == kinds.size()) {
        std::getline(words, w);
        w = Trim(w);
      } else {
        words >> w;
      }
      if (w.empty()) return fail(verb + " needs " + std::to_string(kinds.size()) + " argument(s)");
      a.args.push_back(w);
    }
    std::string extra;
    if (words >> extra) return fail("unexpected '" + extra + "' after " + verb);
    // Values are checked only once the word count is known to be right, so a missing or surplus
    // word is reported before a bad number. The numbers skip the other words: "touch 1 began 10
    // 20" leaves four args but the numbers 1, 10 and 20.
    for (size_t i = 0; i < kinds.size(); ++i) {
      if (std::string why = CheckArg(kinds[i], verb, a.args[i], a); !why.empty()) return fail(why);
    }
    script.actions.push_back(std::move(a));
  }
  // Lines may stand in any time order in the file. The sort must be stable, since a press and a
  // release given the same time have to run as written.
  std::stable_sort(script.actions.begin(), script.actions.end(),
                   [](const ScriptAction& x, const ScriptAction& y) { return x.time < y.time; });
  return script;
}

// An existing but empty file is not an error: it gives a script with no actions and an end time of
// 0.
Script LoadScript(const std::string& path) {
  std::ifstream file(path);
  if (!file) {
    Script s;
    s.error = "cannot read the script '" + path + "'";
    return s;
  }
  std::stringstream buffer;
  buffer << file.rdbuf();
  return ParseScript(buffer.str());
}

std::string ScriptPlayer::Run(const ScriptAction& a) {
  ScriptHandlers& h = Automation();
  // A handler that no subsystem has installed turns the action into an error that ends the run,
  // instead of being skipped silently.
  auto missing = [&](const char* what) {
    return a.verb + " needs " + what + ", which this build does not have yet";
  };
  const auto& v = a.args;
  if (a.verb == "quit") {
    quit_ = true;
    return {};
  }
  if (a.verb == "dump") return StateDump::Get().Write(v[0]);
  if (a.verb == "press" || a.verb == "release")
    return h.press ? h.press(v[0], a.verb == "press") : missing("the interface");
  if (a.verb == "tap") return h.tap ? h.tap(v[0]) : missing("the interface");
  if (a.verb == "tap-label") return h.tapLabel ? h.tapLabel(v[0]) : missing("the interface");
  // The numbers were read and range-checked when the script was parsed.
  const auto& n = a.numbers;
  if (a.verb == "joystick")
    return h.joystick ? h.joystick(float(n[0]), float(n[1])) : missing("the touch controls");
  if (a.verb == "drone-joystick")
    return h.droneJoystick ? h.droneJoystick(float(n[0]), float(n[1]))
                           : missing("the drone camera");
  if (a.verb == "key") return h.key ? h.key(v[0], v[1] == "down") : missing("keyboard input");
  if (a.verb == "pad-stick")
    return h.padStick ? h.padStick(float(n[0]), float(n[1])) : missing("game pad input");
  if (a.verb == "touch")
    return h.touch ? h.touch(int(n[0]), v[1], float(n[1]), float(n[2])) : missing("touch input");
  if (a.verb == "type") return h.type ? h.type(v[0], v[1]) : missing("the interface");
  if (a.verb == "screenshot")
    return h.screenshot ? h.screenshot(v[0]) : missing("a rendered frame");
  if (a.verb == "view")
    return h.view ? h.view(float(n[0]), float(n[1]), float(n[2]), float(n[3]), float(n[4]),
                           float(n[5]))
                  : missing("a camera");
  if (a.verb == "place")
    return h.place ? h.place(float(n[0]), float(n[1]), float(n[2])) : missing("a player");
  // ParseScript refuses verbs outside the table, so this is reached only by an action built
  // another way or by a table entry that has no branch here.
  return "unknown verb '" + a.verb + "'";
}

// Catches up on everything due, so one long frame may run several actions. The small tolerance
// keeps an action from slipping a frame when the summed clock lands a rounding error short of its
// time.
bool ScriptPlayer::RunDue(double now) {
  while (next_ < script_.actions.size() && script_.actions[next_].time <= now + 1e-9) {
    // The index moves on before the action runs, so a failed action is not tried again.
    const ScriptAction& a = script_.actions[next_++];
    std::printf("[script %7.3f] %s", a.time, a.verb.c_str());
    for (const auto& arg : a.args) std::printf(" %s", arg.c_str());
    std::printf("\n");
    if (std::string why = Run(a); !why.empty()) {
      error_ = "line " + std::to_string(a.line) + ": " + why;
      return false;
    }
    // Actions after quit are left unrun even when they share its time. The result is still true,
    // and the caller has to ask quit() as well.
    if (quit_) return true;
  }
  return true;
}

}  // namespace rs
