// Skinned meshes: a mesh whose vertices follow up to four bones each (the
// joints of a glTF skin, one object per joint), skinned on the GPU. A frame
// poses every enabled renderer once (joint pose x inverse bind, in the
// renderer's frame), culls it by its bones' box (enabled renderers are
// listed in the render table, render3d_world.h), and draws renderers that
// share mesh and materials as one instanced call per sub-mesh, their bone
// matrices side by side in Frame3D::bones. Main thread only.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/render3d/render3d_frame.h"
#include "engine/render3d/render3d_material.h"
#include "engine/render3d/render3d_mesh.h"

namespace engine {

// One skin of a model, shared by every clone: joint names, each joint's
// parent in the list (-1 when its parent is no joint) and the inverse bind
// matrices (model space at rest -> the joint's space).
struct SkinData {
  std::vector<std::string> joint_names;
  std::vector<int> joint_parents;
  std::vector<glm::mat4> inverse_bind;
  int joint_count() const { return static_cast<int>(inverse_bind.size()); }
};

class SkinnedMeshRenderer : public Behaviour<SkinnedMeshRenderer> {
 public:
  SkinnedMeshRenderer() = default;
  // A clone lists itself on its own (and its bones point into the clone).
  SkinnedMeshRenderer(const SkinnedMeshRenderer& other);

  std::shared_ptr<Mesh> shared_mesh;
  // One per sub-mesh; a sub-mesh past the end uses the last material.
  std::vector<std::shared_ptr<Material>> materials;
  std::shared_ptr<const SkinData> skin;
  // The joints' objects, one per skin joint (a clone's point at its own copies).
  std::vector<Ref<GameObject>> bones;
  bool cast_shadows = true;
  bool receive_shadows = true;
  // How far the surface reaches past the joints (the box that culls it).
  float bounds_margin = 0.4f;

  std::shared_ptr<Material> material_for(int submesh) const;
  int bone_count() const { return skin ? skin->joint_count() : 0; }

  // The skinning matrices of the current pose, in this object's frame, into
  // out[0 .. bone_count()); false (identity written) when a bone is gone.
  bool compute_bone_matrices(std::span<glm::mat4> out) const;
  // The world box around the posed bones, widened by bounds_margin.
  Bounds posed_world_bounds(std::span<const glm::mat4> bone_matrices) const;

  // The same sum the vertex shader makes: vertex `v` of `mesh` moved by the
  // weighted bone matrices (in the renderer's frame).
  static glm::vec3 skin_position(const Mesh& mesh, int v, std::span<const glm::mat4> bone_matrices);
  // Every vertex of the current pose in world space (the CPU reference path).
  void skinned_world_positions(std::vector<glm::vec3>& out) const;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class RenderWorld;
  int table_index_ = -1;  // place in the render table while listed
};

// Adds the skinned renderers seen by `view` (and casting into `light` when it
// is given) to `pass`, their bones to out.bones and their counts to out.stats.
void collect_skinned_meshes(const Frustum& view, const Frustum* light, unsigned layer_mask, CameraPass3D& pass,
                            Frame3D& out);

}  // namespace engine
