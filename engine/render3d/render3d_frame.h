// One frame of 3D drawing, worked out on the CPU: per camera the draw items
// left after frustum culling, LOD and batching (batched chunks, single
// renderers, instanced groups, texts, trails), the sun's shadow casters and
// the counts. Both backends draw (or only count) this same list, so their
// statistics agree. Main thread only; valid until the next collect.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render2d/render.h"
#include "engine/render3d/render3d_material.h"
#include "engine/render3d/render3d_mesh.h"
#include "engine/render3d/render3d_settings.h"
#include "engine/render3d/render3d_stats.h"
#include "engine/render3d/render3d_texture.h"

namespace engine {

class Engine;

// A view frustum as six inward-facing planes (xyz normal, w offset).
struct Frustum {
  glm::vec4 planes[6];
  static Frustum from_matrix(const glm::mat4& view_projection);
  // False only when the box lies wholly outside one plane.
  bool intersects(const Bounds& b) const;
};

struct DrawItem3D {
  const Mesh* mesh = nullptr;
  uint32_t first_index = 0;  // range of the mesh's index array
  uint32_t index_count = 0;
  const Material* material = nullptr;
  glm::mat4 model{1};
  // Instanced: instance_count > 0 matrices from Frame3D::instances, else `model`.
  uint32_t first_instance = 0;
  uint32_t instance_count = 0;
  // Skinned: bone_count matrices per instance from Frame3D::bones, instance
  // i's at first_bone + i x bone_count; bone_count 0 when not skinned.
  uint32_t first_bone = 0;
  uint32_t bone_count = 0;
  // Per-vertex colours (trails), from Frame3D::colors; empty when none.
  uint32_t first_color = 0;
  uint32_t color_count = 0;
  float lod_fade = 1.0f;  // 1 fully drawn; below 1 dithered out
  bool receive_shadows = true;
  float view_depth = 0;  // along the camera's forward (transparent sorting)

  uint32_t triangles() const { return index_count / 3 * (instance_count ? instance_count : 1); }
};

struct CameraPass3D {
  const Camera* camera = nullptr;
  glm::mat4 view{1}, projection{1};
  glm::vec3 eye{0};
  glm::ivec2 size{0};  // pixels of the target
  CameraClearFlags clear_flags = CameraClearFlags::SolidColor;
  glm::vec4 clear_color{0, 0, 0, 1};
  std::shared_ptr<RenderTexture> target;  // null: the screen
  std::vector<DrawItem3D> opaque;         // sorted by material, then mesh
  std::vector<DrawItem3D> transparent;    // far to near

  // The sun's shadow map for this camera (when the sun casts shadows).
  bool shadows = false;
  glm::mat4 light_view_projection{1};
  int shadow_map_size = 0;
  std::vector<DrawItem3D> shadow_casters;
};

struct Frame3D {
  // Cameras that draw into textures first, then the screen's, each in depth order.
  std::vector<CameraPass3D> passes;
  RenderSettings settings;
  bool has_sun = false;
  glm::vec3 sun_direction{0, -1, 0};  // the way the light travels
  glm::vec3 sun_color{0};             // colour times intensity
  float shadow_strength = 0;
  std::vector<glm::mat4> instances;
  std::vector<glm::vec4> colors;
  // Skinning matrices (joint pose x inverse bind, in the renderer's frame).
  std::vector<glm::mat4> bones;
  // Meshes made for this frame only (trails); kept alive until the next collect.
  std::vector<std::shared_ptr<Mesh>> transient_meshes;
  RenderStats stats;
  // Emptied passes kept with their room for the next collect.
  std::vector<CameraPass3D> spare_passes;

  void clear();
  bool empty() const { return passes.empty(); }
};

class FrameCollector3D {
 public:
  // Every enabled perspective camera and the camera with a target texture,
  // over the engine's render table, for a screen of `screen` pixels. Writes
  // the counts to render_stats() as well.
  void collect(Engine& engine, glm::ivec2 screen, Frame3D& out);
  // One camera into `pass` (its items and counts added to out.stats).
  void collect_camera(const Camera& camera, glm::ivec2 size, Frame3D& out, CameraPass3D& pass);

 private:
  struct Scratch;
  std::shared_ptr<Scratch> scratch_;
};

}  // namespace engine
