/*
 * Turns whole amounts into text through one ICU formatter shared by the process. Setting a locale
 * rebuilds that formatter at once, while formatting builds it on first use, from en-US if nothing
 * was set. The shared state has no lock, so callers must not set and format concurrently.
 */
#include "core/money.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <memory>

namespace rs {

namespace {

struct MoneyFormat {
  std::string tag = "en-US";
  std::unique_ptr<icu::number::LocalizedNumberFormatter> formatter;
};

MoneyFormat& State() {
  static MoneyFormat state;
  return state;
}

// "pt_BR.UTF-8@euro" -> "pt-BR"; "C" and "POSIX" mean no preference.
std::string NormaliseTag(std::string_view raw) {
  std::string s(raw.substr(0, raw.find_first_of(".@")));
  for (char& c : s)
    if (c == '_') c = '-';
  if (s.empty() || s == "C" || s == "POSIX") return {};
  return s;
}

void Build(MoneyFormat& m) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(m.tag, status);
  // An unusable tag is overwritten as well as replaced, so MoneyLocaleTag reports the locale
  // really in use.
  if (U_FAILURE(status) || locale.isBogus()) {
    m.tag = "en-US";
    locale = icu::Locale("en", "US");
  }
  m.formatter = std::make_unique<icu::number::LocalizedNumberFormatter>(
      icu::number::NumberFormatter::withLocale(locale)
          .precision(icu::number::Precision::fixedFraction(2))
          .grouping(UNUM_GROUPING_ON_ALIGNED));
}

}  // namespace

void SetMoneyLocale(std::string_view tag) {
  MoneyFormat& m = State();
  std::string t = NormaliseTag(tag);
  m.tag = t.empty() ? "en-US" : t;
  Build(m);
}

bool IsKnownLocale(std::string_view tag) {
  const std::string t = NormaliseTag(tag);
  if (t.empty()) return false;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icu::Locale::forLanguageTag(t, status);
  if (U_FAILURE(status) || locale.isBogus() || *locale.getLanguage() == '\0') return false;
  // The three-letter codes are empty for codes ICU does not know.
  if (*locale.getISO3Language() == '\0') return false;
  // A bare language such as pt passes; a region that is present must have a three-letter code.
  return *locale.getCountry() == '\0' || *locale.getISO3Country() != '\0';
}

std::string DeviceLocaleTag() {
  // A variable set to C or POSIX normalises to empty and the search goes on: LC_ALL=C with
  // LANG=pt_BR.UTF-8 gives pt-BR.
  for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      std::string t = NormaliseTag(v);
      if (!t.empty()) return t;
    }
  }
  return "en-US";
}

std::string MoneyLocaleTag() {
  return State().tag;
}

std::string FormatMoney(int64_t reais) {
  MoneyFormat& m = State();
  if (!m.formatter) Build(m);
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString text = m.formatter->formatInt(reais, status).toString(status);
  std::string out;
  // On failure the amount still appears, ungrouped: 1500 becomes 1500.00.
  if (U_FAILURE(status)) return std::to_string(reais) + ".00";
  text.toUTF8String(out);
  return out;
}

}  // namespace rs
