/*
 * Turns the scene's cameras, renderers, static batches, texts and trails into flat lists of draw
 * items, one CameraPass3D per camera. collect() empties the frame, reads the sun, orders the
 * cameras and calls collect_camera() for those with a layer to see; that one culls against the
 * camera's and the sun's frusta, groups repeated meshes into instanced draws, then sorts and
 * counts the lists. Items refer to instance matrices and ribbon colours by position in vectors
 * shared by the whole frame. Meshes and materials are held by plain pointers, so they must outlive
 * the use of the frame.
 */
#include "engine/render3d/render3d_frame.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/render3d/render3d_light.h"
#include "engine/render3d/render3d_lod_group.h"
#include "engine/render3d/render3d_renderer.h"
#include "engine/render3d/render3d_skinned_mesh.h"
#include "engine/render3d/render3d_static_batching.h"
#include "engine/render3d/render3d_text_mesh.h"
#include "engine/render3d/render3d_trail_renderer.h"
#include "engine/render3d/render3d_world.h"

namespace engine {

namespace detail {
// Sits in the engine's store, so the counts outlive the frame that made them; collect() overwrites
// them at its end.
struct LastRenderStats {
  RenderStats stats;
};
}  // namespace detail

const RenderStats& render_stats() { return Engine::current().store().get<detail::LastRenderStats>().stats; }

Frustum Frustum::from_matrix(const glm::mat4& m) {
  Frustum f;
  // GLM indexes by column first, so m[i][0] over i is the first row. A point is inside the left
  // plane when -w <= x, that is when row3 + row0 dotted with it is at least 0; the other five
  // follow the same way, with depth running from -w to w.
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  f.planes[0] = row3 + row0;  // left
  f.planes[1] = row3 - row0;  // right
  f.planes[2] = row3 + row1;  // bottom
  f.planes[3] = row3 - row1;  // top
  f.planes[4] = row3 + row2;  // near
  f.planes[5] = row3 - row2;  // far
  for (glm::vec4& p : f.planes) {
    const float len = glm::length(glm::vec3(p));
    // With unit normals p.w is a distance in world units. Dividing by a positive length leaves the
    // sign that intersects() tests unchanged.
    if (len > 0) p /= len;
  }
  return f;
}

bool Frustum::intersects(const Bounds& b) const {
  if (b.empty()) return false;
  for (const glm::vec4& p : planes) {
    // The box corner furthest along the plane's normal.
    const glm::vec3 v(p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y, p.z >= 0 ? b.max.z : b.min.z);
    // If even that corner is behind one plane, the whole box is. The test errs towards true: a box
    // near a frustum corner can be outside and still pass all six planes.
    if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
  }
  return true;
}

void Frame3D::clear() {
  for (CameraPass3D& p : passes) {
    // A fresh pass that takes over the old one's emptied lists.
    CameraPass3D fresh;
    p.opaque.clear();
    p.transparent.clear();
    p.shadow_casters.clear();
    // Swapping after the clear hands over capacity only; the other fields of the pass start from
    // their defaults.
    fresh.opaque.swap(p.opaque);
    fresh.transparent.swap(p.transparent);
    fresh.shadow_casters.swap(p.shadow_casters);
    spare_passes.push_back(std::move(fresh));
  }
  passes.clear();
  instances.clear();
  colors.clear();
  bones.clear();
  transient_meshes.clear();
  stats = {};
  has_sun = false;
  shadow_strength = 0;
}

struct FrameCollector3D::Scratch {
  using InstanceKey = std::tuple<uint64_t, int, const Material*, bool>;
  // Members in view and members that cast are kept apart, because an object outside the camera's
  // view can still throw a shadow into it.
  struct Group {
    const Mesh* mesh = nullptr;
    SubMesh range;
    const Material* material = nullptr;
    bool receive = true;
    std::vector<glm::mat4> models;
    std::vector<glm::mat4> casters;
  };
  std::map<InstanceKey, Group> groups;
  // Per instance set of the batch being collected.
  std::vector<std::vector<glm::mat4>> set_models, set_casters;
  std::vector<uint8_t> set_opaque;    // the set's material draws before the transparent queue
  std::vector<uint8_t> member_shown;  // of the instanced chunk being collected
  // Kept across frames so a steady frame allocates nothing: the cameras in
  // drawing order, the trails' meshes (one per trail and camera, in the order
  // they are built), and the transparent queue's sort.
  std::vector<Camera*> cams;
  std::vector<std::shared_ptr<Mesh>> trail_meshes;
  size_t trail_meshes_used = 0;
  std::vector<glm::vec4> trail_colors;
  std::vector<uint32_t> order;
  std::vector<DrawItem3D> sorted;
};

namespace {

// How a camera sees sizes: the screen-relative height of an object of
// `size` centred at `center`.
struct LodView {
  bool orthographic = false;
  float ortho_size = 5;
  float fov = 60;
  glm::vec3 eye{0};
  float height(const glm::vec3& center, float size) const {
    // ortho_size is half the view's height, so a size of 2 at ortho_size 5 fills 2 / 10 = 0.2 of
    // it, whatever the distance.
    if (orthographic) return ortho_size > 0 ? size / (2.0f * ortho_size) : 1.0f;
    return LODGroup::screen_height(size, glm::length(center - eye), fov);
  }
};

// The sun's view for shadows: an orthographic box around the part of the
// camera's frustum nearer than the shadow distance, snapped to whole texels
// so the shadow edges do not crawl as the camera moves.
glm::mat4 light_matrix(const CameraPass3D& pass, const Camera& cam, const glm::vec3& dir, float distance, int texels) {
  const glm::mat4 inv = glm::inverse(pass.projection * pass.view);
  // Depth after a perspective projection is not linear, so the shadow distance is projected to
  // find its value: near 1, far 100 and distance 50 give about 0.98. The distance is held between
  // just past the near plane and the far plane. An orthographic camera uses its whole depth.
  const float far_ndc = [&] {
    if (cam.orthographic) return 1.0f;
    const float f = std::min(cam.far_clip, std::max(cam.near_clip + 0.1f, distance));
    const glm::vec4 clip = pass.projection * glm::vec4(0, 0, -f, 1);
    return clip.z / clip.w;
  }();
  glm::vec3 corners[8];
  int n = 0;
  glm::vec3 center(0);
  for (float x : {-1.0f, 1.0f})
    for (float y : {-1.0f, 1.0f})
      for (float z : {-1.0f, far_ndc}) {
        const glm::vec4 w = inv * glm::vec4(x, y, z, 1);
        corners[n] = glm::vec3(w) / w.w;
        center += corners[n++];
      }
  center /= 8.0f;
  // A sphere around the slice has the same size however the camera turns, and rounding its radius
  // up absorbs small numeric drift. Both keep the texel size steady, which the snapping relies on.
  float radius = 0;
  for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - center));
  radius = std::ceil(radius);
  const glm::vec3 d = glm::normalize(dir);
  const glm::vec3 up = std::fabs(d.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // The eye sits 2 radii behind the centre, so the sphere takes the depths from 1 to 3 radii and
  // one radius is spare at each end.
  glm::mat4 view = glm::lookAt(center - d * radius * 2.0f, center, up);
  const float texel = 2.0f * radius / static_cast<float>(std::max(1, texels));
  glm::vec4 origin = view * glm::vec4(0, 0, 0, 1);
  // The world origin's place in light space is rounded down to a whole texel and the view shifted
  // by the difference: with texels of 0.5, 1.3 becomes 1.0 and the view moves by -0.3. Fixed
  // points then keep their place within a texel.
  const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
  view = glm::translate(glm::mat4(1), glm::vec3(snapped - glm::vec2(origin), 0)) * view;
  // Deep enough behind the box for tall casters outside the view.
  const glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
  return proj * view;
}

}  // namespace

void FrameCollector3D::collect(Engine& engine, glm::ivec2 screen, Frame3D& out) {
  out.clear();
  RenderWorld& world = render_world();
  RenderStats& last = engine.store().get<detail::LastRenderStats>().stats;
  // An empty world also resets the published counts, or render_stats() would go on reporting the
  // last frame.
  if (world.empty()) {
    last = {};
    return;
  }
  out.settings = render_settings();
  if (Light* sun = Light::sun()) {
    out.has_sun = true;
    out.sun_direction = glm::normalize(sun->direction());
    out.sun_color = glm::vec3(sun->color) * sun->intensity;
    out.shadow_strength = sun->shadows == LightShadows::None ? 0.0f : std::clamp(sun->shadow_strength, 0.0f, 1.0f);
  }
  if (!scratch_) scratch_ = std::make_shared<Scratch>();
  // Reset once per frame, not per camera: ribbons face one camera, so a second camera must not
  // overwrite meshes the first one's items point to.
  scratch_->trail_meshes_used = 0;
  std::vector<Camera*>& cams = scratch_->cams;
  cams.clear();
  for (Camera* c : world.cameras())
    if (c->is_active_and_enabled()) cams.push_back(c);
  // Stable: cameras of one kind and depth keep the table's order (a few
  // cameras; an insertion sort needs no buffer).
  const auto before = [](const Camera* a, const Camera* b) {
    const bool ta = a->target_texture != nullptr, tb = b->target_texture != nullptr;
    // Cameras that draw into a texture come first, so a camera drawing to the screen can show that
    // texture in the same frame.
    if (ta != tb) return ta;
    return a->depth < b->depth;
  };
  for (size_t i = 1; i < cams.size(); ++i)
    for (size_t j = i; j > 0 && before(cams[j], cams[j - 1]); --j) std::swap(cams[j], cams[j - 1]);
  for (Camera* c : cams) {
    if (c->culling_mask == 0) continue;
    if (!out.spare_passes.empty()) {
      out.passes.push_back(std::move(out.spare_passes.back()));
      out.spare_passes.pop_back();
    } else {
      out.passes.emplace_back();
    }
    collect_camera(*c, screen, out, out.passes.back());
  }
  last = out.stats;
}

void FrameCollector3D::collect_camera(const Camera& cam, glm::ivec2 screen, Frame3D& out, CameraPass3D& pass) {
  if (!scratch_) scratch_ = std::make_shared<Scratch>();
  Scratch& s = *scratch_;
  RenderWorld& world = render_world();
  RenderStats& st = out.stats;
  ++st.cameras;

  pass.camera = &cam;
  pass.target = cam.target_texture;
  // The screen size is held to at least 1 by 1, since the aspect divides by the height and a
  // window may report 0.
  pass.size = pass.target ? glm::ivec2(pass.target->width(), pass.target->height()) : glm::max(screen, glm::ivec2(1));
  const float aspect = static_cast<float>(pass.size.x) / static_cast<float>(pass.size.y);
  pass.view = cam.view_matrix();
  // orthographic_size is half the height: 5 at an aspect of 1.6 shows 16 by 10 units. The factor
  // for the perspective angle is pi / 180, degrees to radians.
  pass.projection = cam.orthographic ? glm::ortho(-cam.orthographic_size * aspect, cam.orthographic_size * aspect,
                                                  -cam.orthographic_size, cam.orthographic_size, cam.near_clip,
                                                  cam.far_clip)
                                     : glm::perspective(cam.field_of_view * 0.017453292f, aspect, cam.near_clip,
                                                        cam.far_clip);
  pass.eye = cam.transform().position();
  pass.clear_flags = cam.clear_flags;
  pass.clear_color = cam.background;
  const glm::vec3 fwd = cam.transform().forward();
  const Frustum frustum = Frustum::from_matrix(pass.projection * pass.view);
  const unsigned mask = cam.culling_mask;
  const LodView lod{cam.orthographic, cam.orthographic_size, cam.field_of_view, pass.eye};

  pass.shadows = out.has_sun && out.shadow_strength > 0;
  Frustum light_frustum;
  if (pass.shadows) {
    Light* sun = Light::sun();
    pass.shadow_map_size = shadow_map_size(sun->shadow_resolution);
    pass.light_view_projection =
        light_matrix(pass, cam, out.sun_direction, out.settings.shadow_distance, pass.shadow_map_size);
    light_frustum = Frustum::from_matrix(pass.light_view_projection);
  }
  // Shifting by a negative amount or by 32 and more is undefined, so such layers are ruled out
  // first. A mask of 5 shows layers 0 and 2.
  auto in_mask = [&](const GameObject& g) { return g.layer >= 0 && g.layer < 32 && (mask >> g.layer) & 1u; };
  auto depth_of = [&](const Bounds& b) { return glm::dot(b.center() - pass.eye, fwd); };

  // Renderers drawn on their own (and instanced groups). The groups of the
  // last frame keep their nodes and room (an empty one draws nothing); they
  // are dropped only when most of them went unused.
  size_t used_groups = 0;
  for (auto& [key, g] : s.groups) {
    if (!g.models.empty() || !g.casters.empty()) ++used_groups;
    g.models.clear();
    g.casters.clear();
  }
  // With 100 groups, 49 used ones drop the map and 50 keep it. The use counted is that of the
  // previous collect_camera() call, since each camera refills the groups.
  if (s.groups.size() > 64 && used_groups * 2 < s.groups.size()) s.groups.clear();
  for (MeshRenderer* r : world.renderers()) {
    if (!r->is_active_and_enabled() || !in_mask(r->game_object())) continue;
    const Mesh* mesh = r->mesh();
    if (!mesh || mesh->indices.empty()) continue;
    const glm::mat4 model = r->transform().local_to_world();
    const Bounds bounds = mesh->bounds().transformed(model);
    const bool seen = frustum.intersects(bounds);
    // Out of view but inside the light's box, the renderer goes on as a caster only; it is still
    // counted as culled.
    const bool casts = pass.shadows && r->cast_shadows && light_frustum.intersects(bounds);
    if (!seen && !casts) {
      ++st.culled_renderers;
      continue;
    }
    float fade = 1.0f;
    if (const LODGroup* g = r->lod_group(); g && g->lod_count() > 0) {
      // The group picks one level for the whole object from its screen height, and a renderer of
      // any other level is dropped here, from the shadows too.
      const int level = g->level_for(lod.height(g->world_center(), g->world_size()), &fade);
      if (level != g->level_of(r)) {
        // Counted as the batches count it: among the renderers in view.
        if (seen) ++st.culled_by_lod;
        else ++st.culled_renderers;
        continue;
      }
    }
    if (seen) ++st.visible_renderers;
    else ++st.culled_renderers;
    for (int i = 0; i < mesh->submesh_count(); ++i) {
      std::shared_ptr<Material> mat = r->material_for(i);
      const SubMesh range = mesh->submesh(i);
      if (!mat || range.index_count == 0) continue;
      // An instanced draw has one lod_fade for all its members, so a renderer in mid-fade is drawn
      // as an item of its own.
      if (mat->enable_instancing && fade >= 1.0f) {
        Scratch::Group& g = s.groups[{mesh->id(), i, mat.get(), r->receive_shadows}];
        g.mesh = mesh;
        g.range = range;
        g.material = mat.get();
        g.receive = r->receive_shadows;
        if (seen) g.models.push_back(model);
        if (casts) g.casters.push_back(model);
        continue;
      }
      DrawItem3D item;
      item.mesh = mesh;
      item.first_index = range.first_index;
      item.index_count = range.index_count;
      item.material = mat.get();
      item.model = model;
      item.lod_fade = fade;
      item.receive_shadows = r->receive_shadows;
      item.view_depth = depth_of(bounds);
      if (seen) (mat->render_queue() >= 3000 ? pass.transparent : pass.opaque).push_back(item);
      if (casts && mat->render_queue() < 3000) pass.shadow_casters.push_back(item);
    }
  }
  // One instanced draw per group: a single matrix draws as a plain item.
  const auto emit = [&](const Mesh* mesh, const SubMesh& range, const Material* material, bool receive,
                        std::vector<glm::mat4>& models, std::vector<DrawItem3D>& to) {
    if (models.empty()) return;
    DrawItem3D item;
    item.mesh = mesh;
    item.first_index = range.first_index;
    item.index_count = range.index_count;
    item.material = material;
    item.receive_shadows = receive;
    item.model = models.front();
    if (models.size() > 1) {
      // The start is kept as an index because the vector may still be reallocated as it grows:
      // with 10 matrices already in the frame, 3 more give first_instance 10 and instance_count 3.
      item.first_instance = static_cast<uint32_t>(out.instances.size());
      item.instance_count = static_cast<uint32_t>(models.size());
      out.instances.insert(out.instances.end(), models.begin(), models.end());
    }
    to.push_back(item);
  };
  const auto emit_both = [&](const Mesh* mesh, const SubMesh& range, const Material* material, bool receive,
                             std::vector<glm::mat4>& models, std::vector<glm::mat4>& casters) {
    const bool transparent = material->render_queue() >= 3000;
    emit(mesh, range, material, receive, models, transparent ? pass.transparent : pass.opaque);
    if (!transparent) emit(mesh, range, material, receive, casters, pass.shadow_casters);
  };
  for (auto& [key, g] : s.groups) emit_both(g.mesh, g.range, g.material, g.receive, g.models, g.casters);

  // Runs before the sorting and counting, so the items it adds to the pass take part in both; a
  // null light frustum tells it there are no shadows.
  collect_skinned_meshes(frustum, pass.shadows ? &light_frustum : nullptr, mask, pass, out);

  // Static batches: whole chunks out of view are skipped; inside a chunk the
  // members the LOD hides (or that were disabled) cut the draw into runs, and
  // the instanced members in view gather into one draw per repeated mesh.
  const auto lod_hides = [&](const StaticBatchLod& l) {
    if (!l.has_lod) return false;
    const float h = lod.height(l.center, l.size);
    // A member shows for height <= h < upper: with 0.1 and 0.4, 0.25 draws and 0.4 is hidden. The
    // half-open range keeps adjoining levels from both drawing.
    return h < l.height || h >= l.upper;
  };
  for (StaticBatchRoot* root : world.batches()) {
    if (!root->is_active_and_enabled() || !in_mask(root->game_object())) continue;
    const size_t set_count = root->instance_sets.size();
    // These only grow, which keeps the inner vectors' room. They must be empty here; the end of
    // each root's turn clears the ones it used.
    if (s.set_models.size() < set_count) {
      s.set_models.resize(set_count);
      s.set_casters.resize(set_count);
    }
    s.set_opaque.resize(set_count);
    for (size_t i = 0; i < set_count; ++i)
      s.set_opaque[i] = root->instance_sets[i].material->render_queue() < 3000 ? 1 : 0;
    for (const StaticBatchChunk& chunk : root->chunks) {
      const bool seen = frustum.intersects(chunk.bounds);
      // An instanced chunk holds every material: its sets say which cast.
      const bool casts = pass.shadows && chunk.cast_shadows &&
                         (!chunk.material || chunk.material->render_queue() < 3000) &&
                         light_frustum.intersects(chunk.bounds);
      if (!seen) ++st.culled_chunks;
      else ++st.visible_chunks;
      if (!seen && !casts) continue;
      if (!chunk.instances.empty()) {
        // Each member is tested once for all of its sub-meshes.
        s.member_shown.assign(chunk.instance_members.size(), 0);
        for (size_t i = 0; i < chunk.instance_members.size(); ++i) {
          const StaticBatchChunk::InstanceMember& m = chunk.instance_members[i];
          const MeshRenderer* r = m.renderer.get();
          if (!r || !r->is_active_and_enabled()) continue;
          if (lod_hides(m.lod)) {
            if (seen) ++st.culled_by_lod;
            continue;
          }
          s.member_shown[i] = 1;
        }
        for (const StaticBatchChunk::Instance& inst : chunk.instances) {
          if (!s.member_shown[inst.member]) continue;
          const glm::mat4& model = chunk.instance_members[inst.member].model;
          const size_t set = static_cast<size_t>(inst.set);
          if (seen) s.set_models[set].push_back(model);
          if (casts && s.set_opaque[set]) s.set_casters[set].push_back(model);
        }
      }
      if (!chunk.mesh) continue;
      DrawItem3D item;
      item.mesh = chunk.mesh.get();
      item.material = chunk.material.get();
      item.receive_shadows = chunk.receive_shadows;
      item.view_depth = depth_of(chunk.bounds);
      auto flush = [&] {
        // An empty run draws nothing, so flush() may be called at every gap; zeroing the count
        // marks the next member as the start of a new run.
        if (item.index_count == 0) return;
        if (seen) (chunk.material->render_queue() >= 3000 ? pass.transparent : pass.opaque).push_back(item);
        if (casts) pass.shadow_casters.push_back(item);
        item.index_count = 0;
      };
      // Members covering indices 0-35, 36-71 and 72-107 make one draw of 108; with the middle one
      // hidden they make two, starting at 0 and 72.
      for (const StaticBatchChunk::Member& m : chunk.members) {
        const MeshRenderer* r = m.renderer.get();
        bool show = r && r->is_active_and_enabled();
        if (show && lod_hides(m.lod)) {
          show = false;
          if (seen) ++st.culled_by_lod;
        }
        if (!show) {
          flush();
          continue;
        }
        if (item.index_count == 0) item.first_index = m.first_index;
        else if (item.first_index + item.index_count != m.first_index) {
          flush();
          item.first_index = m.first_index;
        }
        item.index_count += m.index_count;
      }
      flush();
    }
    // Emitted after the last chunk, so a mesh repeated over several chunks is still one draw. Set
    // numbers start again with the next root, so the lists are cleared.
    for (size_t i = 0; i < set_count; ++i) {
      const StaticBatchInstanceSet& set = root->instance_sets[i];
      emit_both(set.mesh.get(), set.range, set.material.get(), set.receive_shadows, s.set_models[i],
                s.set_casters[i]);
      s.set_models[i].clear();
      s.set_casters[i].clear();
    }
  }

  // Texts.
  for (TextMesh* t : world.texts()) {
    if (!t->is_active_and_enabled() || !in_mask(t->game_object())) continue;
    const std::shared_ptr<Mesh>& mesh = t->mesh();
    if (!mesh || mesh->indices.empty()) continue;
    const glm::mat4 model = t->transform().local_to_world();
    const Bounds bounds = mesh->bounds().transformed(model);
    if (!frustum.intersects(bounds)) {
      ++st.culled_renderers;
      continue;
    }
    ++st.visible_renderers;
    const std::shared_ptr<Material>& mat = t->material();
    DrawItem3D item;
    item.mesh = mesh.get();
    item.index_count = static_cast<uint32_t>(mesh->indices.size());
    item.material = mat.get();
    item.model = model;
    item.receive_shadows = false;
    item.view_depth = depth_of(bounds);
    (mat->render_queue() >= 3000 ? pass.transparent : pass.opaque).push_back(item);
  }

  // Trails, built facing this camera.
  for (TrailRenderer* t : world.trails()) {
    if (!t->is_active_and_enabled() || !in_mask(t->game_object()) || !t->material) continue;
    // The meshes of earlier frames are reused (drawn streamed, never cached by the backend).
    if (s.trail_meshes_used == s.trail_meshes.size()) s.trail_meshes.push_back(std::make_shared<Mesh>());
    std::shared_ptr<Mesh>& mesh = s.trail_meshes[s.trail_meshes_used];
    std::vector<glm::vec4>& colors = s.trail_colors;
    if (!t->build_ribbon(pass.eye, *mesh, colors)) continue;
    ++s.trail_meshes_used;
    if (!frustum.intersects(mesh->bounds())) {
      ++st.culled_renderers;
      continue;
    }
    ++st.visible_renderers;
    DrawItem3D item;
    item.mesh = mesh.get();
    item.index_count = static_cast<uint32_t>(mesh->indices.size());
    item.material = t->material.get();
    item.receive_shadows = false;
    item.first_color = static_cast<uint32_t>(out.colors.size());
    item.color_count = static_cast<uint32_t>(colors.size());
    item.view_depth = depth_of(mesh->bounds());
    out.colors.insert(out.colors.end(), colors.begin(), colors.end());
    (t->material->render_queue() >= 3000 ? pass.transparent : pass.opaque).push_back(item);
    // The item has only a plain pointer; this reference keeps the ribbon alive with the frame,
    // even if the collector goes away.
    out.transient_meshes.push_back(mesh);
  }

  // Queue first, then material and mesh, so draws that share state end up next to each other.
  // Depth plays no part, and full ties come out in no fixed order.
  std::sort(pass.opaque.begin(), pass.opaque.end(), [](const DrawItem3D& a, const DrawItem3D& b) {
    const int qa = a.material->render_queue(), qb = b.material->render_queue();
    if (qa != qb) return qa < qb;
    if (a.material != b.material) return a.material->id() < b.material->id();
    return a.mesh->id() < b.mesh->id();
  });
  // Stable by queue, then far to near: sorted through an index list kept
  // with the scratch (std::stable_sort would take a buffer every frame).
  {
    std::vector<DrawItem3D>& tr = pass.transparent;
    s.order.resize(tr.size());
    for (uint32_t i = 0; i < tr.size(); ++i) s.order[i] = i;
    // The index as last key gives equal items their collecting order, which std::sort alone would
    // not: depths 5, 9, 9 in one queue come out as 1, 2, 0.
    std::sort(s.order.begin(), s.order.end(), [&tr](uint32_t ia, uint32_t ib) {
      const DrawItem3D& a = tr[ia];
      const DrawItem3D& b = tr[ib];
      const int qa = a.material->render_queue(), qb = b.material->render_queue();
      if (qa != qb) return qa < qb;
      if (a.view_depth != b.view_depth) return a.view_depth > b.view_depth;
      return ia < ib;
    });
    s.sorted.clear();
    for (uint32_t i : s.order) s.sorted.push_back(tr[i]);
    tr.swap(s.sorted);
  }
  // Counted after grouping, so an instanced draw is one call however many copies it has; shadow
  // draws are kept in their own totals.
  for (const auto* list : {&pass.opaque, &pass.transparent})
    for (const DrawItem3D& it : *list) {
      ++st.draw_calls;
      st.triangles += it.triangles();
      if (it.instance_count > 1) ++st.instanced_draw_calls;
      if (it.bone_count > 0) ++st.skinned_draw_calls;
    }
  for (const DrawItem3D& it : pass.shadow_casters) {
    ++st.shadow_draw_calls;
    st.shadow_triangles += it.triangles();
  }
}

}  // namespace engine
