/*
 * Saves RGBA pixels as PNG and loads PNG or JPEG files back as RGBA, using the stb single-header
 * libraries. Their implementations are compiled here as static functions, so they cannot clash
 * with another copy in the program.
 */
#include "engine/backend/png_file.h"

#include <cerrno>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine {

bool write_png_file(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                    std::string& error) {
  // The cast makes the whole product size_t, so large pictures do not overflow int.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    error = "no picture to write";
    return false;
  }
  std::vector<uint8_t> opaque(rgba.begin(), rgba.begin() + static_cast<long>(static_cast<size_t>(width) * height * 4));
  // Alpha is every fourth byte from index 3 (3, 7, 11); the copy leaves the caller's pixels
  // unchanged.
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  // Cleared so that an old errno is not reported as the cause.
  errno = 0;
  if (!stbi_write_png(path.c_str(), width, height, 4, opaque.data(), width * 4)) {
    error = errno ? std::strerror(errno) : "the PNG writer failed";
    return false;
  }
  return true;
}

bool read_image_file(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
  int n = 0;
  // The final 4 forces four channels whatever the file holds; n only receives the file's own
  // count.
  stbi_uc* px = stbi_load(path.c_str(), &width, &height, &n, 4);
  if (!px) return false;
  rgba.assign(px, px + static_cast<size_t>(width) * height * 4);
  stbi_image_free(px);
  return true;
}

}  // namespace engine
