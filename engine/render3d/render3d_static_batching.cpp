#include "engine/render3d/render3d_static_batching.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "engine/render3d/render3d_lod_group.h"
#include "engine/render3d/render3d_renderer.h"
#include "engine/render3d/render3d_world.h"

namespace engine {

namespace {

// Interleaves the low 16 bits of x and y, so members that are near each
// other sit near each other in the index array (hidden neighbours then cut
// a chunk's draw into few runs).
uint32_t morton(uint32_t x, uint32_t y) {
  auto spread = [](uint32_t v) {
    v &= 0xFFFF;
    v = (v | (v << 8)) & 0x00FF00FF;
    v = (v | (v << 4)) & 0x0F0F0F0F;
    v = (v | (v << 2)) & 0x33333333;
    v = (v | (v << 1)) & 0x55555555;
    return v;
  };
  return spread(x) | (spread(y) << 1);
}

struct Part {
  MeshRenderer* renderer;
  const Mesh* mesh;
  SubMesh range;
  glm::mat4 model;
  int reach;  // LOD class: members of one class vanish at the same distance
  uint32_t order;
  StaticBatchLod lod;
};

// The end of a sub-mesh's range, kept inside the index array.
uint32_t IndexEnd(const Mesh& m, const SubMesh& r) {
  return std::min<uint32_t>(r.first_index + r.index_count, static_cast<uint32_t>(m.indices.size()));
}

// Writes a member's vertices in world space. Tiles are turned in quarter
// turns and scaled alike on every axis, so the normals' matrix is the
// rotation itself and normals need no inverse nor a square root each; any
// other matrix takes the general path. The box is grown as the points go.
void CopyToWorld(const Mesh& m, const glm::mat4& model, glm::vec3* pos, glm::vec3* nrm, glm::vec2* uv,
                 Bounds& bounds) {
  const glm::vec3 c0(model[0]), c1(model[1]), c2(model[2]), t(model[3]);
  const float s0 = glm::dot(c0, c0), s1 = glm::dot(c1, c1), s2 = glm::dot(c2, c2);
  const float tol = 1e-5f * s0;
  const bool similar = s0 > 0 && std::fabs(s1 - s0) <= tol && std::fabs(s2 - s0) <= tol &&
                       std::fabs(glm::dot(c0, c1)) <= tol && std::fabs(glm::dot(c0, c2)) <= tol &&
                       std::fabs(glm::dot(c1, c2)) <= tol;
  glm::mat3 normal_matrix;
  if (similar) {
    normal_matrix = glm::mat3(c0, c1, c2) * (1.0f / std::sqrt(s0));
  } else {
    normal_matrix = glm::transpose(glm::inverse(glm::mat3(model)));
  }
  const glm::vec3 n0 = normal_matrix[0], n1 = normal_matrix[1], n2 = normal_matrix[2];
  const size_t n = m.positions.size();
  const bool has_uvs = m.uvs.size() >= n;
  glm::vec3 lo = bounds.min, hi = bounds.max;
  for (size_t i = 0; i < n; ++i) {
    const glm::vec3& v = m.positions[i];
    const glm::vec3 w = c0 * v.x + c1 * v.y + c2 * v.z + t;
    pos[i] = w;
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  bounds.min = lo;
  bounds.max = hi;
  for (size_t i = 0; i < n; ++i) {
    if (i >= m.normals.size()) {
      nrm[i] = glm::vec3(0, 1, 0);
      continue;
    }
    const glm::vec3& a = m.normals[i];
    const glm::vec3 r = n0 * a.x + n1 * a.y + n2 * a.z;
    const float len2 = glm::dot(r, r);
    if (similar && std::fabs(len2 - 1.0f) < 1e-4f) {
      nrm[i] = r;  // a unit normal stays unit under a rotation
    } else {
      nrm[i] = len2 > 0 ? r / std::sqrt(len2) : glm::vec3(0, 1, 0);
    }
  }
  if (has_uvs) {
    std::copy(m.uvs.begin(), m.uvs.begin() + static_cast<std::ptrdiff_t>(n), uv);
  } else {
    for (size_t i = 0; i < n; ++i) uv[i] = i < m.uvs.size() ? m.uvs[i] : glm::vec2(0);
  }
}

using ChunkKey = std::tuple<const Material*, int, int, bool, bool>;
using SetKey = std::tuple<const Mesh*, uint32_t, uint32_t, const Material*, bool>;

// `r`'s LOD group as combined; `model` is r's world matrix, which is the
// group's too when the group sits on the renderer's own object (the usual
// case, and then no transform is walked again).
StaticBatchLod lod_of(const MeshRenderer& r, const glm::mat4& model) {
  StaticBatchLod out;
  const LODGroup* g = r.lod_group();
  if (!g || g->lod_count() == 0) return out;
  const int level = g->level_of(&r);
  out.has_lod = true;
  if (&g->game_object() == &r.game_object()) {
    const Bounds& local = g->local_bounds();
    out.center = glm::vec3(model * glm::vec4(local.center(), 1));
    const glm::vec3 scale(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                          glm::length(glm::vec3(model[2])));
    const glm::vec3 size = local.size() * scale;
    out.size = std::max({size.x, size.y, size.z});
  } else {
    out.center = g->world_center();
    out.size = g->world_size();
  }
  out.height = g->transition_height(level < 0 ? 0 : level);
  out.fade = g->fade_width(level < 0 ? 0 : level);
  out.level = level;
  if (level > 0) out.upper = g->transition_height(level - 1);
  return out;
}

// The world box of a local box under an affine matrix: its centre moved, its
// half-extents through the matrix's absolute values.
Bounds world_box(const Bounds& local, const glm::mat4& m) {
  if (local.empty()) return {};
  const glm::vec3 c(m * glm::vec4(local.center(), 1));
  const glm::vec3 e = local.extents();
  const glm::vec3 w = glm::abs(glm::vec3(m[0])) * e.x + glm::abs(glm::vec3(m[1])) * e.y + glm::abs(glm::vec3(m[2])) * e.z;
  return {c - w, c + w};
}

// Dense numbers for the distinct meshes of one combine: an open-addressed
// table, as tens of thousands of renderers share a few dozen meshes.
class MeshSlots {
 public:
  int slot_of(const Mesh* m) {
    if (m == last_) return last_slot_;
    if ((count_ + 1) * 2 > static_cast<int>(keys_.size())) grow();
    const size_t i = find(m);
    if (!keys_[i]) {
      keys_[i] = m;
      slots_[i] = count_++;
    }
    last_ = m;
    last_slot_ = slots_[i];
    return last_slot_;
  }
  int size() const { return count_; }

 private:
  size_t find(const Mesh* m) const {
    const size_t mask = keys_.size() - 1;
    size_t i = (reinterpret_cast<uintptr_t>(m) >> 4) * 0x9E3779B97F4A7C15ull >> 32 & mask;
    while (keys_[i] && keys_[i] != m) i = (i + 1) & mask;
    return i;
  }
  void grow() {
    std::vector<const Mesh*> keys = std::move(keys_);
    std::vector<int> slots = std::move(slots_);
    keys_.assign(std::max<size_t>(64, keys.size() * 2), nullptr);
    slots_.assign(keys_.size(), 0);
    for (size_t k = 0; k < keys.size(); ++k)
      if (keys[k]) {
        const size_t i = find(keys[k]);
        keys_[i] = keys[k];
        slots_[i] = slots[k];
      }
  }
  std::vector<const Mesh*> keys_;
  std::vector<int> slots_;
  int count_ = 0;
  const Mesh* last_ = nullptr;
  int last_slot_ = 0;
};

// A renderer to combine, with what every one of its sub-meshes shares.
struct Candidate {
  MeshRenderer* renderer;
  std::shared_ptr<Mesh> mesh;
  int slot;  // MeshSlots
  glm::mat4 model;
  int cx, cz;
  uint32_t order;
  int reach;
  StaticBatchLod lod;
};

// What one chunk key gathers before its chunk is built.
struct Group {
  std::shared_ptr<Material> material;
  std::vector<Part> parts;
  std::vector<StaticBatchChunk::InstanceMember> instance_members;
  std::vector<StaticBatchChunk::Instance> instances;
  Bounds instance_bounds;
};

StaticBatchChunk merged_chunk(std::vector<Part>& parts) {
  // Members that vanish together sit together, nearby ones next to each
  // other: as the camera moves, the hidden ones cut a chunk into few runs.
  std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) {
    if (a.reach != b.reach) return a.reach > b.reach;
    return a.order < b.order;
  });
  StaticBatchChunk out;
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "StaticBatch";
  size_t vcount = 0, icount = 0;
  for (const Part& p : parts) {
    vcount += p.mesh->positions.size();
    icount += IndexEnd(*p.mesh, p.range) - std::min(p.range.first_index, IndexEnd(*p.mesh, p.range));
  }
  mesh->positions.resize(vcount);
  mesh->normals.resize(vcount);
  mesh->uvs.resize(vcount);
  // A second uv set survives batching when any member has one (the others
  // repeat their first set, as they would draw unbatched).
  const bool second = std::any_of(parts.begin(), parts.end(), [](const Part& p) { return !p.mesh->uvs2.empty(); });
  if (second) mesh->uvs2.resize(vcount);
  mesh->indices.resize(icount);
  Bounds bounds;
  size_t at = 0, iat = 0;
  for (const Part& p : parts) {
    const uint32_t base = static_cast<uint32_t>(at);
    const Mesh& m = *p.mesh;
    CopyToWorld(m, p.model, mesh->positions.data() + at, mesh->normals.data() + at, mesh->uvs.data() + at, bounds);
    if (second) {
      const std::vector<glm::vec2>& from = m.uvs2.empty() ? m.uvs : m.uvs2;
      for (size_t i = 0; i < m.positions.size(); ++i) mesh->uvs2[at + i] = i < from.size() ? from[i] : glm::vec2(0);
    }
    at += m.positions.size();
    StaticBatchChunk::Member member;
    member.renderer = p.renderer;
    member.first_index = static_cast<uint32_t>(iat);
    const uint32_t end = IndexEnd(m, p.range);
    uint32_t* dst = mesh->indices.data() + iat;
    for (uint32_t i = p.range.first_index; i < end; ++i) *dst++ = base + m.indices[i];
    iat = static_cast<size_t>(dst - mesh->indices.data());
    member.index_count = static_cast<uint32_t>(iat) - member.first_index;
    member.lod = p.lod;
    out.members.push_back(member);
  }
  mesh->mark_changed(bounds);
  out.bounds = bounds;
  out.mesh = std::move(mesh);
  return out;
}

}  // namespace

StaticBatchRoot::StaticBatchRoot(const StaticBatchRoot& o) : Behaviour<StaticBatchRoot>(o) {}

void StaticBatchRoot::on_enable() { render_world().add(*this); }
void StaticBatchRoot::on_disable() { render_world().remove(*this); }
void StaticBatchRoot::on_destroy() { render_world().remove(*this); }

int StaticBatching::combine(GameObject& container, const StaticBatchingOptions& options) {
  const float chunk = options.chunk_size > 0 ? options.chunk_size : 64.0f;

  std::vector<Candidate> candidates;
  candidates.reserve(static_cast<size_t>(container.transform().child_count()) + 1);
  MeshSlots slots;
  StaticBatchRoot* root = container.get_component<StaticBatchRoot>();
  // The sets of one mesh are few: a short list per mesh, searched in order
  // (those of an earlier combine first).
  std::vector<std::vector<std::pair<SetKey, int>>> sets_by_slot;
  if (root) {
    for (size_t i = 0; i < root->instance_sets.size(); ++i) {
      const StaticBatchInstanceSet& set = root->instance_sets[i];
      const size_t slot = static_cast<size_t>(slots.slot_of(set.mesh.get()));
      if (sets_by_slot.size() <= slot) sets_by_slot.resize(slot + 1);
      sets_by_slot[slot].push_back(
          {{set.mesh.get(), set.range.first_index, set.range.index_count, set.material.get(), set.receive_shadows},
           static_cast<int>(i)});
    }
  }
  std::vector<int> uses;
  // Siblings share their parent's matrix: it is worked out once for a run of them.
  const Transform* last_parent = nullptr;
  glm::mat4 parent_world(1);
  const auto world_of = [&](const Transform& t) {
    const Transform* p = t.parent();
    if (!p) return t.local_to_world();
    if (p != last_parent) {
      last_parent = p;
      parent_world = p->local_to_world();
    }
    // Translation, rotation and scale put together directly (no matrix products).
    glm::mat4 local = glm::mat4_cast(t.local_rotation());
    const glm::vec3 scale = t.local_scale();
    local[0] *= scale.x;
    local[1] *= scale.y;
    local[2] *= scale.z;
    local[3] = glm::vec4(t.local_position(), 1);
    return parent_world * local;
  };
  const auto consider = [&](MeshRenderer* r, const MeshFilter* filter) {
    if (!r->enabled() || r->is_batched() || r->materials.empty()) return;
    if (!filter || !filter->shared_mesh || filter->shared_mesh->indices.empty()) return;
    const Mesh& mesh = *filter->shared_mesh;
    const glm::mat4 model = world_of(r->transform());
    const glm::vec3 c = mesh.bounds().empty() ? glm::vec3(model[3]) : glm::vec3(model * glm::vec4(mesh.bounds().center(), 1));
    const int cx = static_cast<int>(std::floor(c.x / chunk)), cz = static_cast<int>(std::floor(c.z / chunk));
    // Position inside the chunk on a 1024-step grid, for the member order.
    const auto fine = [&](float v, int cell) {
      return static_cast<uint32_t>(std::clamp((v / chunk - static_cast<float>(cell)) * 1024.0f, 0.0f, 1023.0f));
    };
    const StaticBatchLod lod = lod_of(*r, model);
    // How far away the member vanishes (size over screen height, in steps of
    // about 2 %); members without LOD never do.
    int reach = std::numeric_limits<int>::max();
    if (const LODGroup* g = r->lod_group(); g && g->lod_count() > 0) {
      const float h = g->transition_height(g->lod_count() - 1);
      if (h > 0) reach = static_cast<int>(std::lround(std::log(std::max(1e-6f, lod.size / h)) * 50.0f));
    }
    const int slot = slots.slot_of(&mesh);
    if (static_cast<int>(uses.size()) <= slot) uses.resize(static_cast<size_t>(slot) + 1, 0);
    ++uses[static_cast<size_t>(slot)];
    candidates.push_back(
        {r, filter->shared_mesh, slot, model, cx, cz, morton(fine(c.x, cx), fine(c.z, cz)), reach, lod});
  };
  container.visit_hierarchy(false, [&](const GameObject& g) {
    const MeshFilter* filter = g.get_component<MeshFilter>();
    if (!filter) return true;  // nothing to draw here
    for (MeshRenderer* r : g.get_components<MeshRenderer>()) consider(r, filter);
    return true;
  });
  if (candidates.empty()) return 0;

  if (!root) root = container.add_component<StaticBatchRoot>();
  sets_by_slot.resize(static_cast<size_t>(slots.size()));
  const auto set_of = [&](const Candidate& c, const SubMesh& range, const std::shared_ptr<Material>& mat) {
    const SetKey key{c.mesh.get(), range.first_index, range.index_count, mat.get(), c.renderer->receive_shadows};
    std::vector<std::pair<SetKey, int>>& list = sets_by_slot[static_cast<size_t>(c.slot)];
    for (const auto& [k, index] : list)
      if (k == key) return index;
    const int index = static_cast<int>(root->instance_sets.size());
    root->instance_sets.push_back({c.mesh, range, mat, c.renderer->receive_shadows});
    list.push_back({key, index});
    return index;
  };

  std::map<ChunkKey, Group> groups;
  // Neighbouring renderers mostly share a chunk: the last one found is tried first.
  ChunkKey last_key{};
  Group* last = nullptr;
  const auto group_of = [&](const ChunkKey& key) -> Group& {
    if (!last || key != last_key) {
      last = &groups[key];
      last_key = key;
    }
    return *last;
  };
  for (const Candidate& c : candidates) {
    const Mesh& mesh = *c.mesh;
    const bool instanced =
        options.instance_min_uses > 0 && uses[static_cast<size_t>(c.slot)] >= options.instance_min_uses;
    const std::vector<std::shared_ptr<Material>>& mats = c.renderer->materials;
    const bool cast = c.renderer->cast_shadows, receive = c.renderer->receive_shadows;
    if (instanced) {
      // Every material's instances of a cell share one chunk, and a
      // renderer's sub-meshes share its matrix and LOD.
      Group& g = group_of({nullptr, c.cx, c.cz, cast, receive});
      const uint32_t member = static_cast<uint32_t>(g.instance_members.size());
      bool any = false;
      for (int s = 0; s < mesh.submesh_count(); ++s) {
        const std::shared_ptr<Material>& mat = mats[std::min(static_cast<size_t>(s), mats.size() - 1)];
        const SubMesh range = mesh.submesh(s);
        if (!mat || range.index_count == 0) continue;
        g.instances.push_back({member, set_of(c, range, mat)});
        any = true;
      }
      if (!any) continue;
      g.instance_members.push_back({c.renderer, c.model, c.lod});
      g.instance_bounds.encapsulate(world_box(mesh.bounds(), c.model));
      continue;
    }
    for (int s = 0; s < mesh.submesh_count(); ++s) {
      const std::shared_ptr<Material>& mat = mats[std::min(static_cast<size_t>(s), mats.size() - 1)];
      const SubMesh range = mesh.submesh(s);
      if (!mat || range.index_count == 0) continue;
      Group& g = group_of({mat.get(), c.cx, c.cz, cast, receive});
      if (!g.material) g.material = mat;
      g.parts.push_back({c.renderer, &mesh, range, c.model, c.reach, c.order, c.lod});
    }
  }

  for (auto& [key, group] : groups) {
    StaticBatchChunk out;
    if (!group.parts.empty()) out = merged_chunk(group.parts);
    out.material = group.material;
    out.cell = {std::get<1>(key), std::get<2>(key)};
    out.cast_shadows = std::get<3>(key);
    out.receive_shadows = std::get<4>(key);
    if (!group.instances.empty()) {
      out.instance_members = std::move(group.instance_members);
      out.instances = std::move(group.instances);
      out.bounds.encapsulate(group.instance_bounds);
    }
    root->chunks.push_back(std::move(out));
  }
  RenderWorld& world = render_world();
  for (const Candidate& c : candidates) {
    if (c.renderer->is_batched()) continue;
    c.renderer->batch_ = root;
    c.renderer->batch_index_ = 0;
    world.remove(*c.renderer);
  }
  if (root->is_active_and_enabled()) world.add(*root);
  return static_cast<int>(candidates.size());
}

}  // namespace engine
