#include "ride/rider/number_text.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// A formatter per culture and decimals, made once per thread: making one
// costs several microseconds and the read-outs change every step.
struct CachedFormatter {
  std::string locale;  // the resolved name (the default's when asked for "")
  int decimals = 0;
  std::optional<icu::number::LocalizedNumberFormatter> formatter;
};

const icu::number::LocalizedNumberFormatter& FormatterFor(const std::string& locale, int decimals) {
  using namespace icu::number;
  thread_local std::vector<CachedFormatter> cache;
  const icu::Locale loc = locale.empty() ? icu::Locale::getDefault() : icu::Locale(locale.c_str());
  const char* name = loc.getName();
  for (const CachedFormatter& c : cache)
    if (c.decimals == decimals && std::strcmp(c.locale.c_str(), name) == 0) return *c.formatter;
  if (cache.size() >= 16) cache.erase(cache.begin());  // a few cultures at most in practice
  CachedFormatter& c = cache.emplace_back();
  c.locale = name;
  c.decimals = decimals;
  c.formatter = NumberFormatter::withLocale(loc)
                    .precision(Precision::fixedFraction(decimals))
                    .roundingMode(UNUM_ROUND_HALFUP)
                    .grouping(UNUM_GROUPING_AUTO);
  return *c.formatter;
}

}  // namespace

namespace ride {

std::string FormatNumber(double value, int decimals, const std::string& locale) {
  using namespace icu::number;
  // What rounds to zero is zero, without the sign of the tiny value it was.
  if (std::round(std::fabs(value) * std::pow(10.0, decimals)) == 0) value = 0;
  UErrorCode status = U_ZERO_ERROR;
  const FormattedNumber n = FormatterFor(locale, decimals).formatDouble(value, status);
  if (U_FAILURE(status)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
  }
  std::string out;
  n.toString(status).toUTF8String(out);
  return out;
}

}  // namespace ride
