#pragma once
// The game log: every line is printed to stderr and kept (up to a bound) for the dump.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

const char* LogLevelName(LogLevel level);

class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // Lines kept since start (or the last Clear), oldest first.
  static const std::vector<LogLine>& Lines();
  static void Clear();
  // Printing to stderr can be turned off (tests that expect errors keep their output quiet).
  static void SetEcho(bool echo);
  // Beyond this many lines, or this many bytes of text, the oldest tenth is dropped, so a
  // run of any length keeps a bounded log. A kept line longer than kMaxLineBytes is cut
  // there (stderr still gets it whole).
  static constexpr std::size_t kMaxKept = 20000;
  static constexpr std::size_t kMaxKeptBytes = 2u << 20;
  static constexpr std::size_t kMaxLineBytes = 4096;
};

}  // namespace rs
