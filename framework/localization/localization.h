// The one way game code asks for a text a player reads: the key's text in the
// current language. Callable from the main thread at any time after start.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace framework {

// The key's text in the current language; the key itself when no table holds it.
std::string tr(std::string_view key);

// tr(key) with every "{name}" replaced by its value: word order differs
// between languages, so values are placed by name, never by concatenation.
std::string tr_format(std::string_view key, std::initializer_list<std::pair<std::string_view, std::string>> values);

}  // namespace framework
