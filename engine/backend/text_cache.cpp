#include "engine/backend/text_cache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/backend/gl_renderer.h"
#include "engine/log.h"

namespace engine {

namespace {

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
  return readable(out) ? out : std::string();
}

}  // namespace

TextCache::~TextCache() { release(); }

bool TextCache::open(const std::string& regular_path, const std::string& bold_path) {
  if (!ttf_ready_) {
    if (TTF_Init() != 0) {
      log_warning(cat("Cannot start the font renderer (", TTF_GetError(), "); texts use the built-in bitmap font"));
      return false;
    }
    ttf_ready_ = true;
  }
  regular_ = readable(regular_path) ? regular_path : std::string();
  if (regular_.empty()) {
    regular_ = fontconfig_file("sans");
    if (regular_.empty()) {
      log_warning(cat("Font '", regular_path, "' not found and fontconfig has none; texts use the built-in bitmap font"));
      return false;
    }
    log_warning(cat("Font '", regular_path, "' not found; using ", regular_));
  }
  bold_ = readable(bold_path) ? bold_path : fontconfig_file("sans:bold");
  if (bold_.empty()) bold_ = regular_;
  // Prove the file opens now rather than on the first text.
  if (!font(32, false)) {
    log_warning(cat("Font '", regular_, "' cannot be opened (", TTF_GetError(), "); texts use the built-in bitmap font"));
    regular_.clear();
    return false;
  }
  return true;
}

TTF_Font* TextCache::font(int pixel_size, bool bold) {
  // One font object per face, resized on demand: opening the file again for
  // every size costs far more than a size change, and rendered texts are
  // cached anyway.
  Face& face = bold ? bold_face_ : regular_face_;
  if (!face.font) {
    face.font = TTF_OpenFont((bold ? bold_ : regular_).c_str(), pixel_size);
    if (!face.font) return nullptr;
    TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
    face.size = pixel_size;
  }
  if (face.size != pixel_size) {
    if (TTF_SetFontSize(face.font, pixel_size) != 0) return nullptr;
    face.size = pixel_size;
  }
  return face.font;
}

TextureRef TextCache::text(const std::string& text, int pixel_size, bool bold, int wrap_width, TextAlign align) {
  if (!available() || text.empty()) return {};
  const Key key{text, pixel_size, bold, wrap_width, static_cast<int>(align)};
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.last_used = frame_;
    return it->second.tex;
  }
  TTF_Font* f = font(pixel_size, bold);
  if (!f) return {};
  // Wrap only what does not fit and has somewhere to break: a lone word or
  // number wider than its box overflows rather than splitting.
  int w = 0, h = 0;
  const bool multi_line = text.find('\n') != std::string::npos;
  TTF_SizeUTF8(f, text.c_str(), &w, &h);
  const bool can_break = text.find(' ') != std::string::npos;
  Uint32 wrap = 0;
  if (w > wrap_width && can_break) wrap = static_cast<Uint32>(wrap_width);
  const int wrap_align = align == TextAlign::Left ? TTF_WRAPPED_ALIGN_LEFT
                         : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                     : TTF_WRAPPED_ALIGN_CENTER;
  TTF_SetFontWrappedAlign(f, wrap_align);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = (wrap > 0 || multi_line) ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, wrap)
                                            : TTF_RenderUTF8_Blended(f, text.c_str(), white);
  if (!s) return {};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return {};
  std::vector<uint8_t> coverage(static_cast<size_t>(rgba->w) * rgba->h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) coverage[static_cast<size_t>(y) * rgba->w + x] = row[x * 4 + 3];
  }
  SDL_UnlockSurface(rgba);
  TextureRef tex{gl_.create_texture(rgba->w, rgba->h, 1, coverage.data()), rgba->w, rgba->h};
  SDL_FreeSurface(rgba);
  entries_[key] = {tex, frame_};
  return tex;
}

void TextCache::end_frame(int max_age) {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.last_used > max_age) {
      gl_.destroy_texture(it->second.tex.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextCache::release() {
  for (auto& [key, e] : entries_) gl_.destroy_texture(e.tex.id);
  entries_.clear();
  for (Face* f : {&regular_face_, &bold_face_}) {
    if (f->font) TTF_CloseFont(f->font);
    *f = Face{};
  }
  if (ttf_ready_) TTF_Quit();
  ttf_ready_ = false;
}

}  // namespace engine
