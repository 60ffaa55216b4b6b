/*
 * Connects a renderer to the mesh on its object, to its materials and to the render table, which
 * it joins when enabled unless a batch already draws it.
 */
#include "engine/render3d/render3d_renderer.h"

#include "engine/core/engine.h"
#include "engine/render3d/render3d_lod_group.h"
#include "engine/render3d/render3d_static_batching.h"
#include "engine/render3d/render3d_world.h"

namespace engine {

// table_index_ and batch_index_ keep their default of -1, so the copy counts as neither listed nor
// batched.
MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Behaviour<MeshRenderer>(o),
      materials(o.materials),
      cast_shadows(o.cast_shadows),
      receive_shadows(o.receive_shadows),
      lod_group_(o.lod_group_) {}

std::shared_ptr<Material> MeshRenderer::material_for(int submesh) const {
  if (materials.empty()) return nullptr;
  // Clamps at both ends: with two materials, sub-mesh 5 uses material 1 and sub-mesh -1 uses
  // material 0.
  const size_t i = std::min(static_cast<size_t>(submesh < 0 ? 0 : submesh), materials.size() - 1);
  return materials[i];
}

const Mesh* MeshRenderer::mesh() const {
  const MeshFilter* f = get_component<MeshFilter>();
  return f ? f->mesh() : nullptr;
}

Bounds MeshRenderer::world_bounds() const {
  const Mesh* m = mesh();
  if (!m) return {};
  return m->bounds().transformed(transform().local_to_world());
}

LODGroup* MeshRenderer::lod_group() const { return lod_group_.get(); }

void MeshRenderer::on_enable() {
  if (!is_batched()) render_world().add(*this);
}

void MeshRenderer::on_disable() { render_world().remove(*this); }

void MeshRenderer::on_destroy() { render_world().remove(*this); }

}  // namespace engine
