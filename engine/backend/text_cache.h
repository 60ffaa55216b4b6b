// Texts rendered with SDL_ttf into coverage textures, cached by content and
// size and dropped when unused for a while. Opens the regular and bold fonts
// from the settings, falling back to fontconfig's sans font. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "engine/backend/frame_builder.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class GlRenderer;

class TextCache {
 public:
  explicit TextCache(GlRenderer& gl) : gl_(gl) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Finds the font files. Logs one line when the regular font is missing
  // (with what is used instead); false when no font can be opened at all.
  bool open(const std::string& regular_path, const std::string& bold_path);
  bool available() const { return !regular_.empty(); }
  const std::string& regular_path() const { return regular_; }

  TextureRef text(const std::string& text, int pixel_size, bool bold, int wrap_width, TextAlign align);
  // Called once per frame: frees textures unused for `max_age` frames.
  void end_frame(int max_age = 90);
  // Frees every texture and font (before the GL context goes).
  void release();

 private:
  TTF_Font* font(int pixel_size, bool bold);

  struct Entry {
    TextureRef tex;
    int64_t last_used = 0;
  };
  using Key = std::tuple<std::string, int, bool, int, int>;
  GlRenderer& gl_;
  std::string regular_, bold_;
  struct Face {
    TTF_Font* font = nullptr;
    int size = 0;
  };
  Face regular_face_, bold_face_;
  std::map<Key, Entry> entries_;
  int64_t frame_ = 0;
  bool ttf_ready_ = false;
};

}  // namespace engine
