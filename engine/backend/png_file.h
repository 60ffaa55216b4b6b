// Writing and reading PNG files for screenshots (stb_image_write and
// stb_image). Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// RGBA rows, top row first; written opaque. False with `error` on failure.
bool write_png_file(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                    std::string& error);
// A PNG or JPEG file as RGBA rows, top row first.
bool read_image_file(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);

}  // namespace engine
