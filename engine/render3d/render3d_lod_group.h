// Level-of-detail groups: a group lists renderers per level with the
// screen-relative height below which that level no longer draws. With one
// level the object simply vanishes when small on screen. The engine decides
// this per camera, so headless counts match the window. Main thread only.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render3d/render3d_mesh.h"

namespace engine {

class MeshRenderer;

struct LOD {
  // Fraction of the screen height (0..1) the group's size must cover for the
  // level to draw.
  float screen_relative_transition_height = 0.0f;
  // Share of the level's band (from its height up to the level above, or 1)
  // over which it fades out, 0..1.
  float fade_transition_width = 0.0f;
  std::vector<MeshRenderer*> renderers;
};

class LODGroup : public Behaviour<LODGroup> {
 public:
  LODGroup() = default;
  LODGroup(const LODGroup& other);

  // Levels from the most detailed; each renderer learns its group.
  void set_lods(const std::vector<LOD>& lods);
  // One level holding one renderer (null: none), the same as set_lods with
  // that single level, without building the level list first.
  void set_lod(float screen_relative_transition_height, float fade_transition_width, MeshRenderer* renderer);
  int lod_count() const { return static_cast<int>(levels_.size()); }
  float transition_height(int level) const;
  float fade_width(int level) const;
  // The group's box in its object's local frame: the union of its renderers'
  // mesh boxes carried into that frame (a renderer on the group's object adds
  // its mesh box as it is, one below it through the local transforms between).
  void recalculate_bounds();
  const Bounds& local_bounds() const { return local_bounds_; }
  // World centre and size (largest axis of the world-scaled box).
  glm::vec3 world_center() const;
  float world_size() const;

  // The level drawn at `screen_height` (fraction of the screen), or -1 when
  // the group is too small for every level. `fade` gets 1 while fully drawn,
  // down to 0 at the bottom of the last level's fade band.
  int level_for(float screen_height, float* fade = nullptr) const;
  // Which level the renderer belongs to, or -1.
  int level_of(const MeshRenderer* r) const;

  // Screen-relative height of a sphere-ish object of `size` at `distance`
  // along a perspective camera of vertical field of view `fov_degrees`.
  static float screen_height(float size, float distance, float fov_degrees);

  // Same names as the city code uses.
  void SetLODs(const std::vector<LOD>& lods) { set_lods(lods); }
  void RecalculateBounds() { recalculate_bounds(); }

  void on_destroy() override;

 private:
  struct Level {
    float height = 0, fade = 0;
    std::vector<Ref<MeshRenderer>> renderers;
  };
  std::vector<Level> levels_;
  Bounds local_bounds_;
};

}  // namespace engine
