// The one way game code asks for a text a player reads: the key's text in the
// current language. Callable from the main thread at any time after start.
#pragma once

#include <string>
#include <string_view>

namespace framework {

// The key's text in the current language; the key itself when no table holds it.
std::string tr(std::string_view key);

}  // namespace framework
