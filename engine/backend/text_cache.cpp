/*
 * Turns a string into one coverage texture and hands the same texture back while the string, size,
 * weight, wrap width, alignment and language repeat. On a miss, text() splits it into paragraphs,
 * wraps them by measuring, shapes each line into pieces in screen order, then renders and merges
 * the pieces into a byte-per-pixel block for the renderer. open() must succeed first, since text()
 * returns an empty reference without a regular font. Font objects are shared and changed in place,
 * so size, direction and script are set again before use. end_frame() ages the entries, and
 * release() destroys textures and fonts.
 */
#include "engine/backend/text_cache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/backend/gl_renderer.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Tests only that the path names a regular file, so opening it can still fail. The error code
// overload turns a missing file or folder into false instead of an exception.
bool readable(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The file fontconfig picks for a family ("sans", "sans:bold"). The query is
// a constant of ours, never outside text.
std::string fontconfig_file(const char* query) {
  const std::string cmd = std::string("fc-match --format=%{file} '") + query + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {};
  char buf[1024] = {0};
  const size_t n = fread(buf, 1, sizeof buf - 1, p);
  pclose(p);
  std::string out(buf, n);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  // Output that names no existing file, including the empty output of a failed command, comes back
  // as an empty string, which callers take as not found.
  return readable(out) ? out : std::string();
}

const char* role_name(FontRole r) {
  switch (r) {
    case FontRole::Arabic:
      return "Arabic";
    case FontRole::Thai:
      return "Thai";
    case FontRole::Cjk:
      return "CJK";
    case FontRole::Fallback:
      return "fallback";
    default:
      return "main";
  }
}

// The face of the CJK collection drawn for a language: Japanese, Korean and
// Chinese write the shared characters differently.
int cjk_face_index(const std::string& language) {
  if (language == "ja") return 0;
  if (language == "ko") return 1;
  return 2;  // Simplified Chinese
}

// The result is a view into the caller's characters, so it lives no longer than they do. A line of
// only spaces becomes empty.
std::u32string_view trim_spaces(std::u32string_view s) {
  while (!s.empty() && (s.back() == U' ' || s.back() == U'\t')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == U' ' || s.front() == U'\t')) s.remove_prefix(1);
  return s;
}

}  // namespace

// One run ready to draw: its font, text, direction and width.
struct TextCache::Piece {
  // Borrowed from faces_, which keeps ownership. The piece holds no size of its own, so the font
  // must stay at the size it was measured with until the piece is drawn.
  TTF_Font* font = nullptr;
  std::string utf8;
  bool rtl = false;
  const char* script = "Zyyy";
  int width = 0;
};

TextCache::~TextCache() { release(); }

bool TextCache::open(const std::string& regular_path, const std::string& bold_path, ScriptFontPaths scripts) {
  // TTF_Init runs once however often open() is called, matching the single TTF_Quit in release().
  if (!ttf_ready_) {
    if (TTF_Init() != 0) {
      log_warning(cat("Cannot start the font renderer (", TTF_GetError(), "); texts use the built-in bitmap font"));
      return false;
    }
    ttf_ready_ = true;
  }
  scripts_ = std::move(scripts);
  regular_ = readable(regular_path) ? regular_path : std::string();
  if (regular_.empty()) {
    regular_ = fontconfig_file("sans");
    if (regular_.empty()) {
      log_warning(
          cat("Font '", regular_path, "' not found and fontconfig has none; texts use the built-in bitmap font"));
      return false;
    }
    log_warning(cat("Font '", regular_path, "' not found; using ", regular_));
  }
  bold_ = readable(bold_path) ? bold_path : fontconfig_file("sans:bold");
  // With no bold file at all, bold text is drawn from the regular one.
  if (bold_.empty()) bold_ = regular_;
  // Prove the file opens now rather than on the first text.
  if (!font(FontRole::Main, 32, false)) {
    log_warning(
        cat("Font '", regular_, "' cannot be opened (", TTF_GetError(), "); texts use the built-in bitmap font"));
    // An empty regular_ is what makes available() false, so later text() calls return early.
    regular_.clear();
    return false;
  }
  return true;
}

TTF_Font* TextCache::font(FontRole role, int pixel_size, bool bold) {
  std::string path;
  int index = 0;
  switch (role) {
    case FontRole::Main:
      path = bold ? bold_ : regular_;
      break;
    case FontRole::Arabic:
      path = bold ? scripts_.arabic_bold : scripts_.arabic;
      break;
    case FontRole::Thai:
      path = bold ? scripts_.thai_bold : scripts_.thai;
      break;
    case FontRole::Cjk:
      path = bold ? scripts_.cjk_bold : scripts_.cjk;
      index = cjk_face_index(language_);
      break;
    case FontRole::Fallback:
      path = bold ? scripts_.fallback_bold : scripts_.fallback;
      break;
  }
  // One font object per face, resized on demand: opening the file again for
  // every size costs far more than a size change, and rendered texts are
  // cached anyway.
  Face& face = faces_[{static_cast<int>(role), bold, index}];
  // A failure is remembered until release() clears faces_, so a missing font costs one attempt and
  // one warning rather than one per character.
  if (face.failed) return nullptr;
  if (!face.font) {
    face.font = readable(path) ? TTF_OpenFontIndex(path.c_str(), pixel_size, index) : nullptr;
    if (!face.font) {
      face.failed = true;
      // The main font is left out because open() gives its own warning when its probe fails.
      if (role != FontRole::Main)
        log_warning(cat("The ", role_name(role), " font '", path, "' cannot be opened; its texts use the other fonts"));
      return nullptr;
    }
    TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
    face.size = pixel_size;
  }
  if (face.size != pixel_size) {
    // face.size keeps its old value when resizing fails, so the next request tries again.
    if (TTF_SetFontSize(face.font, pixel_size) != 0) return nullptr;
    face.size = pixel_size;
  }
  return face.font;
}

// Faces that failed to open also have an entry in faces_, hence the test on the font pointer.
bool TextCache::script_font_open(FontRole role) const {
  for (const auto& [key, face] : faces_)
    if (std::get<0>(key) == static_cast<int>(role) && face.font) return true;
  return false;
}

// Asking about a glyph opens the role's font if needed. This is how script fonts come to be loaded
// only when itemize() first asks for them.
bool TextCache::covers(FontRole role, bool bold, int pixel_size, char32_t c) {
  TTF_Font* f = font(role, pixel_size, bold);
  return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(c));
}

std::vector<TextCache::Piece> TextCache::shape_line(std::u32string_view line, int pixel_size, bool bold,
                                                    bool rtl_paragraph) {
  std::vector<Piece> out;
  if (line.empty()) return out;
  const std::vector<int> levels = bidi_levels(line, rtl_paragraph);
  const std::vector<TextRun> runs =
      itemize(line, levels, [&](FontRole r, char32_t c) { return covers(r, bold, pixel_size, c); });
  // Pieces come out left to right as seen on screen, so text() can draw them by simply advancing
  // x, even in right-to-left lines.
  for (size_t i : visual_order(runs)) {
    const TextRun& run = runs[i];
    Piece p;
    p.font = font(run.font, pixel_size, bold);
    // A run whose font cannot be opened is drawn with the main font, and dropped if that fails
    // too.
    if (!p.font) p.font = font(FontRole::Main, pixel_size, bold);
    if (!p.font) continue;
    p.utf8 = u32_to_utf8(line.substr(run.begin, run.end - run.begin));
    p.rtl = run.right_to_left();
    p.script = script_tag(run.script);
    // Direction and script affect shaping and therefore width, so they must be set before
    // measuring.
    TTF_SetFontDirection(p.font, p.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(p.font, p.script);
    int w = 0, h = 0;
    TTF_SizeUTF8(p.font, p.utf8.c_str(), &w, &h);
    p.width = w;
    out.push_back(std::move(p));
  }
  return out;
}

int TextCache::measure(std::u32string_view line, int pixel_size, bool bold, bool rtl_paragraph) {
  int w = 0;
  for (const Piece& p : shape_line(line, pixel_size, bold, rtl_paragraph)) w += p.width;
  return w;
}

TextureRef TextCache::text(const std::string& text, int pixel_size, bool bold, int wrap_width, TextAlign align) {
  if (!available() || text.empty()) return {};
  // The language belongs in the key because it changes the CJK face, the line breaks and the
  // paragraph direction for the same string.
  const Key key{text, pixel_size, bold, wrap_width, static_cast<int>(align), language_};
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.last_used = frame_;
    return it->second.tex;
  }
  // Needed even if other fonts draw every character, since its metrics set the least height of a
  // line and the height of an empty one.
  TTF_Font* main = font(FontRole::Main, pixel_size, bold);
  if (!main) return {};

  // Lines: the text's own line breaks, then wrapping where a line does not
  // fit and has somewhere to break (a lone word wider than its box
  // overflows rather than splitting).
  const std::u32string all = utf8_to_u32(text);
  std::vector<std::u32string> lines;
  std::vector<bool> rtl_lines;
  size_t para_start = 0;
  // The test is <= so that a final line break yields an empty last line: "a\n" has size 2, and the
  // pass with para_start at 2 adds it.
  while (para_start <= all.size()) {
    size_t para_end = all.find(U'\n', para_start);
    if (para_end == std::u32string::npos) para_end = all.size();
    const std::u32string_view para(all.data() + para_start, para_end - para_start);
    // Arabic texts read right to left even when they open with a number.
    const bool rtl = language_ == "ar" && has_right_to_left(para);
    auto push = [&](std::u32string_view l) {
      lines.emplace_back(trim_spaces(l));
      rtl_lines.push_back(rtl);
    };
    // A wrap width of zero or less turns wrapping off.
    if (wrap_width <= 0 || measure(trim_spaces(para), pixel_size, bold, rtl) <= wrap_width) {
      push(para);
    } else {
      std::vector<size_t> breaks = line_breaks(para, language_);
      breaks.push_back(para.size());
      size_t start = 0, fit = 0;
      // Greedy fill: k moves on only when a break is consumed. For "aa bb cc" with breaks 3, 6 and
      // 8 and room for two words, 3 and 6 fit, 8 does not, so characters 0 to 6 are pushed, start
      // becomes 6, and 8 is tried again and fits.
      for (size_t k = 0; k < breaks.size();) {
        const size_t b = breaks[k];
        if (measure(trim_spaces(para.substr(start, b - start)), pixel_size, bold, rtl) <= wrap_width) {
          fit = b;
          ++k;
        } else if (fit > start) {
          push(para.substr(start, fit - start));
          start = fit;
        } else {
          // Not even the first segment fits, so it goes out whole and overflows. Advancing k here
          // keeps the loop from repeating forever.
          push(para.substr(start, b - start));
          start = fit = b;
          ++k;
        }
      }
      // The last stretch that fitted has not been pushed by the loop.
      if (start < para.size()) push(para.substr(start));
    }
    para_start = para_end + 1;
  }

  struct Line {
    std::vector<Piece> pieces;
    int width = 0, ascent = 0, height = 0;
  };
  std::vector<Line> laid;
  // Starting at width 1 gives text made only of spaces a valid texture, although its lines have no
  // pieces.
  int block_w = 1, block_h = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    Line l;
    l.pieces = shape_line(lines[i], pixel_size, bold, rtl_lines[i]);
    l.ascent = TTF_FontAscent(main);
    l.height = lines.size() > 1 ? TTF_FontLineSkip(main) : TTF_FontHeight(main);
    for (const Piece& p : l.pieces) {
      l.width += p.width;
      l.ascent = std::max(l.ascent, TTF_FontAscent(p.font));
      l.height = std::max(l.height, lines.size() > 1 ? TTF_FontLineSkip(p.font) : TTF_FontHeight(p.font));
    }
    block_w = std::max(block_w, l.width);
    block_h += l.height;
    laid.push_back(std::move(l));
  }
  if (block_h <= 0) return {};

  std::vector<uint8_t> coverage(static_cast<size_t>(block_w) * block_h, 0);
  const SDL_Color white{255, 255, 255, 255};
  int top = 0;
  for (const Line& l : laid) {
    int x = align == TextAlign::Left ? 0 : align == TextAlign::Right ? block_w - l.width : (block_w - l.width) / 2;
    for (const Piece& p : l.pieces) {
      // Set again because a later piece may have left the shared font with another direction or
      // script.
      TTF_SetFontDirection(p.font, p.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
      TTF_SetFontScriptName(p.font, p.script);
      SDL_Surface* s = TTF_RenderUTF8_Blended(p.font, p.utf8.c_str(), white);
      SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
      if (s) SDL_FreeSurface(s);
      if (rgba) {
        // Lines up baselines: with a line ascent of 30 and a piece ascent of 24, the piece starts
        // 6 pixels lower.
        const int y0 = top + l.ascent - TTF_FontAscent(p.font);
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
          const int ty = y0 + y;
          if (ty < 0 || ty >= block_h) continue;
          const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
          for (int xx = 0; xx < rgba->w; ++xx) {
            const int tx = x + xx;
            // Rendered glyphs may reach past the measured width, so pixels outside the block are
            // skipped to stay within the buffer.
            if (tx < 0 || tx >= block_w) continue;
            uint8_t& dst = coverage[static_cast<size_t>(ty) * block_w + tx];
            // Blended text carries its coverage in alpha, byte 3 of each pixel. Taking the maximum
            // keeps overlapping pieces from erasing each other.
            dst = std::max(dst, row[xx * 4 + 3]);
          }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
      }
      x += p.width;
    }
    top += l.height;
  }
  TextureRef tex{gl_.create_texture(block_w, block_h, 1, coverage.data()), block_w, block_h};
  // The cache keeps ownership of the texture. Callers should ask again each frame, which also
  // renews last_used.
  entries_[key] = {tex, frame_};
  return tex;
}

void TextCache::end_frame(int max_age) {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // With max_age 90, a text last used at frame 10 survives frame 100 and is freed at 101.
    if (frame_ - it->second.last_used > max_age) {
      gl_.destroy_texture(it->second.tex.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

// Fonts are closed before TTF_Quit. Everything is left empty, so the destructor can call this
// again after an explicit release.
void TextCache::release() {
  for (auto& [key, e] : entries_) gl_.destroy_texture(e.tex.id);
  entries_.clear();
  for (auto& [key, f] : faces_)
    if (f.font) TTF_CloseFont(f.font);
  faces_.clear();
  if (ttf_ready_) TTF_Quit();
  ttf_ready_ = false;
}

}  // namespace engine
