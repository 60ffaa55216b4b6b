/*
 * Maps case on ICU's UTF-16 strings and converts back to UTF-8, since the result depends on the
 * language and may differ in length.
 */
#include "framework/localization/case_mapping.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace framework {

namespace {

// The copy supplies the terminating null that a string_view does not promise.
icu::Locale locale_of(std::string_view language) { return icu::Locale(std::string(language).c_str()); }

icu::UnicodeString from_utf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string to_utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

}  // namespace

std::string ToUpperCase(std::string_view text, std::string_view language) {
  icu::UnicodeString s = from_utf8(text);
  s.toUpper(locale_of(language));
  return to_utf8(s);
}

std::string ToLowerCase(std::string_view text, std::string_view language) {
  icu::UnicodeString s = from_utf8(text);
  s.toLower(locale_of(language));
  return to_utf8(s);
}

std::string FirstUpperCase(std::string_view text, std::string_view language) {
  icu::UnicodeString s = from_utf8(text);
  if (s.isEmpty()) return {};
  const icu::Locale loc = locale_of(language);
  // Lowering everything first also drops later capitals: "hELLO" becomes "Hello".
  s.toLower(loc);
  // A character beyond U+FFFF takes two UTF-16 units, and cutting after one would split it.
  const int32_t first_len = U16_LENGTH(s.char32At(0));
  icu::UnicodeString head(s, 0, first_len);
  head.toUpper(loc);
  icu::UnicodeString rest(s, first_len);
  return to_utf8(head) + to_utf8(rest);
}

}  // namespace framework
