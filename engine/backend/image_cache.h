// Sprite images under assets/sprites/ (PNG or JPEG through stb_image), loaded
// on first use into textures, and the engine's CPU-written textures, whose
// changed rectangle is uploaded when the frame asks for them. A missing file
// is remembered, not retried each frame. Main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/render2d/render2d_frame.h"

namespace engine {

class GlRenderer;
class Texture2D;

class ImageCache {
 public:
  explicit ImageCache(GlRenderer& gl) : gl_(gl) {}
  ~ImageCache() { clear(); }
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  void set_root(std::filesystem::path asset_root) { root_ = std::move(asset_root); }
  TextureRef image(const std::string& name);
  void clear();
  // Bytes sent to the driver for CPU-written textures since the cache was made.
  uint64_t uploaded_bytes() const { return uploaded_bytes_; }

 private:
  GlRenderer& gl_;
  std::filesystem::path root_;
  std::map<std::string, TextureRef, std::less<>> images_;
  // Textures written on the CPU: the GL copy and the source it follows.
  struct Written {
    TextureRef tex;
    std::weak_ptr<const Texture2D> source;
  };
  TextureRef written(const std::string& name);
  std::map<std::string, Written, std::less<>> written_;
  uint64_t uploaded_bytes_ = 0;
};

}  // namespace engine
