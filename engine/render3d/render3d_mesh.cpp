/*
 * Holds the geometry operations on meshes and their boxes: transforming bounds, deriving normals
 * and building the cube and the plane. Each mesh gets its own id when constructed, and version_
 * rises when its contents are replaced or marked changed, so a cached copy can be matched by id
 * and checked by version. Editing the public arrays changes neither bounds nor version until
 * mark_changed runs.
 */
#include "engine/render3d/render3d_mesh.h"

#include <atomic>
#include <cmath>

namespace engine {

namespace {
uint64_t next_mesh_id() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

Bounds Bounds::transformed(const glm::mat4& m) const {
  // The default empty box has centre 0 and extents 0, so without this exit it would become a point
  // at the matrix's translation.
  if (empty()) return {};
  // The box of a transformed box: centre moved, extents through |m|.
  const glm::vec3 c = glm::vec3(m * glm::vec4(center(), 1.0f));
  const glm::vec3 e = extents();
  // Half sizes add up through absolute matrix entries, m[j][i] being column j, row i. A box with
  // extents 1 turned 45 degrees about z gets 0.707 + 0.707 = 1.414 in x and y.
  glm::vec3 r(0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i] += std::fabs(m[j][i]) * e[j];
  return {c - r, c + r};
}

Mesh::Mesh() : id_(next_mesh_id()) {}

Mesh::Mesh(const Mesh& o)
    : name(o.name),
      positions(o.positions),
      normals(o.normals),
      uvs(o.uvs),
      uvs2(o.uvs2),
      joints(o.joints),
      weights(o.weights),
      indices(o.indices),
      submeshes(o.submeshes),
      bounds_(o.bounds_),
      id_(next_mesh_id()) {}

Mesh& Mesh::operator=(const Mesh& o) {
  if (this == &o) return *this;
  name = o.name;
  positions = o.positions;
  normals = o.normals;
  uvs = o.uvs;
  uvs2 = o.uvs2;
  joints = o.joints;
  weights = o.weights;
  indices = o.indices;
  submeshes = o.submeshes;
  bounds_ = o.bounds_;
  // The id stays while the contents change, so the version must rise for a copy keyed on the id to
  // be seen as stale.
  ++version_;
  return *this;
}

SubMesh Mesh::submesh(int i) const {
  if (submeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
  // An index out of range yields an empty range, which counts as zero triangles.
  if (i < 0 || i >= static_cast<int>(submeshes.size())) return {};
  return submeshes[static_cast<size_t>(i)];
}

void Mesh::recalculate_bounds() {
  bounds_ = {};
  for (const glm::vec3& p : positions) bounds_.encapsulate(p);
}

void Mesh::recalculate_flat_normals() {
  normals.assign(positions.size(), glm::vec3(0, 1, 0));
  // Testing i + 2 skips an incomplete triangle at the end and, unlike size() - 2, cannot wrap
  // round on an empty array.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    const float len = glm::length(n);
    // A triangle without area has no direction; pointing up avoids dividing by zero.
    n = len > 0 ? n / len : glm::vec3(0, 1, 0);
    normals[a] = normals[b] = normals[c] = n;
  }
}

void Mesh::mark_changed() {
  recalculate_bounds();
  ++version_;
}

// Skips the pass over all positions; the given box is stored unchecked.
void Mesh::mark_changed(const Bounds& bounds) {
  bounds_ = bounds;
  ++version_;
}

std::shared_ptr<Mesh> Mesh::cube(const glm::vec3& size) {
  auto m = std::make_shared<Mesh>();
  m->name = "Cube";
  const glm::vec3 h = size * 0.5f;
  // Each face: its normal and two axes spanning it (counter-clockwise seen from outside).
  const glm::vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
  const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& f : faces) {
    const uint32_t base = static_cast<uint32_t>(m->positions.size());
    for (const glm::vec2& c : corners) {
      // For size 2, h is 1 and the first face's first corner is (1,0,0) + (0,0,1) + (0,-1,0) =
      // (1,-1,1).
      m->positions.push_back((f[0] + f[1] * c.x + f[2] * c.y) * h);
      m->normals.push_back(f[0]);
      m->uvs.push_back((c + 1.0f) * 0.5f);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m->indices.push_back(base + i);
  }
  m->mark_changed();
  return m;
}

std::shared_ptr<Mesh> Mesh::plane(const glm::vec2& size) {
  auto m = std::make_shared<Mesh>();
  m->name = "Plane";
  const glm::vec2 h = size * 0.5f;
  m->positions = {{-h.x, 0, -h.y}, {h.x, 0, -h.y}, {h.x, 0, h.y}, {-h.x, 0, h.y}};
  m->normals.assign(4, glm::vec3(0, 1, 0));
  m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Counter-clockwise seen from above.
  m->indices = {0, 2, 1, 0, 3, 2};
  m->mark_changed();
  return m;
}

}  // namespace engine
