// Triangle meshes for 3D drawing: positions, normals, uvs, indices split into
// sub-meshes (one per material slot) and the local bounds. Meshes are shared
// (std::shared_ptr) between filters, batches and the backend's GPU cache.
// Main thread only; call mark_changed() after editing the arrays.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/type_precision.hpp>

namespace engine {

// An axis-aligned box. An empty box (the default) has min > max.
struct Bounds {
  glm::vec3 min{std::numeric_limits<float>::max()};
  glm::vec3 max{-std::numeric_limits<float>::max()};

  static Bounds from_center_extents(const glm::vec3& center, const glm::vec3& extents) {
    return {center - extents, center + extents};
  }
  bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 extents() const { return empty() ? glm::vec3(0) : (max - min) * 0.5f; }
  glm::vec3 size() const { return empty() ? glm::vec3(0) : max - min; }
  void encapsulate(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void encapsulate(const Bounds& b) {
    if (b.empty()) return;
    encapsulate(b.min);
    encapsulate(b.max);
  }
  bool contains(const glm::vec3& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
  }
  // The box around this box carried through `m` (an affine matrix).
  Bounds transformed(const glm::mat4& m) const;
};

// A range of the index array drawn with one material.
struct SubMesh {
  uint32_t first_index = 0;
  uint32_t index_count = 0;
};

class Mesh {
 public:
  Mesh();
  // A copy is a new mesh (its own id) with the same contents.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  std::string name;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;  // one per position; empty: the renderer shades flat
  std::vector<glm::vec2> uvs;      // one per position; empty: (0, 0)
  // A second set, for maps that say so (the emission map of the art);
  // one per position, empty: the first set.
  std::vector<glm::vec2> uvs2;
  // Skinned meshes: up to four joints per vertex (indices into the skin's
  // joint list) and their weights, one each per position; empty otherwise.
  std::vector<glm::u16vec4> joints;
  std::vector<glm::vec4> weights;
  std::vector<uint32_t> indices;   // triangles
  // Empty: the whole index array is one sub-mesh.
  std::vector<SubMesh> submeshes;

  int submesh_count() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
  SubMesh submesh(int i) const;
  int vertex_count() const { return static_cast<int>(positions.size()); }
  int triangle_count() const { return static_cast<int>(indices.size() / 3); }
  bool skinned() const { return !joints.empty() && joints.size() == positions.size() && weights.size() == positions.size(); }
  uint32_t submesh_triangles(int i) const { return submesh(i).index_count / 3; }

  const Bounds& bounds() const { return bounds_; }
  void set_bounds(const Bounds& b) { bounds_ = b; }
  void recalculate_bounds();
  // Per-face normals for a mesh whose faces do not share vertices (flat art);
  // shared vertices get the normal of the last face that uses them.
  void recalculate_flat_normals();
  // Bounds recalculated and the GPU copy marked stale.
  void mark_changed();
  // The same, for arrays whose bounds the caller already has.
  void mark_changed(const Bounds& bounds);

  // Unique for the process; the backend keys its GPU copy on it.
  uint64_t id() const { return id_; }
  // Goes up on every mark_changed().
  uint32_t version() const { return version_; }

  // Ready-made shapes: a unit cube centred on the origin (24 vertices, flat
  // normals, uvs per face), and a flat quad in the xz plane facing +y.
  static std::shared_ptr<Mesh> cube(const glm::vec3& size = glm::vec3(1));
  static std::shared_ptr<Mesh> plane(const glm::vec2& size = glm::vec2(10));

 private:
  Bounds bounds_;
  uint64_t id_ = 0;
  uint32_t version_ = 0;
};

}  // namespace engine
