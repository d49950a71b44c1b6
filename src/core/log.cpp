#include "core/log.h"

#include <cstdio>

namespace rs {

namespace {
struct LogState {
  std::vector<LogLine> lines;
  bool echo = true;
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  if (s.echo)
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), int(text.size()), text.data());
  if (s.lines.size() >= kMaxKept) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxKept / 10);
  s.lines.push_back({level, std::string(text)});
}

const std::vector<LogLine>& Log::Lines() {
  return State().lines;
}
void Log::Clear() {
  State().lines.clear();
}
void Log::SetEcho(bool echo) {
  State().echo = echo;
}

}  // namespace rs
