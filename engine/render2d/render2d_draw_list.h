// One frame's geometry in screen pixels (origin bottom left): vertices,
// indices and the commands that draw them in order. Built on the CPU from the
// engine's render data, then handed to the GL renderer. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// What the fragment shader draws for a vertex. The numbers are shared with
// the shader source in gl_renderer.cpp.
enum class ShapeKind : int {
  Solid = 0,       // vertex colour only (lines, polygons, bitmap text)
  Image = 1,       // RGBA texture times colour
  Text = 2,        // coverage in the red channel times colour
  Square = 3,      // shape params: half width, half height
  Rounded = 4,     // + corner radius
  Circle = 5,      // ellipse filling the quad
  Ring = 6,        // + thickness as a fraction of the radius
  Star = 7,
  Gem = 8,
  Pen = 9,
  Eraser = 10,
  Shadow = 11,     // soft rounded rect: + corner radius, blur
  Background = 12  // vertical gradient with a soft vignette
};

struct DrawVertex {
  glm::vec2 pos{0};    // screen pixels
  glm::vec2 uv{0};     // texture coordinates, or shape-local units
  glm::vec4 color{1};  // straight (not premultiplied) alpha
  glm::vec4 shape{0};  // x: ShapeKind, y..w: its parameters
  float shape_extra = 0;  // a fourth parameter (Shadow: blur in pixels)
};

struct DrawCommand {
  uint32_t first_index = 0;
  uint32_t index_count = 0;
  uint32_t texture = 0;  // renderer's texture id; 0 for none
  // Each pixel is blended at most once by this command (translucent strokes
  // whose triangles overlap at joins would otherwise darken there).
  bool once_per_pixel = false;
};

class DrawList {
 public:
  glm::ivec2 screen{0};
  glm::vec4 clear_color{0, 0, 0, 1};
  std::vector<DrawVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<DrawCommand> commands;

  void clear();
  // A quad from four corners in order bottom-left, bottom-right, top-right,
  // top-left, with the matching uv corners.
  void add_quad(const glm::vec2 corners[4], const glm::vec2 uvs[4], const glm::vec4& color, const glm::vec4& shape,
                uint32_t texture = 0, float shape_extra = 0);
  // Solid triangles (vertex colours): begin_mesh returns the index of the
  // next vertex; add_triangle indexes from there and extends the command.
  uint32_t begin_mesh(bool once_per_pixel = false);
  void add_vertex(const glm::vec2& pos, const glm::vec4& color) { vertices.push_back({pos, {0, 0}, color, {0, 0, 0, 0}, 0}); }
  void add_triangle(uint32_t a, uint32_t b, uint32_t c);

 private:
  // Extends the last command when the state matches, else opens a new one.
  DrawCommand& command_for(uint32_t texture, bool once_per_pixel);
};

}  // namespace engine
