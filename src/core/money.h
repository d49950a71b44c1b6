#pragma once
// Money text: whole reais with digit grouping and two decimals in the device's number
// format, e.g. 1,500.00 (en-US) or 1.500,00 (pt-BR). Callers put "R$" in front.

#include <cstdint>
#include <string>
#include <string_view>

namespace rs {

// Sets the locale used by FormatMoney from a tag such as "pt-BR", "pt_BR.UTF-8" or "en-US".
void SetMoneyLocale(std::string_view tag);
// True when the tag (in either form above) names a language, and a region if it has one,
// that the number formats know.
bool IsKnownLocale(std::string_view tag);
// The locale tag taken from LC_ALL, LC_NUMERIC or LANG ("en-US" when none is usable).
std::string DeviceLocaleTag();
std::string MoneyLocaleTag();

std::string FormatMoney(int64_t reais);

}  // namespace rs
