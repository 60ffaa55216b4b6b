/*
 * Keeps a height threshold, a fade share and a list of renderers per level, and works out which
 * level suits a given screen height. Setting the levels also points their renderers back at the
 * group, and destroying the group undoes those links. Setting levels leaves the local bounds
 * untouched, so recalculate_bounds has to follow before world_center and world_size reflect the
 * new renderers. A size and a distance go through screen_height, and level_for turns the resulting
 * fraction into a level and a fade.
 */
#include "engine/render3d/render3d_lod_group.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render3d/render3d_renderer.h"

namespace engine {

LODGroup::LODGroup(const LODGroup& o) : Behaviour<LODGroup>(o), levels_(o.levels_), local_bounds_(o.local_bounds_) {}

void LODGroup::set_lods(const std::vector<LOD>& lods) {
  levels_.clear();
  levels_.reserve(lods.size());
  for (const LOD& l : lods) {
    Level level;
    level.height = std::clamp(l.screen_relative_transition_height, 0.0f, 1.0f);
    level.fade = std::clamp(l.fade_transition_width, 0.0f, 1.0f);
    for (MeshRenderer* r : l.renderers) {
      if (!r) continue;
      level.renderers.emplace_back(r);
      r->lod_group_ = this;
    }
    levels_.push_back(std::move(level));
  }
}

void LODGroup::set_lod(float height, float fade, MeshRenderer* renderer) {
  levels_.clear();
  Level& level = levels_.emplace_back();
  level.height = std::clamp(height, 0.0f, 1.0f);
  level.fade = std::clamp(fade, 0.0f, 1.0f);
  if (renderer) {
    level.renderers.emplace_back(renderer);
    renderer->lod_group_ = this;
  }
}

float LODGroup::transition_height(int level) const {
  return level >= 0 && level < lod_count() ? levels_[static_cast<size_t>(level)].height : 0.0f;
}

float LODGroup::fade_width(int level) const {
  return level >= 0 && level < lod_count() ? levels_[static_cast<size_t>(level)].fade : 0.0f;
}

namespace {

// `m` = the matrix from `t`'s frame to `frame`'s, when `frame` is one of `t`'s
// ancestors (false otherwise): the local transforms between, no world
// matrices and no inverse.
bool FrameBelow(const Transform& t, const Transform& frame, glm::mat4& m) {
  m = glm::mat4(1.0f);
  bool identity = true;
  for (const Transform* at = &t; at; at = at->parent()) {
    if (at == &frame) return true;
    const glm::mat4 local = glm::translate(glm::mat4(1), at->local_position()) * glm::mat4_cast(at->local_rotation()) *
                            glm::scale(glm::mat4(1), at->local_scale());
    // Parents multiply from the left: for t under p under the frame, m ends as local(p) *
    // local(t). The frame's own transform stays out, because the loop returns on reaching it.
    m = identity ? local : local * m;
    identity = false;
  }
  return false;
}

}  // namespace

void LODGroup::recalculate_bounds() {
  // Starts from the empty box, which is also the result when no listed renderer has a mesh.
  local_bounds_ = {};
  const Transform& frame = transform();
  bool have_to_local = false;
  glm::mat4 to_local(1.0f);
  for (const Level& l : levels_)
    for (const Ref<MeshRenderer>& ref : l.renderers) {
      const MeshRenderer* r = ref.get();
      const Mesh* mesh = r ? r->mesh() : nullptr;
      if (!mesh) continue;
      // The group's own renderer: its mesh box is already in this frame. A
      // round trip through the world would only grow a turned box.
      if (&r->transform() == &frame) {
        local_bounds_.encapsulate(mesh->bounds());
        continue;
      }
      glm::mat4 m;
      if (FrameBelow(r->transform(), frame, m)) {
        local_bounds_.encapsulate(mesh->bounds().transformed(m));
        continue;
      }
      // Elsewhere in the scene: through the world.
      if (!have_to_local) {
        // Fetched at most once per call, and not at all when every renderer sits on or below the
        // group's object.
        to_local = frame.world_to_local();
        have_to_local = true;
      }
      local_bounds_.encapsulate(r->world_bounds().transformed(to_local));
    }
}

glm::vec3 LODGroup::world_center() const { return transform().transform_point(local_bounds_.center()); }

float LODGroup::world_size() const {
  // The absolute value keeps a mirrored object, whose scale is negative, from getting a negative
  // size.
  const glm::vec3 s = local_bounds_.size() * glm::abs(transform().lossy_scale());
  return std::max({s.x, s.y, s.z});
}

int LODGroup::level_for(float h, float* fade) const {
  if (fade) *fade = 1.0f;
  for (size_t i = 0; i < levels_.size(); ++i) {
    const Level& l = levels_[i];
    // The first level whose height is at or below h wins, so heights must fall from level to
    // level; a later level with a greater height could never be reached.
    if (h < l.height) continue;
    if (fade) {
      // With heights 0.5 and 0.1 and a fade of 0.25 on level 1, the band is 0.4 and the zone 0.1,
      // so h = 0.15 gives a fade of 0.5.
      const float top = i == 0 ? 1.0f : levels_[i - 1].height;
      const float zone = l.fade * (top - l.height);
      if (zone > 0 && h < l.height + zone) *fade = (h - l.height) / zone;
    }
    return static_cast<int>(i);
  }
  return -1;
}

int LODGroup::level_of(const MeshRenderer* r) const {
  for (size_t i = 0; i < levels_.size(); ++i)
    for (const Ref<MeshRenderer>& ref : levels_[i].renderers)
      if (ref.get() == r) return static_cast<int>(i);
  return -1;
}

float LODGroup::screen_height(float size, float distance, float fov_degrees) {
  // At or behind the eye the division would blow up or turn negative; the huge value passes every
  // threshold, as those are clamped to 1, and so selects level 0.
  if (distance <= 1e-4f) return 1e9f;
  // The factor turns degrees into radians. Size 2 at distance 10 with a 90 degree view gives 2 /
  // (20 * 1) = 0.1.
  return size / (2.0f * distance * std::tan(fov_degrees * 0.5f * 0.017453292f));
}

void LODGroup::on_destroy() {
  for (Level& l : levels_)
    for (Ref<MeshRenderer>& ref : l.renderers)
      if (MeshRenderer* r = ref.get(); r && r->lod_group_.get() == this) r->lod_group_.reset();
}

}  // namespace engine
