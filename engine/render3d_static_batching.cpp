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
      icount += p.range.index_count;
    }
    mesh->positions.reserve(vcount);
    mesh->normals.reserve(vcount);
    mesh->uvs.reserve(vcount);
    mesh->indices.reserve(icount);
    for (const Part& p : parts) {
      const uint32_t base = static_cast<uint32_t>(mesh->positions.size());
      const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(p.model)));
      const Mesh& m = *p.mesh;
      for (size_t i = 0; i < m.positions.size(); ++i) {
        mesh->positions.push_back(glm::vec3(p.model * glm::vec4(m.positions[i], 1)));
        const glm::vec3 n = i < m.normals.size() ? normal_matrix * m.normals[i] : glm::vec3(0, 1, 0);
        const float len = glm::length(n);
        mesh->normals.push_back(len > 0 ? n / len : glm::vec3(0, 1, 0));
        mesh->uvs.push_back(i < m.uvs.size() ? m.uvs[i] : glm::vec2(0));
      }
      StaticBatchChunk::Member member;
      member.renderer = p.renderer;
      member.first_index = static_cast<uint32_t>(mesh->indices.size());
      member.index_count = p.range.index_count;
      const uint32_t end = std::min<uint32_t>(p.range.first_index + p.range.index_count,
                                              static_cast<uint32_t>(m.indices.size()));
      for (uint32_t i = p.range.first_index; i < end; ++i) mesh->indices.push_back(base + m.indices[i]);
      member.index_count = static_cast<uint32_t>(mesh->indices.size()) - member.first_index;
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
    mesh->mark_changed();
    out.bounds = mesh->bounds();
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
