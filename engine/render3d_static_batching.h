// Static batching: the meshes under a container are merged, by material, into
// combined meshes per spatial chunk, so a frame draws a few chunks instead of
// every object. Members keep their own index range, so a member hidden by
// its LOD group or disabled is left out of the chunk's draw (the visible
// ranges that touch become one draw call). Batched objects must not move
// afterwards, and their LOD groups are set up before combining. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/render3d_material.h"
#include "engine/render3d_mesh.h"

namespace engine {

class MeshRenderer;

// One combined mesh of one material in one chunk.
struct StaticBatchChunk {
  std::shared_ptr<Material> material;
  std::shared_ptr<Mesh> mesh;  // world-space vertices
  Bounds bounds;               // world
  glm::ivec2 cell{0};          // chunk column and row on the xz grid
  bool cast_shadows = true;
  bool receive_shadows = true;
  struct Member {
    Ref<MeshRenderer> renderer;
    uint32_t first_index = 0;
    uint32_t index_count = 0;
    // The member's LOD group as it was when combined (static objects do not
    // move, so its centre and size are kept rather than recomputed).
    bool has_lod = false;
    int lod_level = 0;
    glm::vec3 lod_center{0};
    float lod_size = 0;
    float lod_height = 0;  // drawn at screen heights in [lod_height, lod_upper)
    float lod_upper = 1e9f;
    float lod_fade = 0;
  };
  std::vector<Member> members;  // in index order
};

// Holds the batches of one container (added to it by Combine); destroying
// the container drops them.
class StaticBatchRoot : public Behaviour<StaticBatchRoot> {
 public:
  StaticBatchRoot() = default;
  // Batches are not cloned: the copy's renderers draw on their own.
  StaticBatchRoot(const StaticBatchRoot& other);

  std::vector<StaticBatchChunk> chunks;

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
