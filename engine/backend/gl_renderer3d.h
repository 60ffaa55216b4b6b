// Draws a Frame3D with OpenGL 3.3 core: the sun's shadow map (depth only,
// filtered edges), then each camera's items lit by the sun and ambient light
// with fog, emission and the palette texture. Render-texture cameras draw in
// prepare(); the screen's cameras draw inside the 2D renderer's multisampled
// target before the 2D list. Needs a current GL context; main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render3d/render3d_frame.h"

namespace engine {

class GlRenderer3D {
 public:
  GlRenderer3D();
  ~GlRenderer3D();
  GlRenderer3D(const GlRenderer3D&) = delete;
  GlRenderer3D& operator=(const GlRenderer3D&) = delete;

  // Compiles the shaders; false with `error` filled.
  bool init(std::string& error);
  // Uploads what changed, draws the shadow maps and the render-texture cameras.
  void prepare(const Frame3D& frame);
  // Draws the screen's cameras into the bound framebuffer of `size` pixels.
  void draw_screen(const Frame3D& frame, uint32_t framebuffer, glm::ivec2 size);
  // GL draw calls issued for the last frame (colour passes / shadow pass).
  int draw_calls() const { return draw_calls_; }
  int shadow_draw_calls() const { return shadow_draw_calls_; }
  // The GL texture of a render texture (0 until a camera drew into it).
  uint32_t render_texture(uint64_t id) const;
  void release();

 private:
  struct GpuMesh;
  struct GpuTarget;
  struct Impl;
  void draw_pass(const Frame3D& frame, const CameraPass3D& pass, uint32_t framebuffer, glm::ivec2 size);
  void draw_shadows(const Frame3D& frame, const CameraPass3D& pass);

  std::unique_ptr<Impl> impl_;
  int draw_calls_ = 0;
  int shadow_draw_calls_ = 0;
  bool ready_ = false;
};

}  // namespace engine
