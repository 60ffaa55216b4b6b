// Parsing of remote value texts, independent of the device's culture: whole
// numbers and decimal numbers with '.' as the decimal point. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace services {

// Optional surrounding white space and sign, then decimal digits; nothing
// for anything else or a value outside 32 bits.
std::optional<int32_t> ParseInt32(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
// Optional white space and sign, digits with ',' group separators before the
// point, a '.' fraction and an exponent; also "Infinity" and "NaN".
std::optional<float> ParseFloatInvariant(std::string_view text);

}  // namespace services
