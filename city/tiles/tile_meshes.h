// The tile mesh table: for each mesh index the mesh a tile shows and the
// triangle mesh it collides with, shared by every tile of a city. Built once
// (from the art's models or by hand in tests), read-only after; main thread.
#pragma once

#include <memory>
#include <vector>

#include "engine/physics3d_collider.h"

struct TileMeshTable {
  // Indexed by mesh index; an empty entry shows and collides with nothing.
  std::vector<std::shared_ptr<const engine::CollisionMesh>> collision;
};

using TileMeshTablePtr = std::shared_ptr<const TileMeshTable>;
