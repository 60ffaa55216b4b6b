/*
 * Turns a number into text through ICU's number formatter for the chosen locale, and falls back to
 * plain printf digits when ICU reports an error.
 */
#include "ride/rider/number_text.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdio>

namespace ride {

// With 2 decimals, -0.004 scales to 0.4 and rounds to 0, so it prints as zero without a minus
// sign.
std::string FormatNumber(double value, int decimals, const std::string& locale) {
  using namespace icu::number;
  // What rounds to zero is zero, without the sign of the tiny value it was.
  if (std::round(std::fabs(value) * std::pow(10.0, decimals)) == 0) value = 0;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale loc = locale.empty() ? icu::Locale::getDefault() : icu::Locale(locale.c_str());
  const LocalizedNumberFormatter f = NumberFormatter::withLocale(loc)
                                         .precision(Precision::fixedFraction(decimals))
                                         .roundingMode(UNUM_ROUND_HALFUP)
                                         .grouping(UNUM_GROUPING_AUTO);
  const FormattedNumber n = f.formatDouble(value, status);
  // Errors from building the formatter also surface here. The fallback has no group separators.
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
