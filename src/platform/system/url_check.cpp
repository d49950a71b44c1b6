/*
 * Decides whether an address may be opened and gives the reason in words. CheckUrl goes from
 * cheap, general tests to the host: length, scheme, characters, then the authority, the part
 * before the first '/', '?' or '#'. The first failed test names the result, so the order decides
 * which reason is reported when several apply.
 */
#include "platform/system.h"

#include <cctype>

namespace rs {

namespace {

// Only s is lowered, so the prefix must be given in lower case. The cast matters because tolower
// is undefined for negative char values.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Printable ASCII that an address may carry as it is; everything else must be
// percent-encoded. The backslash is out because browsers read it as a slash, which moves
// where the host ends.
bool AllowedInUrl(unsigned char c) {
  if (c <= 0x20 || c >= 0x7f) return false;
  switch (c) {
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
      return false;
    default:
      return true;
  }
}

bool HostNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

// A host name ("example.com", "localhost") or a bracketed IPv6 literal, and an optional port.
bool ValidAuthority(std::string_view a) {
  std::string_view host = a, port;
  if (!a.empty() && a.front() == '[') {
    const size_t close = a.find(']');
    // The shortest literal let through is "[::]", with the bracket at index 3. Only the characters
    // inside are checked, not how they are grouped.
    if (close == std::string_view::npos || close < 3) return false;
    for (char c : a.substr(1, close - 1))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    host = a.substr(0, close + 1);
    std::string_view rest = a.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      port = rest.substr(1);
      if (port.empty()) return false;
    }
  } else {
    // Splits at the first colon, so a second one lands in the port and fails the digit test.
    // "host:" is refused for its empty port and ":80" for its empty host.
    if (const size_t colon = a.find(':'); colon != std::string_view::npos) {
      host = a.substr(0, colon);
      port = a.substr(colon + 1);
      if (port.empty()) return false;
    }
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    for (char c : host)
      if (!HostNameChar(c)) return false;
  }
  // Five digits keep value at 99999 or less, so it cannot overflow; "65536" passes here and fails
  // the last test. No port leaves value at 0, which is accepted.
  if (port.size() > 5) return false;
  long value = 0;
  for (char c : port) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  return value <= 65535;
}

}  // namespace

UrlCheck CheckUrl(std::string_view url) {
  if (url.size() > kMaxUrlLength) return UrlCheck::TooLong;
  size_t schemeEnd = 0;
  if (StartsWithNoCase(url, "https://"))
    schemeEnd = 8;
  else if (StartsWithNoCase(url, "http://"))
    schemeEnd = 7;
  else
    return UrlCheck::NotHttp;
  for (char c : url)
    if (!AllowedInUrl(static_cast<unsigned char>(c))) return UrlCheck::BadCharacter;
  const std::string_view rest = url.substr(schemeEnd);
  // With none of these characters, find_first_of gives npos and the whole rest is the authority.
  // For "host/a@b" it is "host", so an '@' in the path does no harm.
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) return UrlCheck::HasUserInfo;
  if (!ValidAuthority(authority)) return UrlCheck::NoHost;
  return UrlCheck::Ok;
}

const char* UrlCheckReason(UrlCheck check) {
  switch (check) {
    case UrlCheck::Ok:
      return "accepted";
    case UrlCheck::NotHttp:
      return "only http:// and https:// addresses are opened";
    case UrlCheck::NoHost:
      return "the address names no valid host";
    case UrlCheck::BadCharacter:
      return "the address holds a space, a control character or a character that must be "
             "percent-encoded";
    case UrlCheck::HasUserInfo:
      return "the address puts a name before its host ('name@host')";
    case UrlCheck::TooLong:
      return "the address is longer than 2048 bytes";
  }
  return "unknown";
}

}  // namespace rs
