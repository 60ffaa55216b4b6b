// Tiles with their art: the chosen mesh on the filter and the collider, the
// level-of-detail group by screen height, and a batched city's draw calls.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "city/grid/city_maker.h"
#include "city/tiles/tile_meshes.h"
#include "city/tiles/world_tile.h"
#include "engine/engine.h"
#include "engine/physics3d.h"
#include "engine/render3d.h"
#include "tests/city/grid_picture.h"
#include "tests/support/engine_fixture.h"

using citytest::Cell;
using citytest::SetPicture;

namespace {

class WorldTileMeshTest : public testsupport::EngineTest {
 protected:
  city::CityMaker* maker = nullptr;
  city::TileMeshTablePtr table;

  void SetUp() override {
    EngineTest::SetUp();
    maker = engine::create_object("City")->add_component<city::CityMaker>();
    maker->randomSeedOnStart = false;
    maker->spacing = 20;
    table = city::TileMeshTable::Blocks();
  }

  city::WorldTile* Spawn(int x, int y, glm::vec3 at = glm::vec3(0)) {
    engine::GameObject* g = engine::create_object("Node");
    g->transform().set_position(at);
    city::WorldTile* t = g->add_component<city::WorldTile>();
    t->_cityMaker = maker;
    t->meshes = table;
    t->SpawnedIn(Cell(*maker, x, y), x, y);
    return t;
  }
};

TEST_F(WorldTileMeshTest, TheChosenMeshIsShownAndCollidedWith) {
  // A straight inside a run (20), a tower (33 .. 40 by index) and a lot.
  SetPicture(*maker, {".......", ".......", "=====..", ".P.....", "......."});
  const city::WorldTile* road = Spawn(2, 2);
  ASSERT_EQ(road->currentMesh, 21);
  const engine::MeshFilter* f = road->get_component<engine::MeshFilter>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->shared_mesh, table->meshes[21]);
  const engine::MeshCollider* c = road->get_component<engine::MeshCollider>();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->mesh, table->collision[21]);
  const engine::MeshRenderer* r = road->get_component<engine::MeshRenderer>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->material(), table->material);
  // Every tile of the table shares the one material, so the city batches as one.
  const city::WorldTile* lot = Spawn(1, 1, glm::vec3(100, 0, 0));
  EXPECT_EQ(lot->get_component<engine::MeshRenderer>()->material(), table->material);
  EXPECT_EQ(lot->get_component<engine::MeshFilter>()->shared_mesh, table->meshes[8]);
}

TEST_F(WorldTileMeshTest, ARayDownLandsOnTheRoadSurface) {
  SetPicture(*maker, {".....", "..=..", ".===.", "..=..", "....."});
  Spawn(2, 2, glm::vec3(40, 0, 60));
  eng().physics3d().sync();
  const engine::RaycastHit hit = eng().physics3d().raycast(glm::vec3(43, 10, 61), glm::vec3(0, -1, 0), 20.0f);
  ASSERT_TRUE(hit.collider);
  EXPECT_NEAR(hit.point.y, 0.17f, 0.02f);  // the asphalt, not the ground under it
  // Off the tile there is nothing to land on.
  EXPECT_FALSE(eng().physics3d().raycast(glm::vec3(80, 10, 61), glm::vec3(0, -1, 0), 20.0f).collider);
}

TEST_F(WorldTileMeshTest, TowersKeepTheirDetailLongerThanOtherTiles) {
  // Downtown buildings pick 32 + index mod 13; find cells that give a tower and a low one.
  std::vector<std::string> rows(3, std::string(40, '.'));
  for (int x = 0; x < 40; ++x) rows[1][x] = 'd';
  SetPicture(*maker, rows);
  city::WorldTile* tower = nullptr;
  city::WorldTile* low = nullptr;
  for (int x = 1; x < 39 && (!tower || !low); ++x) {
    const int mesh = 32 + Cell(*maker, x, 1) % 13;
    if (!tower && mesh >= 33 && mesh <= 40) tower = Spawn(x, 1, glm::vec3(x * 30.0f, 0, 0));
    if (!low && (mesh < 33 || mesh > 40)) low = Spawn(x, 1, glm::vec3(x * 30.0f, 0, 0));
  }
  ASSERT_TRUE(tower && low);
  struct Case {
    const city::WorldTile* tile;
    float height;
  } cases[] = {{tower, 0.026f}, {low, 0.021f}};
  for (const Case& c : cases) {
    const engine::LODGroup* g = c.tile->get_component<engine::LODGroup>();
    ASSERT_TRUE(g) << c.tile->currentMesh;
    ASSERT_EQ(g->lod_count(), 1);
    EXPECT_FLOAT_EQ(g->transition_height(0), c.height);
    EXPECT_FLOAT_EQ(g->fade_width(0), c.height);
    EXPECT_EQ(g->level_of(c.tile->get_component<engine::MeshRenderer>()), 0);
    EXPECT_FALSE(g->local_bounds().empty());
  }
  // Between the two heights the tower is gone and the low building still drawn.
  EXPECT_EQ(tower->get_component<engine::LODGroup>()->level_for(0.0235f), -1);
  EXPECT_EQ(low->get_component<engine::LODGroup>()->level_for(0.0235f), 0);

  // Without LOD culling a tile gets no group.
  maker->useLodCulling = false;
  EXPECT_FALSE(Spawn(5, 1, glm::vec3(0, 0, 500))->get_component<engine::LODGroup>());
}

TEST_F(WorldTileMeshTest, ATileVanishesWhenItIsSmallerOnScreenThanItsLodHeight) {
  eng().input().set_screen_size(540, 960);
  SetPicture(*maker, {".....", "..=..", "..P..", ".....", "....."});
  city::WorldTile* lot = Spawn(2, 2);
  const engine::LODGroup* g = lot->get_component<engine::LODGroup>();
  ASSERT_TRUE(g);
  engine::GameObject* camObject = engine::create_object("Camera");
  auto* cam = camObject->add_component<engine::Camera>();
  cam->orthographic = false;
  cam->field_of_view = 60.0f;
  cam->far_clip = 5000.0f;
  // The distance at which the lot covers exactly 0.021 of the screen height.
  float edge = 10.0f;
  while (engine::LODGroup::screen_height(g->world_size(), edge, 60.0f) > 0.021f) edge *= 1.01f;
  struct Case {
    float distance;
    bool drawn;
  } cases[] = {{edge * 0.8f, true}, {edge * 1.25f, false}};
  for (const Case& c : cases) {
    camObject->transform().set_position(g->world_center() + glm::vec3(0, 0, -c.distance));
    camObject->transform().set_euler_angles(glm::vec3(0));
    step();
    const engine::RenderStats& s = engine::render_stats();
    EXPECT_EQ(s.triangles > 0, c.drawn) << "at " << c.distance << " m (edge " << edge << " m)";
    EXPECT_EQ(s.culled_by_lod, c.drawn ? 0 : 1) << c.distance;
  }
}

// A city of road tiles batched as the generator does it: every repeated
// piece (and its glow) draws instanced, one call each for all the tiles in
// view, however many chunks they span; the glow never casts a shadow.
TEST_F(WorldTileMeshTest, BatchedTilesDrawEachPieceAndItsGlowInOneInstancedCall) {
  SetPicture(*maker, {"..........", "==========", "..........", "==========", ".........."});
  engine::GameObject* container = engine::create_object("Cells");
  int roads = 0;
  for (int y = 0; y < maker->cityHeight; ++y)
    for (int x = 0; x < maker->cityWidth; ++x) {
      if (!city::IsRoadCode(maker->_CityGrid[Cell(*maker, x, y)])) continue;
      city::WorldTile* t = Spawn(x, y);
      t->transform().set_parent(container, false);
      t->transform().set_local_position(glm::vec3(x * 20.0f, 0, y * 20.0f));
      ++roads;
      const auto* r = t->get_component<engine::MeshRenderer>();
      ASSERT_TRUE(r);
      ASSERT_EQ(r->materials.size(), 2u);
      EXPECT_EQ(r->materials[0], table->material);
      EXPECT_EQ(r->materials[1], table->lights);
      ASSERT_EQ(r->mesh()->submesh_count(), 2) << "a road piece carries its lamp's glow";
    }
  ASSERT_EQ(roads, 20);
  engine::StaticBatchingOptions options;
  options.chunk_size = 60.0f;  // the rows span several chunks
  options.instance_min_uses = 2;
  ASSERT_EQ(engine::StaticBatching::combine(*container, options), roads);
  const auto* batch = container->get_component<engine::StaticBatchRoot>();
  ASSERT_TRUE(batch);
  for (const engine::StaticBatchChunk& c : batch->chunks) EXPECT_FALSE(c.mesh) << "nothing is copied";

  // From high above, looking down on the whole city.
  engine::GameObject* camObject = engine::create_object("Camera");
  auto* cam = camObject->add_component<engine::Camera>();
  cam->orthographic = false;
  cam->far_clip = 5000.0f;
  camObject->transform().set_position(glm::vec3(100, 400, 40));
  camObject->transform().set_euler_angles(glm::vec3(90, 0, 0));
  engine::GameObject* sunObject = engine::create_object("Sun");
  auto* sun = sunObject->add_component<engine::Light>();
  sun->shadows = engine::LightShadows::Hard;
  sunObject->transform().set_euler_angles(glm::vec3(50, 30, 0));
  engine::render_settings().shadow_distance = 1000.0f;  // the whole view casts
  step();
  const engine::RenderStats& s = engine::render_stats();
  // The straights of both rows share pieces: the two end pieces of a row
  // and the run between them, each with its glow.
  std::set<const engine::Mesh*> pieces;
  for (int k = 0; k < container->transform().child_count(); ++k) {
    const auto* r = container->transform().child(k)->game_object().get_component<engine::MeshRenderer>();
    if (r) pieces.insert(r->mesh());
  }
  EXPECT_EQ(s.draw_calls, static_cast<int>(pieces.size()) * 2);
  EXPECT_GE(s.instanced_draw_calls, 1);
  EXPECT_EQ(s.shadow_draw_calls, static_cast<int>(pieces.size())) << "only the pieces cast shadows";
  EXPECT_GT(s.visible_chunks, 1);
}

}  // namespace
