/*
 * Wraps stb to write RGBA buffers as PNG and to load pictures into an Image that owns its pixels.
 */
#include "engine/assets/image_io.h"

// The stb functions stay local to this file, so another user of stb in the
// program cannot clash with them.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace engine {

bool write_png(const std::filesystem::path& path, int width, int height, std::span<const uint8_t> rgba) {
  if (width <= 0 || height <= 0) return false;
  // Widened before multiplying, so a large picture does not overflow int; 2 x 3 pixels need 24
  // bytes.
  const size_t needed = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  if (rgba.size() < needed) return false;
  return stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

bool write_png(const std::filesystem::path& path, const Image& image) {
  return write_png(path, image.width, image.height, image.rgba);
}

std::optional<Image> read_png(const std::filesystem::path& path) {
  int w = 0, h = 0, channels = 0;
  // The last argument makes stb deliver four channels whatever the file holds, which the size
  // below relies on.
  stbi_uc* data = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
  if (!data) return std::nullopt;
  Image image;
  image.width = w;
  image.height = h;
  // The pixels are copied out before stb's own buffer is freed.
  image.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return image;
}

}  // namespace engine
