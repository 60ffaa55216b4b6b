// Upper, lower and first-upper case of a UTF-8 text by a language's rules
// (ICU): Turkish dotted and dotless i, German sharp s. Plain functions; any
// thread.
#pragma once

#include <string>
#include <string_view>

namespace framework {

// `language` is a BCP 47 code ("tr", "de", "en").
std::string ToUpperCase(std::string_view text, std::string_view language);
std::string ToLowerCase(std::string_view text, std::string_view language);
// The text in lower case with its first character in upper case.
std::string FirstUpperCase(std::string_view text, std::string_view language);

}  // namespace framework
