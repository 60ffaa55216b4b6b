// Ground wherever a rider can get to: every cell beside a road has something
// solid at street level under its middle, tile or no tile, in cities of
// several seeds at the ride's size.
#include <gtest/gtest.h>

#include <string>

#include "city/grid/cell_codes.h"
#include "city/grid/city_maker.h"
#include "city/grid/ride_city_settings.h"
#include "city/tiles/tile_meshes.h"
#include "city/tiles/world_tile.h"
#include "engine/physics3d.h"
#include "tests/support/engine_fixture.h"

namespace {

// Builds a whole city for each seed and casts one ray down through the middle of every non-road
// cell that has a road on one of its four sides. The grid decides which cells are tried, and the
// physics world, filled by the same generation, decides whether something solid is there. Misses
// are counted, not asserted one by one, so a failure reports the total and the first cell.
class CityGroundTest : public testsupport::EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(CityGroundTest, EveryCellBesideARoadHasGroundUnderItsMiddle) {
  engine::GameObject* cityObject = engine::create_object("City");
  auto* maker = cityObject->add_component<city::CityMaker>();
  city::ApplyRideSceneCitySettings(*maker);
  maker->cityWidth = 400;
  maker->cityHeight = 200;
  maker->spacing = 20;
  // With this off, step() starts the component without building, so the only city is the one
  // MakeGrid makes from the parameter seed.
  maker->randomSeedOnStart = false;
  maker->staticBatchMeshes = false;
  maker->createMapTexture = false;
  engine::GameObject* tileTemplate = engine::create_object("Tile");
  auto* tile = tileTemplate->add_component<city::WorldTile>();
  tile->_cityMaker = maker;
  tile->meshes = city::TileMeshTable::Blocks();
  tileTemplate->set_active(false);
  maker->cubePrefab = tileTemplate;
  step();
  maker->randomSeed = GetParam();
  ASSERT_TRUE(maker->MakeGrid());

  engine::Physics3D& physics = eng().physics3d();
  const engine::Transform& cells = maker->_worldCells->transform();
  int beside = 0, empty = 0, missed = 0;
  std::string first;
  for (int i = 0; i < maker->citySize; ++i) {
    const int x = maker->CellX(i), y = maker->CellY(i);
    const int code = maker->_CityGrid[i];
    if (city::IsRoadCode(code)) continue;
    bool road = false;
    for (glm::ivec2 d : {glm::ivec2(1, 0), glm::ivec2(-1, 0), glm::ivec2(0, 1), glm::ivec2(0, -1)}) {
      const int nx = x + d.x, ny = y + d.y;
      // Without this check a step off the side would wrap into another row: from (0, 3), nx = -1
      // gives index 1199, which is cell (399, 2).
      if (nx < 0 || ny < 0 || nx >= maker->cityWidth || ny >= maker->cityHeight) continue;
      road = road || city::IsRoadCode(maker->_CityGrid[nx + ny * maker->cityWidth]);
    }
    if (!road) continue;
    ++beside;
    if (code == city::CellCode::Empty) ++empty;
    // The 20 must match maker->spacing, since cells sit at that pitch in the container's local
    // space.
    const glm::vec3 centre = cells.transform_point(glm::vec3(static_cast<float>(x) * 20.0f, 0, static_cast<float>(y) * 20.0f));
    // From above the roofs down to just under street level.
    const engine::RaycastHit hit = physics.raycast(centre + glm::vec3(0, 400, 0), {0, -1, 0}, 400.5f);
    if (!hit) {
      if (first.empty()) first = "(" + std::to_string(x) + ", " + std::to_string(y) + "), code " + std::to_string(code);
      ++missed;
    }
  }
  // These two keep the test from passing on a city that offers hardly any cells to try.
  EXPECT_GT(beside, 1000);
  EXPECT_GT(empty, 0) << "no empty cell beside a road in this city: the case is not tried";
  EXPECT_EQ(missed, 0) << missed << " of " << beside << " cells beside a road have nothing under them, first " << first;
}

INSTANTIATE_TEST_SUITE_P(Seeds, CityGroundTest, ::testing::Values(24680, 7, 31337),
                         [](const ::testing::TestParamInfo<int>& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
