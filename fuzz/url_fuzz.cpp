// Any address handed to the browser: what the check accepts is an http or https address of
// printable characters with a host and no name before it, so nothing else reaches xdg-open.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "platform/system.h"

using rs::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view url(reinterpret_cast<const char*>(data), size);
  const rs::UrlCheck check = rs::CheckUrl(url);
  Check(rs::UrlCheckReason(check) != nullptr);
  if (check != rs::UrlCheck::Ok) return 0;
  Check(url.size() <= rs::kMaxUrlLength);
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    Check(u > 0x20 && u < 0x7f && c != '\\');
  }
  const size_t scheme = url.find("://");
  Check(scheme == 4 || scheme == 5);
  const std::string_view name = url.substr(0, scheme);
  Check(name.size() == 4 || std::tolower(static_cast<unsigned char>(name[4])) == 's');
  const std::string_view rest = url.substr(scheme + 3);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  Check(!authority.empty() && authority.find('@') == std::string_view::npos);
  return 0;
}
