#include "city/tiles/city_ground.h"

#include <memory>

#include "engine/engine.h"
#include "engine/physics3d.h"

namespace city {

namespace {

// Cells per slab side: a slab is about one of the physics' ground cells, so
// a city is a thousand slabs, not a slab per empty cell.
constexpr int kSlabCells = 8;
// A hair under the tiles' base, where the ride draws its ground plane: the
// rider stands on what is drawn, and the tiles' own faces stay on top.
constexpr float kGroundY = -0.03f;

// A flat square of side `side` about the origin, facing up: two triangles.
// A mesh and not a box: the bike's wheels ride over the seams between
// triangles as over one surface, which box edges do not give.
std::shared_ptr<const engine::CollisionMesh> Slab(float side) {
  auto m = std::make_shared<engine::CollisionMesh>();
  const float h = side * 0.5f;
  m->vertices = {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}};
  m->indices = {0, 1, 2, 0, 2, 3};
  return m;
}

}  // namespace

void LayCityGround(engine::GameObject& container, int width, int height, float pitch) {
  if (width <= 0 || height <= 0 || !(pitch > 0)) return;
  engine::GameObject* ground = engine::create_object("Ground", &container);
  const float side = pitch * static_cast<float>(kSlabCells);
  const auto slab = Slab(side);
  // From the cell before the first to the cell after the last, on both axes.
  const float x0 = -1.5f * pitch, z0 = -1.5f * pitch;
  const float x1 = (static_cast<float>(width) + 0.5f) * pitch, z1 = (static_cast<float>(height) + 0.5f) * pitch;
  for (float z = z0; z < z1; z += side) {
    for (float x = x0; x < x1; x += side) {
      engine::GameObject* g = engine::create_object("GroundSlab", ground);
      g->transform().set_local_position({x + side * 0.5f, kGroundY, z + side * 0.5f});
      g->add_component<engine::MeshCollider>()->mesh = slab;
    }
  }
}

}  // namespace city
