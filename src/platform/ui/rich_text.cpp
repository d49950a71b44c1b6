/*
 * Turns UTF-8 text into code points and back, and reads colour tags out of it. ParseRichText
 * decodes the whole string first, then walks the code points with a stack of open colours and lets
 * ParseHexColor decide whether a tag's value is valid. StripRichText runs the same parse and
 * encodes what is left, so the two agree on what counts as a tag.
 */
#include "platform/ui/rich_text.h"

namespace rs {

std::vector<char32_t> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80           ? 0
                : (b >> 5) == 0x6  ? 1
                : (b >> 4) == 0xE  ? 2
                : (b >> 3) == 0x1E ? 3
                                   : -1;
    // The lead byte gives its low bits and each continuation byte adds six: C3 A9 gives 3, then 3
    // * 64 + 41 = 233, which is U+00E9.
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    // Checked before the loop so that a sequence cut off by the end of the string is not read past
    // it.
    bool ok = extra >= 0 && i + size_t(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((c >> 6) != 0x2) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    if (ok && ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) ||
               (extra == 3 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
      ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

std::string EncodeUtf8(const std::vector<char32_t>& cps) {
  std::string s;
  for (char32_t c : cps) {
    if (c < 0x80) {
      s += char(c);
    } else if (c < 0x800) {
      s += char(0xC0 | (c >> 6));
      s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += char(0xE0 | (c >> 12));
      s += char(0x80 | ((c >> 6) & 0x3F));
      s += char(0x80 | (c & 0x3F));
    } else {
      s += char(0xF0 | (c >> 18));
      s += char(0x80 | ((c >> 12) & 0x3F));
      s += char(0x80 | ((c >> 6) & 0x3F));
      s += char(0x80 | (c & 0x3F));
    }
  }
  return s;
}

std::optional<Vec4> ParseHexColor(std::string_view t) {
  if ((t.size() != 7 && t.size() != 9) || t[0] != '#') return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  float v[4] = {1, 1, 1, 1};
  // Six digits fill three channels and leave alpha at 1: #FF8000 gives 1, 128/255 and 0.
  for (size_t k = 0; k * 2 + 1 < t.size(); ++k) {
    const int hi = nibble(t[1 + 2 * k]), lo = nibble(t[2 + 2 * k]);
    if (hi < 0 || lo < 0) return std::nullopt;
    v[k] = float(hi * 16 + lo) / 255.0f;
  }
  return Vec4(v[0], v[1], v[2], v[3]);
}

std::vector<RichChar> ParseRichText(std::string_view text) {
  const std::vector<char32_t> cps = DecodeUtf8(text);
  std::vector<RichChar> out;
  std::vector<Vec4> stack;
  auto matches = [&](size_t at, std::string_view word) {
    if (at + word.size() > cps.size()) return false;
    for (size_t k = 0; k < word.size(); ++k)
      if (cps[at + k] != char32_t(static_cast<unsigned char>(word[k]))) return false;
    return true;
  };
  size_t i = 0;
  while (i < cps.size()) {
    if (cps[i] == '<') {
      if (matches(i, "</color>") && !stack.empty()) {
        stack.pop_back();
        i += 8;
        continue;
      }
      if (matches(i, "<color=")) {
        // A '<' ends the search so that a broken tag cannot swallow the start of the next one. The
        // limit of 20 is enough: the '>' of the longest valid tag is 16 places after its '<'.
        size_t end = i + 7;
        while (end < cps.size() && cps[end] != '>' && cps[end] != '<' && end - i < 20) ++end;
        if (end < cps.size() && cps[end] == '>') {
          std::string value;
          // '?' is no hex digit, so a non-ASCII character makes the colour invalid.
          for (size_t k = i + 7; k < end; ++k) value += cps[k] < 0x80 ? char(cps[k]) : '?';
          if (auto c = ParseHexColor(value)) {
            stack.push_back(*c);
            i = end + 1;
            continue;
          }
        }
      }
    }
    // A tag that failed above also lands here: its '<' becomes text and parsing goes on with the
    // next character.
    RichChar rc{cps[i], std::nullopt};
    if (!stack.empty()) rc.color = stack.back();
    out.push_back(rc);
    ++i;
  }
  return out;
}

std::string StripRichText(std::string_view text) {
  std::vector<char32_t> cps;
  for (const RichChar& c : ParseRichText(text)) cps.push_back(c.code);
  return EncodeUtf8(cps);
}

}  // namespace rs
