// The tile mesh table: for each mesh index the mesh a tile shows and the
// triangle mesh it collides with, and the one palette material every tile
// draws with, shared by every tile of a city. Built once per engine (from the
// art's models, or stand-in blocks when the art is missing); read-only after.
// Main thread.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics3d_collider.h"
#include "engine/render3d_material.h"
#include "engine/render3d_mesh.h"

namespace city {

struct TileMeshTable {
  // Indexed by mesh index (60 entries); an empty entry shows and collides
  // with nothing. Sub-mesh 0 is the piece itself; a piece with lit parts
  // (windows, lamps) has their glow as sub-mesh 1, a hair in front of them.
  std::vector<std::shared_ptr<engine::Mesh>> meshes;
  std::vector<std::shared_ptr<const engine::CollisionMesh>> collision;  // the piece only
  // The city's palette material: every tile shares it, so the whole static
  // city batches by this one material.
  std::shared_ptr<engine::Material> material;
  // The glow's material (transparent), whose tint the day cycle turns up at night.
  std::shared_ptr<engine::Material> lights;
  // What a tile's renderer draws its sub-meshes with: {material, lights}.
  std::vector<std::shared_ptr<engine::Material>> materials;
  // Side of one cell in the meshes' units (metres).
  float cellSize = 20.0f;
  bool standIn = false;  // built from blocks because the art was missing

  // tile_<index>.glb for every index from `modelDir`, each file's nodes
  // merged into one mesh, with the palette image beside them. Any missing or
  // unreadable file makes the whole table stand-in blocks (one log line).
  static std::shared_ptr<const TileMeshTable> Load(const std::filesystem::path& modelDir);
  // Plain blocks on a small palette of their own: flat road slabs, boxes for
  // buildings by district and height, low green lots for woodland.
  static std::shared_ptr<const TileMeshTable> Blocks(float cellSize = 20.0f);
  // The engine's shared table for `modelDir`, loaded on first use.
  static std::shared_ptr<const TileMeshTable> Shared(const std::filesystem::path& modelDir);

  // A collision mesh with the triangles of `mesh`.
  static std::shared_ptr<const engine::CollisionMesh> CollisionOf(const engine::Mesh& mesh);
};

using TileMeshTablePtr = std::shared_ptr<const TileMeshTable>;

// Where the build puts the generated models (empty when it did not say).
std::filesystem::path DefaultModelDir();

}  // namespace city
