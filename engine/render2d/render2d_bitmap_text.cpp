/*
 * Wraps text into lines using stb_easy_font's widths, then turns each line into solid-colour
 * triangles in a DrawList. layout_bitmap_text strips the text to printable ASCII and measures it.
 * draw_bitmap_text needs that layout together with the same pixel_size, since the line height and
 * widths were computed from it. The layout is in unscaled pixels; the drawing scale is applied
 * last, to each vertex.
 */
#include "engine/render2d/render2d_bitmap_text.h"

#include <cmath>
#include <sstream>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

// The font's own units: a line is 12 units; a capital about 7.
constexpr float kUnitsPerLine = 12.0f;

// At 20 pixels one font unit is 2 pixels, so a line is 24 pixels high.
float unit_scale(float pixel_size) { return pixel_size / 10.0f; }

std::string printable(const std::string& s) {
  std::string out;
  // Reading bytes as unsigned puts those of multi-byte UTF-8 characters above 127, so such a
  // character vanishes whole.
  for (unsigned char c : s)
    if (c >= 32 && c < 127) out.push_back(static_cast<char>(c));
  return out;
}

float width_units(const std::string& s) {
  if (s.empty()) return 0;
  return static_cast<float>(stb_easy_font_width(const_cast<char*>(s.c_str())));
}

}  // namespace

BitmapTextLayout layout_bitmap_text(const std::string& text, float pixel_size, float wrap_width) {
  BitmapTextLayout l;
  const float k = unit_scale(pixel_size);
  l.line_height = kUnitsPerLine * k;
  std::string paragraph;
  std::istringstream in(text);
  while (std::getline(in, paragraph)) {
    paragraph = printable(paragraph);
    if (wrap_width <= 0) {
      l.lines.push_back(paragraph);
      continue;
    }
    std::istringstream words(paragraph);
    std::string word, line;
    bool any = false;
    while (words >> word) {
      const std::string candidate = line.empty() ? word : line + " " + word;
      // A word wider than the wrap width still gets a line of its own, because a break needs a
      // non-empty line before it.
      if (!line.empty() && width_units(candidate) * k > wrap_width) {
        l.lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      any = true;
    }
    if (any || l.lines.empty() || !paragraph.empty()) l.lines.push_back(line);
  }
  for (const std::string& s : l.lines) {
    l.line_widths.push_back(width_units(s) * k);
    l.size.x = std::max(l.size.x, l.line_widths.back());
  }
  l.size.y = static_cast<float>(l.lines.size()) * l.line_height;
  return l;
}

void draw_bitmap_text(DrawList& out, const BitmapTextLayout& layout, glm::vec2 origin, float pixel_size, TextAlign align,
                      const glm::vec4& color, float scale) {
  const float k = unit_scale(pixel_size);
  // A quad takes four 16-byte vertices, so this holds 1024 quads for a line.
  std::vector<char> buffer(64 * 1024);
  for (size_t li = 0; li < layout.lines.size(); ++li) {
    const std::string& line = layout.lines[li];
    if (line.empty()) continue;
    float x0 = 0;
    if (align == TextAlign::Center) x0 = (layout.size.x - layout.line_widths[li]) * 0.5f;
    if (align == TextAlign::Right) x0 = layout.size.x - layout.line_widths[li];
    // Line li's top edge, in pixels above the block's bottom.
    const float top = layout.size.y - static_cast<float>(li) * layout.line_height;
    const int quads =
        stb_easy_font_print(0, 0, const_cast<char*>(line.c_str()), nullptr, buffer.data(), static_cast<int>(buffer.size()));
    const uint32_t base = out.begin_mesh();
    for (int q = 0; q < quads; ++q) {
      for (int v = 0; v < 4; ++v) {
        // Quad 1, vertex 2 starts at byte (1 * 4 + 2) * 16 = 96; its first two floats are x and y.
        const float* f = reinterpret_cast<const float*>(buffer.data() + (q * 4 + v) * 16);
        // Font units grow downwards from the line's top; lift by a unit so
        // the capitals sit centred in the line.
        const glm::vec2 p(x0 + f[0] * k, top - (f[1] + 2.0f) * k);
        out.add_vertex(origin + p * scale, color);
      }
      const uint32_t b = base + static_cast<uint32_t>(q) * 4;
      out.add_triangle(b, b + 1, b + 2);
      out.add_triangle(b, b + 2, b + 3);
    }
  }
}

}  // namespace engine
