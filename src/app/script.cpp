#include "app/script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "core/log.h"
#include "platform/automation.h"
#include "platform/dump.h"

namespace rs {

namespace {

bool ToNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

// What each verb takes after it: a count of words, and whether the last one runs to the
// end of the line (labels and typed text may hold spaces).
struct VerbShape {
  int words;
  bool restOfLine;
};
const std::map<std::string, VerbShape> kVerbs = {
    {"press", {1, false}},    {"release", {1, false}},    {"tap", {1, false}},
    {"tap-label", {1, true}}, {"joystick", {2, false}},   {"drone-joystick", {2, false}},
    {"key", {2, false}},      {"touch", {4, false}},      {"type", {2, true}},
    {"dump", {1, false}},     {"screenshot", {1, false}}, {"quit", {0, false}},
};

std::string Trim(std::string s) {
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  const auto b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

std::string CheckArgs(const ScriptAction& a) {
  double x;
  if (a.verb == "joystick" || a.verb == "drone-joystick") {
    for (const auto& v : a.args)
      if (!ToNumber(v, x)) return "'" + v + "' is not a number";
  } else if (a.verb == "key") {
    if (a.args[1] != "down" && a.args[1] != "up")
      return "key needs 'down' or 'up', not '" + a.args[1] + "'";
  } else if (a.verb == "touch") {
    if (!ToNumber(a.args[0], x) || x != std::floor(x) || x < 0)
      return "touch needs a finger id, not '" + a.args[0] + "'";
    if (a.args[1] != "began" && a.args[1] != "moved" && a.args[1] != "ended")
      return "touch needs began, moved or ended, not '" + a.args[1] + "'";
    for (int i = 2; i < 4; ++i)
      if (!ToNumber(a.args[i], x)) return "'" + a.args[i] + "' is not a number";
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
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    line = Trim(line);
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string timeText, verb;
    words >> timeText >> verb;
    auto fail = [&](const std::string& why) {
      script.error = "line " + std::to_string(lineNo) + ": " + why;
      script.actions.clear();
      return script;
    };
    ScriptAction a;
    a.line = lineNo;
    if (!ToNumber(timeText, a.time) || a.time < 0)
      return fail("'" + timeText + "' is not a time in seconds");
    auto shape = kVerbs.find(verb);
    if (verb.empty()) return fail("a verb is missing after the time");
    if (shape == kVerbs.end()) return fail("unknown verb '" + verb + "'");
    a.verb = verb;
    for (int i = 0; i < shape->second.words; ++i) {
      const bool last = i == shape->second.words - 1;
      std::string w;
      if (last && shape->second.restOfLine) {
        std::getline(words, w);
        w = Trim(w);
      } else {
        words >> w;
      }
      if (w.empty())
        return fail(verb + " needs " + std::to_string(shape->second.words) + " argument(s)");
      a.args.push_back(w);
    }
    std::string extra;
    if (words >> extra) return fail("unexpected '" + extra + "' after " + verb);
    if (std::string why = CheckArgs(a); !why.empty()) return fail(why);
    script.actions.push_back(std::move(a));
  }
  std::stable_sort(script.actions.begin(), script.actions.end(),
                   [](const ScriptAction& x, const ScriptAction& y) { return x.time < y.time; });
  return script;
}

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
  auto missing = [&](const char* what) {
    return a.verb + " needs " + what + ", which this build does not have yet";
  };
  const auto& v = a.args;
  if (a.verb == "quit") {
    quit_ = true;
    return {};
  }
  if (a.verb == "dump")
    return StateDump::Get().Write(v[0]) ? std::string() : "cannot write '" + v[0] + "'";
  if (a.verb == "press" || a.verb == "release")
    return h.press ? h.press(v[0], a.verb == "press") : missing("the interface");
  if (a.verb == "tap") return h.tap ? h.tap(v[0]) : missing("the interface");
  if (a.verb == "tap-label") return h.tapLabel ? h.tapLabel(v[0]) : missing("the interface");
  if (a.verb == "joystick")
    return h.joystick ? h.joystick(std::stof(v[0]), std::stof(v[1]))
                      : missing("the touch controls");
  if (a.verb == "drone-joystick")
    return h.droneJoystick ? h.droneJoystick(std::stof(v[0]), std::stof(v[1]))
                           : missing("the drone camera");
  if (a.verb == "key") return h.key ? h.key(v[0], v[1] == "down") : missing("keyboard input");
  if (a.verb == "touch")
    return h.touch ? h.touch(std::stoi(v[0]), v[1], std::stof(v[2]), std::stof(v[3]))
                   : missing("touch input");
  if (a.verb == "type") return h.type ? h.type(v[0], v[1]) : missing("the interface");
  if (a.verb == "screenshot")
    return h.screenshot ? h.screenshot(v[0]) : missing("a rendered frame");
  return "unknown verb '" + a.verb + "'";
}

bool ScriptPlayer::RunDue(double now) {
  while (next_ < script_.actions.size() && script_.actions[next_].time <= now + 1e-9) {
    const ScriptAction& a = script_.actions[next_++];
    std::string line = a.verb;
    for (const auto& arg : a.args) line += " " + arg;
    std::printf("[script %7.3f] %s\n", a.time, line.c_str());
    if (std::string why = Run(a); !why.empty()) {
      error_ = "line " + std::to_string(a.line) + ": " + why;
      return false;
    }
    if (quit_) return true;
  }
  return true;
}

}  // namespace rs
