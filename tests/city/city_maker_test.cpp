// The city maker as a component: generation when its object starts and on
// request, the tile objects, the map texture, the rider's placement and the
// hand-over to the traffic.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "city/grid/city_maker.h"
#include "city/grid/ride_city_settings.h"
#include "city/outer/outside_world_cells.h"
#include "city/tiles/world_tile.h"
#include "city/traffic/road_populator.h"
#include "engine/engine.h"
#include "ride/camera/camera_rig.h"
#include "ride/looks/outfit_customizer.h"
#include "ride/rider/city_link.h"
#include "ride/rider/player_controller.h"
#include "tests/support/engine_fixture.h"

namespace {

// Drives a complete small city scene through its frames and checks what a generation leaves behind
// in the objects linked to the maker. A test calls BuildScene first, then step(), which starts the
// components; the city comes from that start, from a request flag read in a later frame, or from a
// direct MakeGrid call. The maker fills its grid, tiles and map, places rider, markers and camera,
// and resets the traffic, so the tests compare those objects with the grid and its indices. The
// parameterised part makes a good city first and then checks that a failed generation changes none
// of it.
class CityMakerTest : public testsupport::EngineTest {
 protected:
  city::CityMaker* maker = nullptr;
  engine::GameObject* cityObject = nullptr;
  engine::GameObject* tileTemplate = nullptr;
  engine::GameObject* riderObject = nullptr;
  ride::PlayerController* rider = nullptr;
  ride::CameraRig* rig = nullptr;
  engine::GameObject* tilt = nullptr;
  engine::GameObject* destination = nullptr;
  engine::GameObject* quest = nullptr;
  ride::OutfitCustomizer* outfit = nullptr;
  city::RoadPopulator* roads = nullptr;
  city::OutsideWorldCells* outside = nullptr;
  engine::GameObject* loading = nullptr;
  engine::GameObject* mapPlane = nullptr;
  engine::GameObject* minimapPlane = nullptr;
  engine::GameObject* minimapRenderer = nullptr;

  // A small ride scene: the city off the origin (so world and local
  // positions differ), a rider with its camera rig, the markers and the
  // traffic and outer-ring objects.
  void BuildScene(bool seedOnStart = true) {
    ride::InstallRideLinks();  // as the program does: the city reaches the rider through it
    cityObject = engine::create_object("City");
    cityObject->transform().set_position(glm::vec3(100.0f, 0.0f, 50.0f));
    maker = cityObject->add_component<city::CityMaker>();
    city::ApplyRideSceneCitySettings(*maker);
    maker->randomSeedOnStart = seedOnStart;
    maker->cityWidth = 120;
    maker->cityHeight = 70;
    maker->spacing = 2;
    maker->zScale = 0.5f;

    tileTemplate = engine::create_object("Tile template");
    tileTemplate->tag = "Tile";
    tileTemplate->add_component<city::WorldTile>()->_cityMaker = maker;
    tileTemplate->set_active(false);
    maker->cubePrefab = tileTemplate;

    riderObject = engine::create_object("Rider");
    rider = riderObject->add_component<ride::PlayerController>();
    rider->currentLevel = 1;
    // This flag, the tilt angles below and the rig's position start away from the values a
    // placement should leave, so the tests can tell a reset from a field nobody touched.
    rider->quitYourJob = true;
    tilt = engine::create_object("Tilt", riderObject);
    tilt->transform().set_local_euler_angles(glm::vec3(10.0f, 20.0f, 30.0f));
    rider->vehicleTiltNull = tilt;
    engine::GameObject* rigObject = engine::create_object("Rig");
    rigObject->transform().set_position(glm::vec3(3.0f, 2.0f, 1.0f));
    rig = rigObject->add_component<ride::CameraRig>();
    rider->camRig = rig;
    maker->player = riderObject;

    destination = engine::create_object("Destination");
    quest = engine::create_object("Quest");
    maker->destinationCollider = destination;
    maker->questCollider = quest;
    engine::GameObject* person = engine::create_object("Waiting person");
    outfit = person->add_component<ride::OutfitCustomizer>();
    for (int i = 0; i < 4; ++i) outfit->hairStyleObjects.push_back(engine::create_object("Hair", person));
    maker->destinationOutfit = outfit;

    roads = engine::create_object("Roads")->add_component<city::RoadPopulator>();
    roads->_cityMaker = maker;
    maker->roadMaker = roads;
    outside = engine::create_object("Outside")->add_component<city::OutsideWorldCells>();
    maker->_outsideCells = outside;

    loading = engine::create_object("Loading");
    mapPlane = engine::create_object("Map plane");
    minimapPlane = engine::create_object("Minimap plane");
    minimapRenderer = engine::create_object("Minimap renderer");
    // Starts hidden so that the map test can see a generation switch it on.
    mapPlane->set_active(false);
    maker->loadingGrpahic = loading;
    maker->mapPlane = mapPlane;
    maker->minimapPlane = minimapPlane;
    maker->minimapRenderer = minimapRenderer;
  }

  // Null until a first generation has succeeded, and a different object after each later one, so
  // don't hold the result across a regeneration except to compare addresses.
  engine::GameObject* Container() const { return maker->_worldCells.get(); }
  // The cell must have a tile: empty, covered and reserved cells hold a null entry here. The
  // start, destination and quest cells used by the tests do have one.
  glm::vec3 TilePosition(int cell) const { return maker->spawnedObjects[cell]->transform().position(); }
};

// Positions pass through a scaled and shifted parent, so they are compared with a tolerance of
// 0.001 per axis instead of exactly.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

TEST_F(CityMakerTest, StartingTheObjectBuildsACityFromAFreshSeed) {
  BuildScene();
  EXPECT_FALSE(maker->mapReady);
  step();
  ASSERT_TRUE(maker->mapReady);
  // The seed range is half open: 999 can be drawn, 99998 is the highest.
  EXPECT_GE(maker->randomSeed, 999);
  EXPECT_LT(maker->randomSeed, 99999);
  EXPECT_FALSE(loading->active_self()) << "the loading graphic is hidden again";
  EXPECT_FALSE(tileTemplate->active_self()) << "the template is switched off after use";

  engine::GameObject* container = Container();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->name, "_World Cells");
  EXPECT_EQ(container->parent_object(), cityObject);
  // Centred on the city object, then scaled.
  const glm::vec3 lp = container->transform().local_position();
  // Half of the scaled span between the first and last cell: 119 steps of 2 * 0.5 make 119, so x
  // is -59.5 and the cells run from -59.5 to 59.5 around the city object. The 69 steps in depth
  // give -34.5 in the same way.
  EXPECT_FLOAT_EQ(lp.x, -0.5f * (119 * 0.5f * 2));
  EXPECT_FLOAT_EQ(lp.z, -0.5f * (69 * 0.5f * 2));
  EXPECT_EQ(container->transform().local_scale(), glm::vec3(0.5f));

  // There is one entry per cell, tile or not, so a grid index can be used directly as an index
  // into the tiles.
  ASSERT_EQ(maker->spawnedObjects.size(), static_cast<size_t>(maker->citySize));
  int tiles = 0, squares = 0;
  for (int i = 0; i < maker->citySize; ++i) {
    const int code = maker->_CityGrid[i];
    city::WorldTile* tile = maker->spawnedObjects[i].get();
    // These three codes get no tile of their own, and their entries stay null.
    if (code == city::CellCode::Covered || code == city::CellCode::Empty || code == city::CellCode::Reserved) {
      ASSERT_EQ(tile, nullptr) << i;
      continue;
    }
    ASSERT_NE(tile, nullptr) << i;
    ++tiles;
    // Cells are numbered row by row: with a width of 120, index 245 is x = 5, y = 2.
    const int x = i % maker->cityWidth, y = i / maker->cityWidth;
    ASSERT_EQ(tile->game_object().name, "Node_" + std::to_string(i));
    ASSERT_EQ(tile->game_object().parent_object(), container);
    ASSERT_EQ(tile->game_object().tag, "Tile");
    ASSERT_EQ(tile->myIndex, i);
    ASSERT_EQ(tile->myXvalue, x);
    ASSERT_EQ(tile->myYvalue, y);
    ASSERT_EQ(tile->isRoad, city::IsRoadCode(code));
    glm::vec3 expected(x * 2.0f, 0.0f, y * 2.0f);
    if (code == city::CellCode::Square) {
      expected += glm::vec3(1.0f, 0.0f, 1.0f);  // half a pitch toward +x and +z
      ++squares;
    }
    ASSERT_EQ(tile->transform().local_position(), expected) << i;
  }
  // The tiles and the ground under them.
  EXPECT_EQ(static_cast<size_t>(tiles) + 1, container->transform().child_count());
  // The ground is a single object for the whole city, added after the last tile, which is why the
  // child count above is one more than the tiles.
  EXPECT_EQ(container->transform().child(container->transform().child_count() - 1)->game_object().name, "Ground");
  // Makes sure the shifted position of squares was really checked in this city.
  EXPECT_GT(squares, 0);
}

TEST_F(CityMakerTest, NothingIsBuiltUntilAskedWithoutTheStartFlag) {
  BuildScene(/*seedOnStart=*/false);
  // Switched on by hand so that finding it hidden afterwards is the work of the component's start,
  // even when no city is built.
  loading->set_active(true);
  step(3);
  EXPECT_FALSE(maker->mapReady);
  EXPECT_EQ(Container(), nullptr);
  EXPECT_FALSE(loading->active_self());
  // The size, 8400 cells, is already known after the start, before there is a grid.
  EXPECT_EQ(maker->citySize, 120 * 70);

  maker->randomSeed = 4242;
  ASSERT_TRUE(maker->MakeGrid());
  EXPECT_TRUE(maker->mapReady);
  // A bare grid given the same settings, seed and size. Spacing and scale are not copied: they
  // place the tiles and must not influence the cell codes.
  city::CityGrid same;
  city::ApplyRideSceneCitySettings(same);
  same.randomSeed = 4242;
  same.cityWidth = 120;
  same.cityHeight = 70;
  ASSERT_TRUE(same.GenerateGrid());
  EXPECT_EQ(maker->_CityGrid, same._CityGrid) << "the component builds the same grid as the grid alone";
  // The lines live on the outer ring.
  EXPECT_EQ(outside->xRoadA, same.outOfTownLines().xRoadA);
  EXPECT_EQ(outside->yRoadB, same.outOfTownLines().yRoadB);
}

TEST_F(CityMakerTest, TheFirstLevelsPlaceTheRiderMarkersAndCamera) {
  BuildScene();
  step();
  ASSERT_TRUE(maker->mapReady);
  const glm::vec3 dest = TilePosition(maker->destinationIndex);
  const glm::vec3 start = TilePosition(maker->startingSpawnIndex);
  ExpectNear(maker->destinationPos, dest, "destinationPos");
  ExpectNear(maker->spawnPoint, start, "spawnPoint");
  // Tile world position: the city at (100, 0, 50), container centred and scaled by 0.5.
  const int sx = maker->startingSpawnIndex % 120, sy = maker->startingSpawnIndex / 120;
  // Worked through for cell (10, 4): x = 100 + 0.5 * 20 - 59.5 = 50.5 and z = 50 + 0.5 * 8 - 34.5
  // = 19.5.
  ExpectNear(start, glm::vec3(100.0f + 0.5f * (sx * 2.0f) - 59.5f, 0.0f, 50.0f + 0.5f * (sy * 2.0f) - 34.5f),
             "tile world position");
  // The marker offsets are in world units, not scaled by the container. A cell is 2 * 0.5 = 1 unit
  // wide here, so each marker stands one cell away diagonally from its tile.
  ExpectNear(destination->transform().position(), dest + glm::vec3(1, 0, 1), "destination marker");
  ExpectNear(quest->transform().position(), TilePosition(maker->questIndex) + glm::vec3(-1, 0, -1), "quest marker");
  ExpectNear(riderObject->transform().position(), start + glm::vec3(0, 1, 0), "rider");
  EXPECT_EQ(outfit->randomizeCount, 1);
  // The distance runs between the two tile positions; the marker's offset and the rider's raised
  // height don't enter into it.
  EXPECT_FLOAT_EQ(rider->startingWorkDistance, glm::distance(start, dest));
  EXPECT_FALSE(rider->quitYourJob);
  EXPECT_NEAR(glm::length(tilt->transform().local_euler_angles() - glm::vec3(0.0f)), 0.0f, 1e-3f);

  // The rig faces the destination marker, level.
  const glm::vec3 e = rig->transform().euler_angles();
  // The rig stands at height 2 and the marker at 0, so aiming straight at it would pitch the
  // camera down. Only the turn around the vertical axis is wanted.
  EXPECT_NEAR(e.x, 0.0f, 1e-3f);
  EXPECT_NEAR(e.z, 0.0f, 1e-3f);
  const glm::vec3 toMarker = destination->transform().position() - rig->transform().position();
  const glm::vec3 forward = rig->transform().forward();
  // Yaw is measured from +z toward +x, hence x before z in atan2, the same on both sides of the
  // comparison.
  const float expectedYaw = std::atan2(toMarker.x, toMarker.z);
  EXPECT_NEAR(std::atan2(forward.x, forward.z), expectedYaw, 1e-3f);
}

TEST_F(CityMakerTest, LaterLevelsKeepTheSpawnPointAndDestination) {
  BuildScene(false);
  step();
  // Set after the start and before MakeGrid, because the placement reads the level during the
  // generation.
  rider->currentLevel = 4;
  // The kept points and the marker position are arbitrary and differ from each other, so a value
  // recomputed from the new city's tiles would show.
  maker->spawnPoint = glm::vec3(7.0f, 0.0f, 9.0f);
  maker->destinationPos = glm::vec3(-3.0f, 0.0f, 2.0f);
  destination->transform().set_position(glm::vec3(5, 5, 5));
  maker->randomSeed = 777;
  ASSERT_TRUE(maker->MakeGrid());
  ExpectNear(maker->spawnPoint, glm::vec3(7, 0, 9), "spawnPoint kept");
  ExpectNear(destination->transform().position(), glm::vec3(5, 5, 5), "marker kept");
  ExpectNear(riderObject->transform().position(), glm::vec3(7, 1, 9), "rider at the kept spawn point");
  EXPECT_EQ(outfit->randomizeCount, 0);
  // The kept points differ by (10, 0, 7), so the distance is the square root of 149, about 12.2.
  EXPECT_FLOAT_EQ(rider->startingWorkDistance, glm::distance(glm::vec3(7, 0, 9), glm::vec3(-3, 0, 2)));
}

TEST_F(CityMakerTest, FrameRequestsRegenerate) {
  BuildScene();
  step();
  const int seed = maker->randomSeed;
  const std::vector<int32_t> grid = maker->_CityGrid;
  // Kept for its address only. The object is destroyed by the next generation and must not be read
  // after that.
  engine::GameObject* first = Container();

  // The flag is a one-shot request: the next frame generates from the current seed and clears it,
  // so the same grid is expected in a new container.
  maker->updateGrid = true;
  step();
  EXPECT_FALSE(maker->updateGrid);
  EXPECT_EQ(maker->randomSeed, seed);
  EXPECT_EQ(maker->_CityGrid, grid);
  EXPECT_NE(Container(), first) << "a fresh container per generation";
  EXPECT_EQ(outfit->randomizeCount, 2);

  const int resets = roads->resetCount;
  maker->randomize = true;
  step();
  EXPECT_FALSE(maker->randomize);
  EXPECT_NE(maker->randomSeed, seed);
  EXPECT_EQ(outfit->randomizeCount, 4) << "a new seed is generated twice";
  // Each of the two generations resets the traffic at once. The later, delayed reset can't add to
  // this count, since the three frames of this test last 0.05 s, less than three physics steps of
  // 0.02 s.
  EXPECT_EQ(roads->resetCount, resets + 2);
  // The containers of replaced generations are gone at the end of the frame.
  int containers = 0;
  // Counts by name among the city's children, so containers left over from the double generation
  // would be found as well as the current one.
  for (int i = 0; i < cityObject->transform().child_count(); ++i) {
    containers += cityObject->transform().child(i)->game_object().name == "_World Cells";
  }
  EXPECT_EQ(containers, 1);
  EXPECT_TRUE(maker->mapReady);
}

TEST_F(CityMakerTest, TrafficIsResetAndRefreshedAfterTheMapIsReady) {
  BuildScene();
  step();  // 1/60 s: no fixed step has run yet since the generation
  EXPECT_GE(roads->resetCount, 2) << "its own start and the city's reset";
  EXPECT_EQ(roads->generateCount, 0);
  ASSERT_NE(roads->_drawnRoads.get(), nullptr);
  EXPECT_EQ(roads->_drawnRoads->name, "_DrawnRoads");
  EXPECT_EQ(roads->_spawnedCars->name, "_SpawnedCars");
  const int resets = roads->resetCount;
  // One long frame of 0.06 s. With the 1/60 s left over from the first frame the clock stands near
  // 0.077 s, which makes exactly three physics steps; the 0.04 s frame below brings it to about
  // 0.117 s, or five. The remainder keeps both counts clear of rounding at a step boundary.
  step(1, 0.02f * 3);
  EXPECT_EQ(roads->resetCount, resets + 1) << "reset again three physics steps later";
  EXPECT_EQ(roads->generateCount, 0);
  step(1, 0.02f * 2);
  EXPECT_EQ(roads->generateCount, 1) << "and the window filled two more later";
}

TEST_F(CityMakerTest, TheMapTextureShowsTheGrid) {
  BuildScene();
  step();
  ASSERT_NE(maker->mapTex, nullptr);
  EXPECT_EQ(maker->mapTex->width, 120);
  EXPECT_EQ(maker->mapTex->height, 70);
  EXPECT_TRUE(maker->mapTex->pointFilter);
  EXPECT_FALSE(maker->mapTex->mipmaps);
  // The texture must hold the pixels of the finished grid, so computing them again now gives the
  // same result.
  EXPECT_EQ(maker->mapTex->pixels, maker->MakeMapPixels());
  EXPECT_TRUE(mapPlane->active_self());
  EXPECT_TRUE(minimapPlane->active_self());
  EXPECT_TRUE(minimapRenderer->active_self());

  const auto previous = maker->mapTex;
  // With the texture switched off the old one stays and still pictures the previous seed, so the
  // objects that show a map are expected to be hidden.
  maker->createMapTexture = false;
  maker->randomSeed = 1234;
  ASSERT_TRUE(maker->MakeGrid());
  EXPECT_EQ(maker->mapTex, previous) << "no new texture";
  EXPECT_FALSE(mapPlane->active_self());
  EXPECT_FALSE(minimapPlane->active_self());
  EXPECT_FALSE(minimapRenderer->active_self());
}

TEST_F(CityMakerTest, AnUnusableCityLeavesNoTilesAndTheMapNotReady) {
  BuildScene(false);
  step();
  maker->cityIntersectThreshold = 2.0f;  // nothing to build roads from, whatever the seed
  // Two replacement seeds are tried after the first; however many fail, the error is logged once,
  // at the end.
  maker->seedRetries = 2;
  EXPECT_FALSE(maker->MakeGrid());
  EXPECT_FALSE(maker->mapReady);
  EXPECT_EQ(count_logged("City generation failed", engine::LogLevel::Error), 1);
  // No city existed before this failure, so there is nothing to keep. The tile list still has its
  // full length, all null, and can be indexed by cell without a range check.
  ASSERT_EQ(maker->spawnedObjects.size(), static_cast<size_t>(maker->citySize));
  for (const auto& t : maker->spawnedObjects) EXPECT_FALSE(t);
  EXPECT_FALSE(loading->active_self());
  EXPECT_EQ(roads->generateCount, 0);
}

// The traffic, the tiles and the ride read the grid whenever the map is
// ready, so a failed generation must leave the finished city in place.
struct GenerationFailure {
  // Becomes the end of the test's name, so it may hold only letters and digits, with no spaces.
  const char* why;
  // Spoils one setting of a maker that already has a finished city. A plain function pointer is
  // enough because the lambdas below capture nothing.
  void (*set)(city::CityMaker&);
};

// A class of its own, so that the parameter is there only for the TEST_P below and the TEST_F
// tests can go on using the plain fixture.
class CityMakerFailureTest : public CityMakerTest, public ::testing::WithParamInterface<GenerationFailure> {};

TEST_P(CityMakerFailureTest, AFailedGenerationKeepsTheCityThatWasThere) {
  BuildScene(false);
  step();
  maker->randomSeed = 4242;
  ASSERT_TRUE(maker->MakeGrid());
  step();
  // Everything up to startTile is a snapshot of the good city. The lists are copied because
  // MakeGrid works on the maker's own members; container, texture and tile are compared by
  // identity, which also catches a rebuild that gives equal contents.
  const std::vector<int32_t> grid = maker->_CityGrid;
  const std::vector<int> lots = maker->parkingList;
  const std::vector<int> story = maker->storySpawnLocations;
  const std::vector<int> majors = maker->_majorIntersections;
  const std::array<int, 4> lines{outside->xRoadA, outside->xRoadB, outside->yRoadA, outside->yRoadB};
  const int start = maker->startingSpawnIndex, goal = maker->destinationIndex, questCell = maker->questIndex;
  engine::GameObject* container = Container();
  const auto texture = maker->mapTex;
  const glm::vec3 spawn = maker->spawnPoint;
  // The delayed reset of the first city is still pending here. The frame before this line and the
  // one after the failure add up to too little time for three physics steps, so the count stays;
  // further frames before the check below would let that reset raise it.
  const int resets = roads->resetCount;
  const city::WorldTile* startTile = maker->spawnedObjects[start].get();
  ASSERT_NE(startTile, nullptr);

  GetParam().set(*maker);
  maker->seedRetries = 1;
  maker->randomSeed = 5151;
  // Leaves only the messages of the failing call to be counted.
  clear_logs();
  EXPECT_FALSE(maker->MakeGrid());
  step();  // a container destroyed by mistake would go now

  EXPECT_TRUE(maker->mapReady);
  EXPECT_EQ(count_logged("the city of seed 4242 stays", engine::LogLevel::Warning), 1);
  // Neither the requested 5151 nor a seed drawn for the retry may remain, or generating again from
  // randomSeed would give another city than the one standing.
  EXPECT_EQ(maker->randomSeed, 4242) << "the seed names the city in place";
  // One of the causes sets the width to 0. It has to come back too, because cell indices are
  // turned into x and y with it.
  EXPECT_EQ(maker->cityWidth, 120);
  EXPECT_EQ(maker->cityHeight, 70);
  EXPECT_EQ(maker->citySize, 120 * 70);
  EXPECT_EQ(maker->_CityGrid, grid);
  EXPECT_EQ(maker->parkingList, lots);
  EXPECT_EQ(maker->storySpawnLocations, story);
  EXPECT_EQ(maker->_majorIntersections, majors);
  // The extra parentheses are needed: the preprocessor would otherwise take the commas inside the
  // braces as separators between macro arguments.
  EXPECT_EQ((std::array<int, 4>{outside->xRoadA, outside->xRoadB, outside->yRoadA, outside->yRoadB}), lines);
  EXPECT_EQ(maker->startingSpawnIndex, start);
  EXPECT_EQ(maker->destinationIndex, goal);
  EXPECT_EQ(maker->questIndex, questCell);
  EXPECT_EQ(Container(), container);
  ASSERT_EQ(maker->spawnedObjects.size(), grid.size());
  EXPECT_EQ(maker->spawnedObjects[start].get(), startTile);
  EXPECT_EQ(maker->mapTex, texture);
  ExpectNear(maker->spawnPoint, spawn, "spawn point");
  EXPECT_EQ(roads->resetCount, resets) << "the traffic goes on in the same city";
  EXPECT_FALSE(loading->active_self());

  // With usable settings again the next city is made as usual.
  maker->cityIntersectThreshold = 0.5f;
  maker->parkingLotFrequency = 2;
  maker->cityWidth = 120;
  maker->randomSeed = 5151;
  EXPECT_TRUE(maker->MakeGrid());
  // Seed 5151 yields a city at its first attempt here, so it is kept and not replaced by a retry.
  EXPECT_EQ(maker->randomSeed, 5151);
  EXPECT_NE(maker->_CityGrid, grid);
}

// The causes stop a generation at different points: an unusable size is refused before any seed is
// tried, the other two fail for every seed, so the retry is used up as well.
INSTANTIATE_TEST_SUITE_P(
    Causes, CityMakerFailureTest,
    ::testing::Values(GenerationFailure{"NoMajorIntersection", [](city::CityMaker& m) { m.cityIntersectThreshold = 2.0f; }},
                      // Gets past the out-of-town lines, which move, before it fails.
                      GenerationFailure{"NoParkingLot", [](city::CityMaker& m) { m.parkingLotFrequency = 1; }},
                      GenerationFailure{"UnusableSize", [](city::CityMaker& m) { m.cityWidth = 0; }}),
    [](const ::testing::TestParamInfo<GenerationFailure>& info) { return std::string(info.param.why); });

TEST_F(CityMakerTest, ATemplateWithMoreThanATileIsClonedWhole) {
  BuildScene(false);
  // The child is added before any city is made, so every clone should carry it.
  engine::create_object("Roof", tileTemplate);
  step();
  maker->cityWidth = 40;
  maker->cityHeight = 30;
  maker->randomSeed = 31337;
  ASSERT_TRUE(maker->MakeGrid());
  int checked = 0;
  for (int i = 0; i < maker->citySize; ++i) {
    city::WorldTile* tile = maker->spawnedObjects[i].get();
    if (!tile) continue;
    // Exactly one child: the roof is neither lost nor doubled when the template is copied.
    ASSERT_EQ(tile->game_object().transform().child_count(), 1);
    EXPECT_EQ(tile->game_object().transform().child(0)->game_object().name, "Roof");
    EXPECT_EQ(tile->game_object().name, "Node_" + std::to_string(i));
    // The template itself is inactive, so its clones have to be switched on for the city to
    // appear.
    EXPECT_TRUE(tile->game_object().active_in_hierarchy());
    ++checked;
  }
  // Fails if this smaller city had no tile at all, since the loop would then have checked nothing.
  EXPECT_GT(checked, 0);
}

}  // namespace
