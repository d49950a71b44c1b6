#pragma once
// Input scripts: one action per line, "T verb args", '#' starts a comment, T in seconds
// of real time since start.

#include <string>
#include <string_view>
#include <vector>

namespace rs {

struct ScriptAction {
  double time = 0.0;  // s
  std::string verb;
  std::vector<std::string> args;  // every word after the verb, as written
  std::vector<double> numbers;    // the numeric words, read and range-checked, in order
  int line = 0;
};

// The latest time a script line may name, in seconds (about eleven and a half days).
constexpr double kMaxScriptSeconds = 1e6;

struct Script {
  std::vector<ScriptAction> actions;  // sorted by time, file order kept for equal times
  std::string error;                  // "line N: ..." when the text is not a valid script
  double endTime() const { return actions.empty() ? 0.0 : actions.back().time; }
};

Script ParseScript(std::string_view text);
// Reads and parses a file; a missing file is an error.
Script LoadScript(const std::string& path);

// Carries out due actions at the start of each frame.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(Script script) : script_(std::move(script)) {}
  // Runs every action due at time now. False when one failed (see error()).
  bool RunDue(double now);
  bool quit() const { return quit_; }
  bool finished() const { return next_ >= script_.actions.size(); }
  const std::string& error() const { return error_; }
  const Script& script() const { return script_; }

 private:
  std::string Run(const ScriptAction& a);
  Script script_;
  size_t next_ = 0;
  bool quit_ = false;
  std::string error_;
};

}  // namespace rs
