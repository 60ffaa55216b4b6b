#include "engine/render3d_static_batching.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "engine/render3d_lod_group.h"
#include "engine/render3d_renderer.h"
#include "engine/render3d_world.h"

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

}  // namespace

StaticBatchRoot::StaticBatchRoot(const StaticBatchRoot& o) : Behaviour<StaticBatchRoot>(o) {}

void StaticBatchRoot::on_enable() { render_world().add(*this); }
void StaticBatchRoot::on_disable() { render_world().remove(*this); }
void StaticBatchRoot::on_destroy() { render_world().remove(*this); }

int StaticBatching::combine(GameObject& container, const StaticBatchingOptions& options) {
  const float chunk = options.chunk_size > 0 ? options.chunk_size : 64.0f;
  std::map<ChunkKey, std::vector<Part>> groups;
  std::map<ChunkKey, std::shared_ptr<Material>> materials;
  int combined = 0;
  for (MeshRenderer* r : container.get_components_in_children<MeshRenderer>(false)) {
    if (!r->enabled() || r->is_batched()) continue;
    const Mesh* mesh = r->mesh();
    if (!mesh || mesh->indices.empty() || r->materials.empty()) continue;
    const glm::mat4 model = r->transform().local_to_world();
    const glm::vec3 c = mesh->bounds().empty() ? glm::vec3(model[3]) : glm::vec3(model * glm::vec4(mesh->bounds().center(), 1));
    const int cx = static_cast<int>(std::floor(c.x / chunk)), cz = static_cast<int>(std::floor(c.z / chunk));
    // Position inside the chunk on a 1024-step grid, for the member order.
    const auto fine = [&](float v, int cell) {
      return static_cast<uint32_t>(std::clamp((v / chunk - static_cast<float>(cell)) * 1024.0f, 0.0f, 1023.0f));
    };
    const uint32_t order = morton(fine(c.x, cx), fine(c.z, cz));
    // How far away the member vanishes (size over screen height, in steps of
    // about 2 %); members without LOD never do.
    int reach = std::numeric_limits<int>::max();
    if (const LODGroup* g = r->lod_group(); g && g->lod_count() > 0) {
      const float h = g->transition_height(g->lod_count() - 1);
      if (h > 0) reach = static_cast<int>(std::lround(std::log(std::max(1e-6f, g->world_size() / h)) * 50.0f));
    }
    for (int s = 0; s < mesh->submesh_count(); ++s) {
      std::shared_ptr<Material> mat = r->material_for(s);
      if (!mat) continue;
      const ChunkKey key{mat.get(), cx, cz, r->cast_shadows, r->receive_shadows};
      materials.emplace(key, mat);
      groups[key].push_back({r, mesh, mesh->submesh(s), model, reach, order});
    }
    ++combined;
  }
  if (groups.empty()) return 0;

  StaticBatchRoot* root = container.get_component<StaticBatchRoot>();
  if (!root) root = container.add_component<StaticBatchRoot>();
  for (auto& [key, parts] : groups) {
    // Members that vanish together sit together, nearby ones next to each
    // other: as the camera moves, the hidden ones cut a chunk into few runs.
    std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) {
      if (a.reach != b.reach) return a.reach > b.reach;
      return a.order < b.order;
    });
    StaticBatchChunk out;
    out.material = materials[key];
    out.cell = {std::get<1>(key), std::get<2>(key)};
    out.cast_shadows = std::get<3>(key);
    out.receive_shadows = std::get<4>(key);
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
      CopyToWorld(m, p.model, mesh->positions.data() + at, mesh->normals.data() + at, mesh->uvs.data() + at,
                  bounds);
      if (second) {
        const std::vector<glm::vec2>& from = m.uvs2.empty() ? m.uvs : m.uvs2;
        for (size_t i = 0; i < m.positions.size(); ++i)
          mesh->uvs2[at + i] = i < from.size() ? from[i] : glm::vec2(0);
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
      if (LODGroup* g = p.renderer->lod_group(); g && g->lod_count() > 0) {
        const int level = g->level_of(p.renderer);
        member.has_lod = true;
        member.lod_center = g->world_center();
        member.lod_size = g->world_size();
        member.lod_height = g->transition_height(level < 0 ? 0 : level);
        member.lod_fade = g->fade_width(level < 0 ? 0 : level);
        member.lod_level = level;
        if (level > 0) member.lod_upper = g->transition_height(level - 1);
      }
      out.members.push_back(member);
    }
    mesh->mark_changed(bounds);
    out.bounds = bounds;
    out.mesh = std::move(mesh);
    root->chunks.push_back(std::move(out));
  }
  for (auto& [key, parts] : groups)
    for (const Part& p : parts) {
      if (p.renderer->is_batched()) continue;
      p.renderer->batch_ = root;
      p.renderer->batch_index_ = 0;
      render_world().remove(*p.renderer);
    }
  if (root->is_active_and_enabled()) render_world().add(*root);
  return combined;
}

}  // namespace engine
