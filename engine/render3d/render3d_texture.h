// Textures 3D materials read: image files (the palette), CPU-writable
// Texture2D pictures, and render textures that a camera draws into (the
// minimap). The backend owns the GPU side and keys it on the texture's id.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Texture2D;

// A colour target a camera draws into, readable by materials afterwards in
// the same frame. Nothing is drawn into it headless.
class RenderTexture {
 public:
  RenderTexture(int width, int height);
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  uint64_t id() const { return id_; }
  float aspect() const { return height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.0f; }

 private:
  int width_ = 0, height_ = 0;
  uint64_t id_ = 0;
};

// What a material's texture slot holds: at most one of an image file (a path
// under the asset folder, or an absolute path, read by the backend), a
// CPU-writable texture, or a render texture.
struct TextureBinding {
  std::string file;
  std::shared_ptr<Texture2D> texture;
  std::shared_ptr<RenderTexture> render_texture;

  bool empty() const { return file.empty() && !texture && !render_texture; }
};

}  // namespace engine
