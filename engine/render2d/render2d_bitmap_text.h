// The built-in bitmap font, used for texts when no TrueType font could be
// opened: measuring and wrapping lines, and drawing them as solid quads.
// Printable ASCII only (other characters are dropped). Main thread only.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render2d/render2d_draw_list.h"
#include "engine/ui/ui.h"

namespace engine {

struct BitmapTextLayout {
  std::vector<std::string> lines;
  std::vector<float> line_widths;  // pixels
  glm::vec2 size{0};               // pixels
  float line_height = 0;
};

// Lines of `text` at `pixel_size`, wrapped at word gaps to `wrap_width`
// pixels (0: only at line breaks).
BitmapTextLayout layout_bitmap_text(const std::string& text, float pixel_size, float wrap_width);

// Draws a laid-out block whose bottom-left corner is `origin`, each line
// aligned inside the block's width, scaled by `scale` about the origin.
void draw_bitmap_text(DrawList& out, const BitmapTextLayout& layout, glm::vec2 origin, float pixel_size, TextAlign align,
                      const glm::vec4& color, float scale = 1.0f);

}  // namespace engine
