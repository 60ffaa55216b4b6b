// Static batching: the meshes under a container are grouped, by material,
// into spatial chunks, so a frame tests a few chunks instead of every object.
// A mesh used once or a few times is merged into the chunk's combined mesh;
// members keep their own index range, so a member hidden by its LOD group or
// disabled is left out of the chunk's draw (the visible ranges that touch
// become one draw call). A mesh repeated many times (the city's tiles) is not
// copied: each chunk keeps its members' matrices, and a frame draws all of
// them in view with one instanced call per mesh and material. Batched objects
// must not move afterwards, and their LOD groups are set up before combining.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render3d/render3d_material.h"
#include "engine/render3d/render3d_mesh.h"

namespace engine {

class MeshRenderer;

// A member's LOD group as it was when combined (static objects do not move,
// so its centre and size are kept rather than recomputed).
struct StaticBatchLod {
  bool has_lod = false;
  int level = 0;
  glm::vec3 center{0};
  float size = 0;
  float height = 0;  // drawn at screen heights in [height, upper)
  float upper = 1e9f;
  float fade = 0;
};

// The members of one chunk of the xz grid: either one material's merged
// members (a combined mesh), or the instanced members of every material.
struct StaticBatchChunk {
  std::shared_ptr<Material> material;  // of the merged members; null for an instanced chunk
  std::shared_ptr<Mesh> mesh;          // world-space vertices of the merged members; null when none
  Bounds bounds;                       // world, of every member
  glm::ivec2 cell{0};                  // chunk column and row on the xz grid
  bool cast_shadows = true;
  bool receive_shadows = true;
  struct Member {
    Ref<MeshRenderer> renderer;
    uint32_t first_index = 0;
    uint32_t index_count = 0;
    StaticBatchLod lod;
  };
  std::vector<Member> members;  // merged, in index order
  // A renderer drawn instanced: its matrix and LOD, shared by its sub-meshes.
  struct InstanceMember {
    Ref<MeshRenderer> renderer;
    glm::mat4 model{1};
    StaticBatchLod lod;
  };
  std::vector<InstanceMember> instance_members;
  // One sub-mesh of an instanced member, drawn with its set.
  struct Instance {
    uint32_t member = 0;  // instance_members
    int set = 0;          // StaticBatchRoot::instance_sets
  };
  std::vector<Instance> instances;
};

// A repeated mesh range and its material, drawn instanced.
struct StaticBatchInstanceSet {
  std::shared_ptr<const Mesh> mesh;  // kept alive by the batch
  SubMesh range;
  std::shared_ptr<Material> material;
  bool receive_shadows = true;
};

// Holds the batches of one container (added to it by Combine); destroying
// the container drops them.
class StaticBatchRoot : public Behaviour<StaticBatchRoot> {
 public:
  StaticBatchRoot() = default;
  // Batches are not cloned: the copy's renderers draw on their own.
  StaticBatchRoot(const StaticBatchRoot& other);

  std::vector<StaticBatchChunk> chunks;
  std::vector<StaticBatchInstanceSet> instance_sets;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class RenderWorld;
  int table_index_ = -1;
};

struct StaticBatchingOptions {
  // Side of a chunk on the xz plane, metres.
  float chunk_size = 64.0f;
  // A mesh used by at least this many renderers in one combine is drawn
  // instanced rather than copied into the chunks; 0 copies every mesh.
  int instance_min_uses = 0;
};

class StaticBatching {
 public:
  // Combines every active, enabled MeshRenderer under `container` (itself
  // included) that has a mesh and is not batched yet. Returns the number of
  // renderers combined. Calling it again adds the new renderers as new chunks.
  static int combine(GameObject& container, const StaticBatchingOptions& options = {});
  static int Combine(GameObject& container) { return combine(container); }
};

}  // namespace engine
