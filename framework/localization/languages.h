// The languages the game offers, in the order it offers them: the engine's
// name for each ("German"), its BCP 47 code and its own name for the choice
// in the settings. Constants; read at any time.
#pragma once

#include <array>
#include <string_view>

namespace framework {

struct Language {
  std::string_view name;     // "German": table names and the "Language" preference
  std::string_view code;     // "de": locale and fonts
  std::string_view autonym;  // "Deutsch": how its speakers name it
};

inline constexpr std::array<Language, 15> kLanguages{{
    {"English", "en", "English"},
    {"Arabic", "ar", "\u0627\u0644\u0639\u0631\u0628\u064A\u0629"},
    {"Chinese", "zh", "\u4E2D\u6587"},
    {"French", "fr", "Fran\u00E7ais"},
    {"German", "de", "Deutsch"},
    {"Indonesian", "id", "Bahasa Indonesia"},
    {"Italian", "it", "Italiano"},
    {"Japanese", "ja", "\u65E5\u672C\u8A9E"},
    {"Korean", "ko", "\uD55C\uAD6D\uC5B4"},
    {"Portuguese", "pt", "Portugu\u00EAs"},
    {"Russian", "ru", "\u0420\u0443\u0441\u0441\u043A\u0438\u0439"},
    {"Spanish", "es", "Espa\u00F1ol"},
    {"Thai", "th", "\u0E44\u0E17\u0E22"},
    {"Turkish", "tr", "T\u00FCrk\u00E7e"},
    {"Vietnamese", "vi", "Ti\u1EBFng Vi\u1EC7t"},
}};

// The language of that name, or null.
inline const Language* find_language(std::string_view name) {
  for (const Language& l : kLanguages)
    if (l.name == name) return &l;
  return nullptr;
}

}  // namespace framework
