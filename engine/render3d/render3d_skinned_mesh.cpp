/*
 * Poses skinned meshes on the CPU and turns them into draw items for a camera pass. Enabled
 * renderers put themselves in the render world's table; collect_skinned_meshes walks that table,
 * has each renderer on a wanted layer compute its bone matrices, and uses those same matrices for
 * the box that culls it. Survivors are grouped by mesh, materials and shadow reception, and the
 * groups are then emitted into the pass, with bones and instance matrices appended to the frame.
 * Poses, records and groups live in per-engine scratch that refers to itself by index. The
 * position functions repeat the skinning sum on the CPU, outside that path.
 */
#include "engine/render3d/render3d_skinned_mesh.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render2d/render.h"
#include "engine/render3d/render3d_world.h"

namespace engine {

// table_index_ is left out of the list and so starts at -1: copying it would make the clone claim
// the original's place in the table. A new public field has to be added here by hand or clones
// lose it.
SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& o)
    : Behaviour<SkinnedMeshRenderer>(o),
      shared_mesh(o.shared_mesh),
      materials(o.materials),
      skin(o.skin),
      bones(o.bones),
      cast_shadows(o.cast_shadows),
      receive_shadows(o.receive_shadows),
      bounds_margin(o.bounds_margin) {}

// The index is clamped at both ends: with two materials, sub-mesh 5 gets materials[1] and -1 gets
// materials[0]. The result may be null, for an empty list or an empty slot, so callers check it.
std::shared_ptr<Material> SkinnedMeshRenderer::material_for(int submesh) const {
  if (materials.empty()) return nullptr;
  return materials[std::min(static_cast<size_t>(std::max(submesh, 0)), materials.size() - 1)];
}

namespace {

// Translation x rotation x scale without matrix products: scaling the rotation's columns equals
// multiplying by a scale matrix on the right.
glm::mat4 local_matrix(const Transform& t) {
  glm::mat4 m = glm::mat4_cast(t.local_rotation());
  const glm::vec3 s = t.local_scale();
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = glm::vec4(t.local_position(), 1.0f);
  return m;
}

}  // namespace

bool SkinnedMeshRenderer::compute_bone_matrices(std::span<glm::mat4> out) const {
  const int n = bone_count();
  if (static_cast<int>(out.size()) < n || static_cast<int>(bones.size()) < n) {
    std::fill(out.begin(), out.end(), glm::mat4(1.0f));
    return false;
  }
  // Poses are kept relative to the renderer because its world matrix is applied later, as the
  // item's model or an instance matrix.
  const glm::mat4 to_local = glm::inverse(transform().local_to_world());
  bool whole = true;
  // Joint poses relative to this object first (parents come first), then
  // times the inverse bind matrices, in place.
  for (int j = 0; j < n; ++j) {
    const GameObject* g = bones[static_cast<size_t>(j)].get();
    if (!g) {
      out[static_cast<size_t>(j)] = glm::mat4(1.0f);
      whole = false;
      continue;
    }
    const Transform& t = g->transform();
    const int parent = skin->joint_parents[static_cast<size_t>(j)];
    // Only an earlier entry of out already holds its pose, hence parent < j. This path takes the
    // parent from the joint list, not from the transform, so the joint's object must sit directly
    // under its parent joint's object.
    if (parent >= 0 && parent < j) {
      out[static_cast<size_t>(j)] = out[static_cast<size_t>(parent)] * local_matrix(t);
    } else {
      // Objects above a root joint may be moved or scaled too, so their whole world matrix is
      // brought into the renderer's frame.
      const Transform* up = t.parent();
      out[static_cast<size_t>(j)] = to_local * (up ? up->local_to_world() : glm::mat4(1.0f)) * local_matrix(t);
    }
  }
  // Inverse binds last, since the chain above reads the joints' poses.
  for (int j = n - 1; j >= 0; --j) out[static_cast<size_t>(j)] *= skin->inverse_bind[static_cast<size_t>(j)];
  return whole;
}

Bounds SkinnedMeshRenderer::posed_world_bounds(std::span<const glm::mat4> m) const {
  const glm::mat4 world = transform().local_to_world();
  Bounds b;
  const int n = std::min(bone_count(), static_cast<int>(m.size()));
  for (int j = 0; j < n; ++j) {
    // The joint's origin: its pose is skin matrix x bind, so its position
    // is the skin matrix applied to the joint's rest position.
    const glm::mat4 bind = glm::inverse(skin->inverse_bind[static_cast<size_t>(j)]);
    b.encapsulate(glm::vec3(world * (m[static_cast<size_t>(j)] * bind[3])));
  }
  // With no joints to measure, the mesh's own rest box stands in; without a mesh the box stays
  // empty.
  if (b.empty()) return shared_mesh ? shared_mesh->bounds().transformed(world) : b;
  // The margin is in local units and scaled by the length of the world x axis alone: 0.4 on an
  // object scaled by 2 widens the box by 0.8 on each side.
  const glm::vec3 margin(bounds_margin * glm::length(glm::vec3(world[0])));
  return {b.min - margin, b.max + margin};
}

glm::vec3 SkinnedMeshRenderer::skin_position(const Mesh& mesh, int v, std::span<const glm::mat4> m) {
  const glm::vec4 p(mesh.positions[static_cast<size_t>(v)], 1.0f);
  if (!mesh.skinned()) return glm::vec3(p);
  const glm::u16vec4 j = mesh.joints[static_cast<size_t>(v)];
  const glm::vec4 w = mesh.weights[static_cast<size_t>(v)];
  glm::vec4 sum(0.0f);
  for (int k = 0; k < 4; ++k) {
    // A skipped bone's weight is not shared out among the others. With weights 0.75 and 0.25 and
    // bones that move the point to x = 2 and x = 6, the sum is 1.5 + 1.5 = 3.
    if (w[k] == 0.0f || j[k] >= m.size()) continue;
    sum += w[k] * (m[j[k]] * p);
  }
  return glm::vec3(sum);
}

void SkinnedMeshRenderer::skinned_world_positions(std::vector<glm::vec3>& out) const {
  out.clear();
  if (!shared_mesh) return;
  std::vector<glm::mat4> m(static_cast<size_t>(bone_count()));
  compute_bone_matrices(m);
  const glm::mat4 world = transform().local_to_world();
  for (int v = 0; v < shared_mesh->vertex_count(); ++v)
    out.push_back(glm::vec3(world * glm::vec4(skin_position(*shared_mesh, v, m), 1.0f)));
}

// The table holds plain pointers, so a renderer has to be off it before it goes away; destruction
// removes it as disabling does.
void SkinnedMeshRenderer::on_enable() { render_world().add(*this); }
void SkinnedMeshRenderer::on_disable() { render_world().remove(*this); }
void SkinnedMeshRenderer::on_destroy() { render_world().remove(*this); }

namespace {

// Scratch kept between frames, so a steady street allocates nothing.
struct SkinnedScratch {
  // first is an offset rather than a pointer, since poses may reallocate as later renderers are
  // added.
  struct Posed {
    const SkinnedMeshRenderer* renderer;
    glm::mat4 model;
    uint32_t first;  // into poses
    uint32_t count;
  };
  struct Group {
    const Mesh* mesh = nullptr;
    std::vector<const Material*> materials;
    bool receive = true;
    bool casts = true;
    std::vector<uint32_t> seen, casting;  // into posed
  };
  std::vector<glm::mat4> poses;
  std::vector<Posed> posed;
  std::vector<Group> groups;
  // Groups in use this frame; entries past it are leftovers kept for their vectors' capacity.
  size_t group_count = 0;
};

}  // namespace

void collect_skinned_meshes(const Frustum& view, const Frustum* light, unsigned mask, CameraPass3D& pass,
                            Frame3D& out) {
  const std::vector<SkinnedMeshRenderer*>& listed = render_world().skinned();
  if (listed.empty()) return;
  SkinnedScratch& s = Engine::current().store().get<SkinnedScratch>();
  RenderStats& st = out.stats;
  s.poses.clear();
  s.posed.clear();
  // Runs before group_count is reset, as it needs the previous call's count to know which lists
  // were filled.
  for (size_t g = 0; g < s.group_count; ++g) {
    s.groups[g].seen.clear();
    s.groups[g].casting.clear();
  }
  s.group_count = 0;
  const glm::vec3 fwd = pass.camera ? pass.camera->transform().forward() : glm::vec3(0, 0, 1);

  for (const SkinnedMeshRenderer* r : listed) {
    const GameObject& obj = r->game_object();
    // The layer's range is tested before the shift, which is undefined for a negative count or one
    // of 32 and more.
    if (!r->is_active_and_enabled() || obj.layer < 0 || obj.layer >= 32 || !((mask >> obj.layer) & 1u)) continue;
    const Mesh* mesh = r->shared_mesh.get();
    const int n = r->bone_count();
    if (!mesh || mesh->indices.empty() || n == 0) continue;
    const uint32_t first = static_cast<uint32_t>(s.poses.size());
    s.poses.resize(s.poses.size() + static_cast<size_t>(n));
    const std::span<glm::mat4> pose(s.poses.data() + first, static_cast<size_t>(n));
    r->compute_bone_matrices(pose);
    const Bounds bounds = r->posed_world_bounds(pose);
    const bool seen = view.intersects(bounds);
    const bool casts = light && r->cast_shadows && light->intersects(bounds);
    if (!seen && !casts) {
      ++st.culled_renderers;
      // Gives the matrices back, so poses holds only renderers that are drawn or cast.
      s.poses.resize(first);
      continue;
    }
    if (seen) {
      ++st.visible_renderers;
      ++st.skinned_renderers;
    } else {
      // A renderer outside the view that still casts counts as culled, yet its bones are counted
      // below.
      ++st.culled_renderers;
    }
    st.bones += n;
    // Renderers with the same mesh and materials share one instanced draw.
    SkinnedScratch::Group* group = nullptr;
    const int subs = mesh->submesh_count();
    for (size_t g = 0; g < s.group_count && !group; ++g) {
      SkinnedScratch::Group& c = s.groups[g];
      if (c.mesh != mesh || c.receive != r->receive_shadows) continue;
      bool same = true;
      // Compares resolved materials, not the lists: on a mesh with two sub-meshes, {A} and {A, A}
      // match.
      for (int i = 0; i < subs && same; ++i) same = c.materials[static_cast<size_t>(i)] == r->material_for(i).get();
      if (same) group = &c;
    }
    if (!group) {
      if (s.group_count == s.groups.size()) s.groups.emplace_back();
      group = &s.groups[s.group_count++];
      group->mesh = mesh;
      group->receive = r->receive_shadows;
      group->materials.clear();
      for (int i = 0; i < subs; ++i) group->materials.push_back(r->material_for(i).get());
    }
    const uint32_t index = static_cast<uint32_t>(s.posed.size());
    s.posed.push_back({r, r->transform().local_to_world(), first, static_cast<uint32_t>(n)});
    if (seen) group->seen.push_back(index);
    if (casts) group->casting.push_back(index);
  }

  // Called separately for the seen and the casting members, so a renderer in both lists has its
  // bones written twice. All sub-meshes of one call share the same bones and instances.
  const auto emit = [&](const SkinnedScratch::Group& g, const std::vector<uint32_t>& members, bool shadow) {
    if (members.empty()) return;
    const uint32_t bone_count = s.posed[members.front()].count;
    const uint32_t first_bone = static_cast<uint32_t>(out.bones.size());
    const uint32_t first_instance = static_cast<uint32_t>(out.instances.size());
    Bounds all;
    for (uint32_t m : members) {
      const SkinnedScratch::Posed& p = s.posed[m];
      // Matrices follow in member order, the same order as the instances: three members of 20
      // bones append 60 matrices from first_bone on.
      out.bones.insert(out.bones.end(), s.poses.begin() + p.first, s.poses.begin() + p.first + p.count);
      if (members.size() > 1) out.instances.push_back(p.model);
      all.encapsulate(p.model[3]);
    }
    for (int i = 0; i < g.mesh->submesh_count(); ++i) {
      const Material* mat = g.materials[static_cast<size_t>(i)];
      const SubMesh range = g.mesh->submesh(i);
      if (!mat || range.index_count == 0) continue;
      const bool transparent = mat->render_queue() >= 3000;
      if (shadow && transparent) continue;
      DrawItem3D item;
      item.mesh = g.mesh;
      item.first_index = range.first_index;
      item.index_count = range.index_count;
      item.material = mat;
      item.model = s.posed[members.front()].model;
      item.receive_shadows = g.receive;
      item.first_bone = first_bone;
      item.bone_count = bone_count;
      // A lone member is placed by item.model and leaves the instance fields at their defaults.
      if (members.size() > 1) {
        item.first_instance = first_instance;
        item.instance_count = static_cast<uint32_t>(members.size());
      }
      // One depth for the whole group, from the middle of the box around its members' origins: two
      // members 4 and 10 ahead of the eye give 7.
      item.view_depth = glm::dot(all.center() - pass.eye, fwd);
      (shadow ? pass.shadow_casters : transparent ? pass.transparent : pass.opaque).push_back(item);
    }
  };
  for (size_t g = 0; g < s.group_count; ++g) {
    emit(s.groups[g], s.groups[g].seen, false);
    emit(s.groups[g], s.groups[g].casting, true);
  }
}

}  // namespace engine
