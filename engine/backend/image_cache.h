// Sprite images under assets/sprites/ (PNG or JPEG through stb_image), loaded
// on first use into textures. A missing file is remembered, not retried each
// frame. Main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "engine/backend/frame_builder.h"

namespace engine {

class GlRenderer;

class ImageCache {
 public:
  explicit ImageCache(GlRenderer& gl) : gl_(gl) {}
  ~ImageCache() { clear(); }
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  void set_root(std::filesystem::path asset_root) { root_ = std::move(asset_root); }
  TextureRef image(const std::string& name);
  void clear();

 private:
  GlRenderer& gl_;
  std::filesystem::path root_;
  std::map<std::string, TextureRef, std::less<>> images_;
};

}  // namespace engine
