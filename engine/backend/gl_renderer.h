// Draws a DrawList with OpenGL 3.3 core into an offscreen target (multisampled
// when the driver allows), shows it in the window and keeps the last frame
// for screenshots. Needs a current GL context; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render2d/render2d_draw_list.h"

namespace engine {

class GlRenderer {
 public:
  GlRenderer() = default;
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders and makes the buffers; false with `error` filled.
  bool init(std::string& error);
  // Sets the frame size and the samples asked for (the target is remade
  // when either changes).
  void set_target(glm::ivec2 size, int samples);
  // Called with the target's framebuffer and size after the clear and before
  // the list, so the 3D world lies under the 2D one.
  using Underlay = std::function<void(uint32_t framebuffer, glm::ivec2 size)>;
  // Draws the list into the offscreen target.
  void draw(const DrawList& list, const Underlay& underlay = {});
  // Copies the last frame into `viewport` (origin, size) of the window's
  // framebuffer of `drawable` pixels; the rest is cleared to `bars`.
  void present(glm::ivec2 drawable, glm::ivec2 viewport_origin, glm::ivec2 viewport_size, const glm::vec4& bars);
  // Hands the frame's work to the driver when no swap follows (offscreen).
  void end_frame();
  // The last frame as RGBA rows, top row first.
  bool read_pixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
  int samples() const { return samples_; }

  // Textures: `channels` 1 (coverage) or 4 (RGBA), rows top first.
  uint32_t create_texture(int width, int height, int channels, const uint8_t* pixels);
  // Replaces the `width` x `height` block at column x, row y (rows top
  // first) of an RGBA texture; `pixels` points at that block's first pixel
  // inside rows of `row_length` pixels.
  void update_texture(uint32_t id, int x, int y, int width, int height, int row_length, const uint8_t* pixels);
  void destroy_texture(uint32_t id);
  void release();

 private:
  void make_target();
  void free_target();

  uint32_t program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
  int u_screen_ = -1, u_tex_ = -1;
  uint32_t msaa_fbo_ = 0, msaa_color_ = 0, msaa_depth_ = 0;
  uint32_t resolve_fbo_ = 0, resolve_color_ = 0, resolve_depth_ = 0;
  uint32_t white_ = 0;
  glm::ivec2 size_{0};
  int samples_wanted_ = 4;
  int samples_ = 0;
  bool ready_ = false;
};

}  // namespace engine
