/*
 * Echoes each written line to stderr if enabled, then appends a possibly shortened copy to one
 * process-wide list. A running byte total sits beside that list and has to change with it, in
 * Write and Clear alike.
 */
#include "core/log.h"

#include <cstdio>

namespace rs {

namespace {
struct LogState {
  std::vector<LogLine> lines;
  std::size_t bytes = 0;  // text held by lines
  bool echo = true;
};
// Built on first use, so code running during static initialization can log too.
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
  const std::string_view kept = text.substr(0, kMaxLineBytes);
  if (s.lines.size() >= kMaxKept || s.bytes + kept.size() > kMaxKeptBytes) {
    // The + 1 drops at least one line even from a short list; at 20000 lines, 2001 go. Their sizes
    // leave the total before the erase destroys them.
    const auto drop = s.lines.begin() + std::ptrdiff_t(s.lines.size() / 10 + 1);
    for (auto it = s.lines.begin(); it != drop; ++it) s.bytes -= it->text.size();
    s.lines.erase(s.lines.begin(), drop);
  }
  s.lines.push_back({level, std::string(kept)});
  s.bytes += kept.size();
}

const std::vector<LogLine>& Log::Lines() {
  return State().lines;
}
void Log::Clear() {
  State().lines.clear();
  State().bytes = 0;
}
void Log::SetEcho(bool echo) {
  State().echo = echo;
}

}  // namespace rs
