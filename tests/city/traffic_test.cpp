// The traffic: pools, the window of road pieces round the rider, spawning
// and culling of agents, and the agents' steering, waypoints and rays.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "city/grid/city_maker.h"
#include "city/traffic/auto_vehicle.h"
#include "city/traffic/country_cells.h"
#include "city/traffic/goal_data.h"
#include "city/traffic/object_pool.h"
#include "city/traffic/parked_car.h"
#include "city/sky/time_of_day.h"
#include "city/traffic/road_piece_templates.h"
#include "city/traffic/road_populator.h"
#include "city/traffic/traffic_node.h"
#include "engine/core/engine.h"
#include "engine/physics3d/physics3d.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::GameObject;

class TrafficTest : public testsupport::EngineTest {};

TEST_F(TrafficTest, PoolNamesClonesByItsSizeGrowsByOneAndNeverEmpties) {
  GameObject* prefab = engine::create_object("Piece");
  auto* pool = engine::create_object("Pool")->add_component<city::ObjectPool>();
  pool->prefab = prefab;
  // The size is set before the first step because that step fills the pool.
  pool->poolSize = 3;
  step();
  ASSERT_EQ(pool->poolObjects.size(), 3u);
  for (auto& c : pool->poolObjects) {
    // The number in the name is the pool's size when the clone was made, not an index, so all
    // three share one name.
    EXPECT_EQ(c->name, "Piece_3");
    EXPECT_FALSE(c->active_self());
  }
  EXPECT_EQ(prefab->name, "OriginalObject_Piece");
  EXPECT_FALSE(prefab->active_self());

  GameObject* a = pool->Spawn();
  EXPECT_EQ(a, pool->poolObjects[0].get());
  EXPECT_EQ(pool->activeClones, 0) << "counted when the frame ends";
  step();
  EXPECT_EQ(pool->activeClones, 1);
  pool->Spawn();
  pool->Spawn();
  // Three clones are out by now, so this call has to grow the pool. The new clone is named by the
  // size before growing, 3, and the next one by 4, so names are not unique.
  GameObject* fourth = pool->Spawn();
  GameObject* fifth = pool->Spawn();
  EXPECT_EQ(fourth->name, "Piece_3");
  EXPECT_EQ(fifth->name, "Piece_4");
  EXPECT_EQ(pool->poolSize, 5);
  step();
  EXPECT_EQ(pool->activeClones, 5);

  pool->DeSpawn(a);
  EXPECT_FALSE(a->active_self());
  EXPECT_EQ(a->transform().parent(), &pool->transform());
  // The returned clone is the only inactive one among five, so the pool has to find it rather than
  // add a sixth.
  EXPECT_EQ(pool->Spawn(), a) << "a returned clone is used again before the pool grows";
  EXPECT_EQ(pool->poolSize, 5);

  while (pool->poolObjects.size() > 1) pool->DeleteObject(pool->poolObjects.back().get());
  // The loop above ends only because DeleteObject shrinks poolObjects at once. This call removes
  // the one clone left, and the pool must replace it within the same call.
  pool->DeleteObject(pool->poolObjects.front().get());
  ASSERT_EQ(pool->poolSize, 1) << "deleting the last clone leaves a fresh one";
  ASSERT_EQ(pool->poolObjects.size(), 1u);
  EXPECT_FALSE(pool->poolObjects[0]->active_self());
  step();
  EXPECT_EQ(pool->activeClones, 0);
  // Checked after a step as well, so that a destruction carried out at the end of the frame is
  // seen to hit the old clone and not its replacement.
  EXPECT_TRUE(pool->poolObjects[0].get());
}

// A city of main roads everywhere (every piece a crossroads) without tiles,
// a populator with the real templates and a rider.
class WindowTest : public TrafficTest {
 protected:
  city::CityMaker* city = nullptr;
  city::RoadPopulator* roads = nullptr;
  GameObject* rider = nullptr;

  // The order matters: the references and pools are in place before the step that starts the
  // components, and the grid is filled by hand only after it. mapReady and updateGrid come last,
  // so the populator first reads a complete grid on the next step.
  void Build(int width = 40, int height = 30) {
    GameObject* cityObject = engine::create_object("City");
    city = cityObject->add_component<city::CityMaker>();
    city->randomSeedOnStart = false;
    city->cityWidth = width;
    city->cityHeight = height;
    city->spacing = 20;
    city->zScale = 1.0f;
    rider = engine::create_object("Rider");
    rider->tag = "Player";
    roads = cityObject->add_component<city::RoadPopulator>();
    roads->_cityMaker = city;
    roads->player = rider;
    roads->xOfst = 0;
    roads->yOfst = 0;
    // The default city measures 40 * 20 = 800 by 30 * 20 = 600, a diagonal of 1000, so the limit
    // spans all of it.
    roads->carDespawnDistance = 1000.0f;
    // No agents by default; a test that wants some raises the limits after Build, before the
    // window is first laid.
    roads->maxVehicles = roads->maxBicycles = roads->maxHumans = 0;
    city::TrafficArt art;
    art.visuals = false;
    city::InstallTrafficPools(*roads, city::BuildTrafficTemplates(art));
    step();  // the city starts (not ready) and the populator resets
    city->citySize = width * height;
    city->_CityGrid.assign(static_cast<size_t>(width * height), 3);
    city->mapReady = true;
    roads->updateGrid = true;
  }
  // Only moves the rider; the window follows on the next step. The exact centre keeps the rider
  // clear of cell borders.
  void PutRider(int x, int y) { rider->transform().set_position(roads->CellCentre(x, y)); }
};

TEST_F(WindowTest, MovingOneCellReleasesOneColumnAndPlacesOne) {
  Build();
  PutRider(20, 15);
  step(2);
  ASSERT_EQ(roads->xCell, 20);
  ASSERT_EQ(roads->yCell, 15);
  // The window reaches five cells to each side of the rider, 11 * 11 = 121, and cell (20, 15) is
  // far enough inside the 40 by 30 city that no edge cuts it.
  ASSERT_EQ(roads->activeCells.size(), 121u);
  city::ObjectPool* crossings = roads->roadPiecePools[5].get();
  // The pool counts its active clones when a frame ends, so one more step is needed before the
  // count can be compared.
  step();
  ASSERT_EQ(crossings->activeClones, 121);
  const std::vector<glm::ivec2> before = roads->activeCells;
  PutRider(21, 15);
  step();
  ASSERT_EQ(roads->activeCells.size(), 121u);
  int kept = 0;
  for (glm::ivec2 c : roads->activeCells) {
    // Five cells either side of the rider's new column: 21 - 5 = 16 to 21 + 5 = 26.
    EXPECT_GE(c.x, 16);
    EXPECT_LE(c.x, 26);
    kept += std::find(before.begin(), before.end(), c) != before.end();
  }
  EXPECT_EQ(kept, 110) << "one column of 11 left, one came";
  // The new column is placed before the old one goes back, so the pool grows
  // once by a column; after that moves only reuse clones.
  EXPECT_EQ(crossings->poolSize, 132);
  // The moves go both ways, so columns that were just released are needed again. The 132 clones,
  // 121 + 11, must cover each swap.
  for (int x : {22, 21, 20, 21}) {
    PutRider(x, 15);
    step();
  }
  EXPECT_EQ(crossings->poolSize, 132);
  EXPECT_EQ(roads->activeCells.size(), 121u);
  // Pieces stand on their cells, turned by the road type.
  for (auto& n : roads->activeCellObjects) {
    const glm::vec3 centre = roads->CellCentre(static_cast<int>(n->myCellIndex.x), static_cast<int>(n->myCellIndex.y));
    // A piece stands 0.05 from the centre of its cell; the check measures the distance only, not
    // its direction.
    EXPECT_NEAR(glm::distance(n->transform().position(), centre), 0.05f, 1e-3f);
    EXPECT_EQ(n->myTileType, 5);
  }
}

TEST_F(WindowTest, AgentsNeverStartOnTheRidersCellAndFlyersGoNextFrame) {
  Build();
  roads->maxVehicles = 200;
  roads->maxBicycles = 200;
  roads->maxHumans = 200;
  PutRider(20, 15);
  step(2);
  // Guards the loop below, which would pass without checking anything if no agents had spawned.
  ASSERT_GT(roads->spawnedCars.size() + roads->spawnedHumans.size(), 20u);
  for (auto* list : {&roads->spawnedCars, &roads->spawnedBikes, &roads->spawnedHumans})
    for (auto& a : *list) {
      const glm::ivec2 c = roads->CellOf(a->transform().position());
      EXPECT_FALSE(c.x == 20 && c.y == 15) << a->name << " spawned on the rider's cell";
    }
  // The raw pointer is kept because the agent is about to leave the list, while the object itself
  // lives on in its pool.
  GameObject* car = roads->spawnedCars.front().get();
  const int64_t released = roads->releasedTotal;
  const glm::vec3 p = car->transform().position();
  car->transform().set_position(glm::vec3(p.x, 1.6f, p.z));  // thrown up (it falls a little in the step)
  step();
  // Exactly one release: the thrown car goes and the other agents stay.
  EXPECT_EQ(roads->releasedTotal, released + 1);
  EXPECT_FALSE(car->active_self()) << "back in its pool";
  for (auto& a : roads->spawnedCars) EXPECT_NE(a.get(), car);
}

// Gives the same empty answer for any cell. The road itself is described by the arguments the test
// passes to CreateRoad.
class OneCountryCrossroad final : public city::CountryCells {
 public:
  int OuterMesh(int, int) const override { return 0; }
  bool IsDrawn(int, int) const override { return false; }
  glm::vec2 CellData(int, int) const override { return glm::vec2(0); }
};

TEST_F(WindowTest, ACountryCrossroadGetsACrossroadsPieceAndNoPedestrians) {
  Build();
  roads->maxVehicles = 0;
  roads->maxBicycles = 0;
  roads->maxHumans = 100;
  roads->countryCells = std::make_shared<OneCountryCrossroad>();
  // Pedestrians come by chance, so a single empty cell would prove little. At 7 in 10, forty cells
  // in a row without one would be all but impossible if country cells could get them.
  for (int i = 0; i < 40; ++i) roads->CreateRoad(glm::ivec2(-3, 5 + i), true, 0, 5, 0.0f);
  ASSERT_EQ(roads->outerCellObjects.size(), 40u);
  EXPECT_EQ(roads->outerCellObjects[0]->myTileType, 5);
  EXPECT_EQ(roads->outerCellObjects[0]->name(), "OuterCell_-3-5_Road");
  EXPECT_TRUE(roads->spawnedHumans.empty());
  // The same on a city cell does get them (7 in 10).
  for (int i = 0; i < 10; ++i) roads->CreateRoad(glm::ivec2(2 + i * 3, 2), false, 0, 0, 0.0f);
  EXPECT_FALSE(roads->spawnedHumans.empty());
}

// A bare agent on a flat floor: no gravity, a waypoint ahead or to the side.
class AgentTest : public TrafficTest {
 protected:
  city::AutoVehicle* agent = nullptr;
  engine::Rigidbody* rb = nullptr;
  GameObject* target = nullptr;

  // Builds an agent at the origin facing +z with exact, repeatable numbers: no random extra speed
  // and no gravity to pull it down. enabledSince is set after the step, so nothing in the first
  // frame can overwrite it.
  void Make(city::aiType kind = city::aiType::car) {
    GameObject* g = engine::create_object("Agent");
    rb = g->add_component<engine::Rigidbody>();
    rb->use_gravity = false;
    rb->mass = 1.0f;
    g->add_component<engine::BoxCollider>();
    agent = g->add_component<city::AutoVehicle>();
    agent->_rb = rb;
    agent->myAiType = kind;
    agent->moveSpeed = 100.0f;
    agent->extraMoveSpeedRandom = 0.0f;
    agent->turnSpeed = 90.0f;
    agent->distributeRaycasts = false;
    target = engine::create_object("Target");
    agent->currentTarget = target;
    step();
    agent->enabledSince = -10.0f;  // long past the start
  }
  // Places the target around the world origin, with 0 degrees along +z and positive angles toward
  // +x: 90 gives (20, 0, 0). It does not follow the agent, which hardly moves in these tests.
  void Aim(float degrees, float dist = 20.0f) {
    const float r = glm::radians(degrees);
    target->transform().set_position(glm::vec3(std::sin(r), 0.0f, std::cos(r)) * dist);
  }
};

TEST_F(AgentTest, TurnMomentumDecaysToExactlyZeroWithoutOvershoot) {
  Make();
  Aim(1.0f);
  agent->turnMomentum = 0.5f;
  agent->enabled();
  // Twenty steps of 0.02 s are 0.4 s, so 0.5 has to decay by at least 1.25 a second. The check
  // inside the loop catches a step that would carry it past zero.
  for (int i = 0; i < 20; ++i) {
    agent->Step(0.02f);
    EXPECT_GE(agent->turnMomentum, 0.0f);
  }
  EXPECT_EQ(agent->turnMomentum, 0.0f);
  // Off to the side it builds toward that side by 0.2 a second.
  Aim(40.0f);
  agent->Step(0.5f);
  EXPECT_NEAR(agent->turnMomentum, 0.1f, 1e-5f);
}

TEST_F(AgentTest, ATargetAt100DegreesBacksTheAgentUpWhileItTurns) {
  Make();
  Aim(100.0f);
  agent->momentum = 1.0f;
  const float yaw = agent->transform().euler_angles().y;
  // The speed expected below multiplies out to 5 * 0.02 * 100 * 0.6 * 0.02 = 0.12. The dot product
  // is negated because the agent moves against its own forward.
  step(5);
  EXPECT_LT(agent->currentSpeed, 0.0f) << "pushed backwards";
  // 0.6 of the base force over 5 steps of 0.02 s at mass 1, barely slowed.
  EXPECT_NEAR(-glm::dot(rb->velocity(), agent->transform().forward()), 5 * 0.02f * 100.0f * 0.6f * 0.02f, 0.02f);
  EXPECT_GT(agent->transform().euler_angles().y, yaw) << "turning toward the target";
  Aim(10.0f);
  // This speed is still negative; the later check asks only that it rises, not that the agent
  // already rolls forward.
  const float back = agent->currentSpeed;
  step(5);
  EXPECT_GT(agent->currentSpeed, back) << "forward again once it is ahead";
}

TEST_F(AgentTest, WaypointsOfAnotherKindAndEarlyTouchesAreIgnored) {
  Make(city::aiType::car);
  GameObject* next = engine::create_object("Next");
  GameObject* w = engine::create_object("Waypoint");
  auto* goal = w->add_component<city::GoalData>();
  goal->nextGoal = next;
  auto* trigger = w->add_component<engine::SphereCollider>();
  trigger->is_trigger = true;
  // Both conditions must hold: the waypoint is for the agent's own kind, and the agent has been
  // enabled long enough. The pair 1.4 and 1.6 brackets that limit.
  struct Case {
    city::aiType user;
    float since;  // seconds since the agent was enabled
    bool taken;
  } cases[] = {{city::aiType::human, 10.0f, false}, {city::aiType::bicycle, 10.0f, false}, {city::aiType::car, 1.4f, false},
               {city::aiType::car, 1.6f, true}};
  for (const Case& c : cases) {
    agent->currentTarget = target;
    goal->nodeUser = c.user;
    // Shifting the start time back stands in for waiting, and the trigger handler is called
    // directly, so the waypoint's position plays no part.
    agent->enabledSince = static_cast<float>(engine::time().time()) - c.since;
    agent->on_trigger_enter(*trigger);
    EXPECT_EQ(agent->currentTarget.get() == next, c.taken) << static_cast<int>(c.user) << " after " << c.since;
  }
}

TEST_F(AgentTest, AMarkWithoutATriggerIsPassedOnByReachingIt) {
  Make();
  GameObject* back = engine::create_object("Entry");
  back->transform().set_position(glm::vec3(0, 0, -30));
  target->add_component<city::GoalData>()->nextGoal = back;
  // The mark is not reached at 3 m but is at 1 m, so the reach lies between the two.
  Aim(0.0f, 3.0f);
  agent->Step(0.02f);
  EXPECT_EQ(agent->currentTarget.get(), target) << "still 3 m off";
  Aim(0.0f, 1.0f);
  agent->Step(0.02f);
  EXPECT_EQ(agent->currentTarget.get(), back);
  // A waypoint trigger is only taken by touching it, not by coming near.
  agent->currentTarget = target;
  // The target is still 1 m away, the distance that was enough before, so only the added trigger
  // can make the difference.
  auto* trigger = target->add_component<engine::SphereCollider>();
  trigger->is_trigger = true;
  agent->Step(0.02f);
  EXPECT_EQ(agent->currentTarget.get(), target);
}

TEST_F(AgentTest, OnlyTheLastRayPointDecidesTheHalt) {
  Make();
  // The left ray starts at z = 1 and the wall's near face is at 4 - 0.25 = 3.75, so it hits after
  // 2.75, well within 5. The wall spans x from -2.5 to -1.5 and misses the right ray at x = 2.
  agent->rayLen = 5.0f;
  GameObject* left = engine::create_object("RayLeft", &agent->game_object());
  left->transform().set_local_position(glm::vec3(-2.0f, 0, 1.0f));
  GameObject* right = engine::create_object("RayRight", &agent->game_object());
  right->transform().set_local_position(glm::vec3(2.0f, 0, 1.0f));
  agent->raycastPoints = {left, right};
  GameObject* wall = engine::create_object("Wall");
  wall->add_component<engine::BoxCollider>()->size = glm::vec3(1.0f, 2.0f, 0.5f);
  wall->transform().set_position(glm::vec3(-2.0f, 0, 4.0f));  // in front of the left point only
  // A step lets the physics take in the wall's new place before rays are cast at it.
  step();
  agent->CheckRaycasts();
  EXPECT_FALSE(agent->halt);
  // Same scene with the order reversed: each point's result replaces the one before, so the
  // blocked left ray now has the last word.
  agent->raycastPoints = {right, left};
  agent->CheckRaycasts();
  EXPECT_TRUE(agent->halt);
  // A waypoint in the way is no obstacle.
  wall->set_active(false);
  GameObject* w = engine::create_object("Waypoint");
  w->add_component<city::GoalData>();
  auto* t = w->add_component<engine::SphereCollider>();
  t->is_trigger = true;
  w->transform().set_position(glm::vec3(-2.0f, 0, 3.0f));
  step();
  // The left point is still last and halt is still true from before, so this also shows that a
  // clear ray lifts the halt.
  agent->CheckRaycasts();
  EXPECT_FALSE(agent->halt);
}

TEST_F(AgentTest, ACarStruckStaysWholeAPedestrianRagdollsAndLogsOnce) {
  Make(city::aiType::car);
  agent->RagdollStrike();
  EXPECT_FALSE(agent->ragdollMode);
  // The same agent changes kind, so the kind alone explains the different outcome. The second
  // strike finds it already ragdolling and must not log again.
  agent->myAiType = city::aiType::human;
  agent->RagdollStrike();
  agent->RagdollStrike();
  EXPECT_TRUE(agent->ragdollMode);
  EXPECT_EQ(count_logged("VEHICLE IS RAGDOLLING"), 1);
}

}  // namespace

namespace {

class ParkedCarTest : public TrafficTest {};

TEST_F(ParkedCarTest, TheDoorOpensInFrontOfTheRiderAndClosesSixSecondsLater) {
  GameObject* car = engine::create_object("Parked");
  auto* parked = car->add_component<city::ParkedCar>();
  GameObject* hinge = engine::create_object("Door.L", car);
  parked->doorHinge = hinge;
  GameObject* ray = engine::create_object("DoorRay", car);
  ray->transform().set_local_position(glm::vec3(1.0f, 0.8f, 0.0f));
  // A yaw of 90 degrees turns the ray from +z to +x, the side on which the rider will appear.
  ray->transform().set_local_euler_angles(glm::vec3(0, 90, 0));  // out of the driver's side
  parked->raycastPoint = ray;
  GameObject* rider = engine::create_object("Rider");
  rider->tag = "Player";
  rider->add_component<engine::BoxCollider>()->size = glm::vec3(0.6f, 2.0f, 0.6f);
  rider->transform().set_position(glm::vec3(30.0f, 0.8f, 0.0f));
  parked->rider = rider;
  step(10);
  parked->willOpenDoor = true;
  step(30);
  EXPECT_EQ(parked->doorOpenings, 0) << "no rider alongside";
  // The rider comes alongside, 2 m out: the door swings out over 0.6 s.
  rider->set_active(false);
  rider->transform().set_position(glm::vec3(3.0f, 0.8f, 0.0f));
  rider->set_active(true);
  step(2);
  ASSERT_EQ(parked->doorOpenings, 1);
  EXPECT_TRUE(parked->doorState);
  // Well short of the 0.6 s swing, so the hinge must be somewhere between shut and its full 70
  // degrees rather than jumping there.
  step(15);  // 0.25 s
  const float midway = hinge->transform().local_euler_angles().y;
  EXPECT_GT(midway, 5.0f);
  EXPECT_LT(midway, 65.0f);
  step(30);
  EXPECT_NEAR(hinge->transform().local_euler_angles().y, 70.0f, 0.5f);
  // The rider leaves; six seconds after opening the door closes by itself.
  rider->set_active(false);
  // About 0.8 s have passed since the opening, so this ends just short of six seconds with the
  // door still open. The next 1.5 s carry it past six.
  run_for(5.0f);
  EXPECT_TRUE(parked->doorState);
  run_for(1.5f);
  EXPECT_FALSE(parked->doorState);
  // doorState flips at once but the hinge still has to swing back, so the angle is checked only
  // after another second.
  run_for(1.0f);
  EXPECT_NEAR(hinge->transform().local_euler_angles().y, 0.0f, 0.5f);
  EXPECT_EQ(parked->doorOpenings, 1);
}

TEST_F(ParkedCarTest, StreetLightsFollowTheLampsOfTheDayOnlyInTown) {
  auto* tod = engine::create_object("Sun")->add_component<city::TimeOfDay>();
  GameObject* piece = engine::create_object("Piece");
  auto* node = piece->add_component<city::TrafficNode>();
  GameObject* lights = engine::create_object("StreetLights", piece);
  lights->set_active(false);
  node->streetLights = lights;
  node->_tod = tod;
  step();
  tod->lightState = true;
  // Longer than the one second between checks, so at least one check falls inside it. The 10
  // frames further down are only a sixth of a second.
  run_for(1.2f);
  EXPECT_TRUE(lights->active_self());
  tod->lightState = false;
  step(10);
  EXPECT_TRUE(lights->active_self()) << "checked once a second";
  run_for(1.2f);
  EXPECT_FALSE(lights->active_self());
  // The lamps are off at this point while the day asks for them on, so a country piece that still
  // followed the day would switch them on within the 2.5 s.
  node->isOuterCell = true;
  tod->lightState = true;
  run_for(2.5f);
  EXPECT_FALSE(lights->active_self()) << "country roads keep their lamps as they are";
}

}  // namespace
