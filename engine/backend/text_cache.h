// Texts rendered with SDL_ttf into coverage textures, cached by content,
// size and language and dropped when unused for a while. Opens the regular
// and bold fonts from the settings (falling back to fontconfig's sans font);
// the Arabic, Thai and CJK fonts open only when a text needs them. Lines are
// broken by the language's rules, split into runs by script and direction,
// shaped by HarfBuzz and laid out right to left where the text reads so.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render2d/render2d_frame.h"
#include "engine/backend/text_runs.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class GlRenderer;

// The font files for the scripts the main font lacks; a missing file is
// logged once when first needed and its texts fall back to the others.
struct ScriptFontPaths {
  std::string arabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
  std::string arabic_bold = "/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf";
  std::string thai = "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf";
  std::string thai_bold = "/usr/share/fonts/truetype/noto/NotoSansThai-Bold.ttf";
  std::string cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  std::string cjk_bold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
  std::string fallback = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
  std::string fallback_bold = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";
};

class TextCache {
 public:
  explicit TextCache(GlRenderer& gl) : gl_(gl) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Finds the font files. Logs one line when the regular font is missing
  // (with what is used instead); false when no font can be opened at all.
  bool open(const std::string& regular_path, const std::string& bold_path, ScriptFontPaths scripts = {});
  bool available() const { return !regular_.empty(); }
  const std::string& regular_path() const { return regular_; }

  // The language of the texts that follow (BCP 47): picks the CJK glyph
  // forms, the line-breaking rules and the paragraph direction.
  void set_language(const std::string& code) { language_ = code; }

  TextureRef text(const std::string& text, int pixel_size, bool bold, int wrap_width, TextAlign align);
  // Called once per frame: frees textures unused for `max_age` frames.
  void end_frame(int max_age = 90);
  // Frees every texture and font (before the GL context goes).
  void release();
  // Whether a script font was opened (they open only when a text needs them).
  bool script_font_open(FontRole role) const;

 private:
  struct Face {
    TTF_Font* font = nullptr;
    int size = 0;
    bool failed = false;
  };
  struct Piece;
  // The font of a role at a size; null when it cannot be opened.
  TTF_Font* font(FontRole role, int pixel_size, bool bold);
  bool covers(FontRole role, bool bold, int pixel_size, char32_t c);
  std::vector<Piece> shape_line(std::u32string_view line, int pixel_size, bool bold, bool rtl_paragraph);
  int measure(std::u32string_view line, int pixel_size, bool bold, bool rtl_paragraph);

  struct Entry {
    TextureRef tex;
    int64_t last_used = 0;
  };
  using Key = std::tuple<std::string, int, bool, int, int, std::string>;
  GlRenderer& gl_;
  std::string regular_, bold_;
  ScriptFontPaths scripts_;
  std::string language_ = "en";
  std::map<std::tuple<int, bool, int>, Face> faces_;  // role, bold, face index
  std::map<Key, Entry> entries_;
  int64_t frame_ = 0;
  bool ttf_ready_ = false;
};

}  // namespace engine
