// What a 3D object draws: a MeshFilter holds its (shared) mesh and a
// MeshRenderer draws it with one material per sub-mesh. Enabled renderers
// are listed in the engine's render table (render3d_world.h) so a frame
// never walks every object. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/render3d/render3d_material.h"
#include "engine/render3d/render3d_mesh.h"

namespace engine {

class LODGroup;
class StaticBatchRoot;

class MeshFilter : public Behaviour<MeshFilter> {
 public:
  // Shared with every clone and with colliders built from it.
  std::shared_ptr<Mesh> shared_mesh;
  Mesh* mesh() const { return shared_mesh.get(); }
};

class MeshRenderer : public Behaviour<MeshRenderer> {
 public:
  MeshRenderer() = default;
  // A clone is drawn on its own: it belongs to no batch (a LOD group copied
  // with it is re-pointed at the copy by instantiate).
  MeshRenderer(const MeshRenderer& other);

  // One per sub-mesh; a sub-mesh past the end uses the last material.
  std::vector<std::shared_ptr<Material>> materials;
  bool cast_shadows = true;
  bool receive_shadows = true;

  std::shared_ptr<Material> material() const { return materials.empty() ? nullptr : materials.front(); }
  void set_material(std::shared_ptr<Material> m) {
    if (materials.empty()) materials.push_back(std::move(m));
    else materials.front() = std::move(m);
  }
  std::shared_ptr<Material> material_for(int submesh) const;

  // The mesh of this object's MeshFilter, or nullptr.
  const Mesh* mesh() const;
  // World bounds of the mesh under the object's transform (empty without a mesh).
  Bounds world_bounds() const;

  // Set by StaticBatching::Combine: the renderer draws as part of that batch.
  bool is_batched() const { return batch_index_ >= 0; }
  // Set by LODGroup::set_lods.
  LODGroup* lod_group() const;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class StaticBatching;
  friend class LODGroup;
  friend class RenderWorld;
  int table_index_ = -1;  // place in the render table while listed
  int batch_index_ = -1;  // member index in its batch
  Ref<StaticBatchRoot> batch_;
  Ref<LODGroup> lod_group_;
};

}  // namespace engine
