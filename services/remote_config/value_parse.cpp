/*
 * Reads numbers from text with std::from_chars, which ignores the locale. Each parser trims the
 * text, adapts it to what from_chars accepts and takes the result only if the whole text was
 * consumed. Bad input gives an empty optional.
 */
#include "services/remote_config/value_parse.h"

#include <charconv>
#include <string>

namespace services {

namespace {

std::string_view trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

template <class Int>
std::optional<Int> parse_int(std::string_view text) {
  std::string_view s = trim(text);
  // from_chars accepts a leading minus but not a plus, so one plus is dropped first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  Int v{};
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  // Overflow sets ec, while trailing text leaves ptr short of the end: "12a" stops at the 'a' and
  // is refused.
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

std::optional<int32_t> ParseInt32(std::string_view text) { return parse_int<int32_t>(text); }
std::optional<int64_t> ParseInt64(std::string_view text) { return parse_int<int64_t>(text); }

std::optional<float> ParseFloatInvariant(std::string_view text) {
  std::string_view s = trim(text);
  std::string clean;
  clean.reserve(s.size());
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') clean += '-';
    ++i;
  }
  bool digits_before = false;
  bool in_integer_part = true;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    // Group sizes are not checked: "1,234.5" becomes "1234.5", and "1,2" reads as 12. A comma
    // after the point is copied, so from_chars stops there and the text is refused.
    if (c == ',' && in_integer_part) {
      if (!digits_before) return std::nullopt;  // a group separator needs digits before it
      continue;
    }
    if (c == '.' || c == 'e' || c == 'E') in_integer_part = false;
    if (c >= '0' && c <= '9' && in_integer_part) digits_before = true;
    if (c == '+' || c == '-') {
      // Only right after an exponent mark.
      if (clean.empty() || (clean.back() != 'e' && clean.back() != 'E')) return std::nullopt;
    }
    clean += c;
  }
  if (clean.empty() || clean == "-") return std::nullopt;
  float v = 0;
  auto [ptr, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), v, std::chars_format::general);
  if (ec != std::errc() || ptr != clean.data() + clean.size()) return std::nullopt;
  return v;
}

}  // namespace services
