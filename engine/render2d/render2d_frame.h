// Turns the engine's render data into one frame's DrawList: the background,
// world sprites, lines and vector pictures in sorting order, then every
// interface element in drawing order. Main thread only (reads live objects).
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "engine/render2d/render2d_draw_list.h"
#include "engine/render2d/render2d_line_mesh.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_layout.h"

namespace engine {

class Engine;

struct TextureRef {
  uint32_t id = 0;  // 0: not available
  int width = 0;
  int height = 0;
};

// Where the builder gets textures: rendered texts and image files.
class TextureSource {
 public:
  virtual ~TextureSource() = default;
  // `text` rendered in white at `pixel_size`, wrapped at `wrap_width` pixels
  // (0: only at line breaks), lines aligned by `align`. id 0 when no font is
  // available (the builder falls back to the bitmap font).
  virtual TextureRef text(const std::string& text, int pixel_size, bool bold, int wrap_width, TextAlign align) = 0;
  // The image assets/sprites/<name>.png (or .jpg); id 0 when there is none.
  virtual TextureRef image(const std::string& name) = 0;
};

// Looks of the interface that the front end adds on its own.
struct FrameStyle {
  float press_scale = 0.94f;       // a held button shrinks about its centre
  float press_darken = 0.85f;      // and its image darkens
  float shadow_offset = 8.0f;      // reference pixels below a button
  float shadow_blur = 14.0f;       // reference pixels
  float shadow_alpha = 0.22f;
};

class FrameCollector2D {
 public:
  explicit FrameCollector2D(FrameStyle style = {}) : style_(style) {}
  // Fills `out` (cleared first) for a screen of `screen` pixels.
  void collect(Engine& engine, TextureSource& textures, glm::ivec2 screen, DrawList& out);

 private:
  void add_background(const glm::vec4& color, DrawList& out);
  void add_world(Engine& engine, TextureSource& textures, DrawList& out);
  void add_ui(TextureSource& textures, DrawList& out);
  void warn_once(const std::string& key, const std::string& line);

  FrameStyle style_;
  glm::ivec2 screen_{0};
  glm::mat4 view_projection_{1};
  LineMesh scratch_;
  // Reused every frame, so a steady frame allocates nothing.
  std::vector<WorldDrawItem> items_;
  std::vector<glm::vec3> points3_;
  std::vector<glm::vec2> points_;
  std::vector<GameObject*> ui_order_;
  std::vector<Canvas*> canvases_;
  std::set<std::string> warned_;
};

// The built-in shape for a sprite name, or -1 when the name is not built in.
int builtin_shape(const std::string& sprite);

}  // namespace engine
