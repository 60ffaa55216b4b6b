// The language the interface's texts are written in, as a BCP 47 code ("en",
// "ar", "ja"), which the backend uses to pick fonts (Japanese, Korean and
// Chinese share characters but not glyph shapes). Set by whoever owns the
// current language; read while drawing. Main thread only.
#pragma once

#include <string>

namespace engine {

struct TextLocale {
  std::string language = "en";
};

// The current engine's text locale.
TextLocale& text_locale();

}  // namespace engine
