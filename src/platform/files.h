#pragma once
// Writing a whole file the game makes (dumps, screenshots) so that a failure is never silent.

#include <string>
#include <string_view>

namespace rs {

// Writes the bytes to path. A regular file (or a new one) is written beside the target and
// renamed over it, so a failed write never leaves half a file; anything else (a pipe, a
// device such as /dev/stdout) is written in place. Returns the empty string on success, or
// "cannot write '<path>': <reason>".
std::string WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace rs
