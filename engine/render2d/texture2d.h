// CPU-writable textures: RGBA pixels kept in memory that game code reads and
// writes, drawn by naming them as a sprite. Writes mark a dirty rectangle the
// backend uploads on its next frame. Main thread only; needs a current Engine.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Image;

// Pixels [x0, x1) x [y0, y1), y counted from the bottom row.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  // The smallest rectangle holding both; an empty side is ignored.
  PixelRect merged(const PixelRect& o) const;
  bool operator==(const PixelRect&) const = default;
};

class Texture2D {
 public:
  // A width x height texture of transparent black, known to the engine under
  // name() until the last owner lets it go. `resident` textures are also kept
  // by the engine for its lifetime (shared pictures built at run time).
  static std::shared_ptr<Texture2D> create(int width, int height, bool resident = false);
  // The live texture named `name`, or nullptr.
  static std::shared_ptr<Texture2D> find(std::string_view name);
  // Whether a sprite name names a texture of this kind (whether or not it is alive).
  static bool is_texture_name(std::string_view name);
  // A texture holding a decoded image (whose first row is the top one).
  static std::shared_ptr<Texture2D> from_image(const Image& image, bool resident = false);
  // The texture a sprite name shows: a live texture of this kind, else the
  // image file assets/sprites/<name>.png read into a new one; nullptr for a
  // built-in shape or a missing file.
  static std::shared_ptr<Texture2D> for_sprite(std::string_view sprite);

  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }

  // Colours are 0..1 floats; (x, y) with y from the bottom row.
  glm::vec4 get_pixel(int x, int y) const;
  // Every pixel, index x + y * width, bottom row first.
  std::vector<glm::vec4> get_pixels() const;
  // Takes every pixel from `colors` (index x + y * width); a short array
  // changes nothing.
  void set_pixels(std::span<const glm::vec4> colors);
  // Takes only the pixels of `box` (clamped to the texture) from a full-size
  // array; only that box is marked for upload.
  void set_pixels(const PixelRect& box, std::span<const glm::vec4> colors);

  // ---- the upload side (the backend) ----
  // Bytes RGBA, the top row first (what the renderer takes).
  const uint8_t* data() const { return rgba_.data(); }
  // What changed since the last take, in texture rows from the bottom; empty
  // when nothing did.
  PixelRect take_dirty();
  const PixelRect& dirty() const { return dirty_; }

 private:
  Texture2D(int width, int height, std::string name);
  size_t offset(int x, int y) const { return (static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4; }
  void mark(const PixelRect& r) { dirty_ = dirty_.merged(r); }

  int width_ = 0, height_ = 0;
  std::string name_;
  std::vector<uint8_t> rgba_;
  PixelRect dirty_;
};

}  // namespace engine
