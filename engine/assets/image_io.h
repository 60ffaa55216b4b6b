// PNG files in and out: screenshots, map pictures and test images. Pure file
// work with no engine state; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace engine {

// An image as 8-bit red, green, blue, alpha; the first row is the top row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes

  const uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Writes width x height RGBA pixels (first row at the top) as a PNG file.
// False when the size is not positive, the buffer is too short or the file
// cannot be written; the caller decides what to report.
bool write_png(const std::filesystem::path& path, int width, int height, std::span<const uint8_t> rgba);
bool write_png(const std::filesystem::path& path, const Image& image);

// Reads a PNG or JPEG file as RGBA; nothing when the file is missing or not
// an image.
std::optional<Image> read_png(const std::filesystem::path& path);

}  // namespace engine
