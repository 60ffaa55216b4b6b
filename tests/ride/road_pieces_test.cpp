// The bike on the city's own road pieces: straight runs of each straight
// and junction piece, laid edge to edge as mesh colliders the way the city
// lays them (turned end for end every other tile, across the physics' ground
// cells), ridden at full momentum in either mode down every lane. A flat
// road rides flat: no crash and no pitch beyond a few degrees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "city/tiles/tile_meshes.h"
#include "city/tiles/world_tile.h"
#include "engine/physics3d.h"
#include "ride/bike/bike_builder.h"
#include "ride/rider/player_controller.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;
constexpr int kTiles = 17;  // 340 m of road: 300 m ridden after the run-up
constexpr float kRide = 300.0f;
// Where the run lies: as far out as the city's own streets go from its middle.
const glm::vec3 kAt{3000, 0, 1500};

// Not a piece: a street as the city lays one, a crossroads, a transition
// piece, a run, the transition piece turned the other way, and again.
constexpr int kStreet = -1;
constexpr int kStreetPieces[] = {city::TileMesh::RoadBase + 5, city::TileMesh::VerticalTransition, city::TileMesh::VerticalRun,
                                 city::TileMesh::VerticalRun,  city::TileMesh::VerticalRun,        city::TileMesh::VerticalTransition};
constexpr float kStreetYaws[] = {0, 0, 0, 180, 0, 180};

struct PieceCase {
  int piece;   // or kStreet
  bool art;    // the art's models, or the stand-in blocks
  bool force;  // force mode, or position mode (direct moves)
};

std::string CaseName(const ::testing::TestParamInfo<PieceCase>& info) {
  return std::string(info.param.art ? "Art" : "Blocks") +
         (info.param.piece == kStreet ? std::string("Street") : "Piece" + std::to_string(info.param.piece)) +
         (info.param.force ? "Force" : "Position");
}

// The straights (in a run, the plain one with its bike lane, the transition
// piece) and the crossroads, ridden straight through, and a street of them;
// on either table, in either mode.
std::vector<PieceCase> Cases() {
  std::vector<PieceCase> out;
  for (bool art : {true, false})
    for (bool force : {true, false})
      for (int piece : {city::TileMesh::VerticalRun, city::TileMesh::HorizontalRun, city::TileMesh::Straight,
                        city::TileMesh::VerticalTransition, city::TileMesh::RoadBase + 5, kStreet})
        out.push_back({piece, art, force});
  return out;
}

class RoadPieceTest : public testsupport::EngineTest, public ::testing::WithParamInterface<PieceCase> {
 protected:
  city::TileMeshTablePtr table;

  void SetUp() override {
    EngineTest::SetUp();
    table = GetParam().art ? city::TileMeshTable::Shared(city::DefaultModelDir()) : city::TileMeshTable::Blocks();
    if (GetParam().art && table->standIn) GTEST_SKIP() << "the art's tile models were not built";
  }

  // A straight run of the piece along +z from z = 0 under one container, as
  // the city's tiles hang under theirs; every other tile turned end for end.
  void LayRun(int piece) {
    GameObject* cells = create_object("_World Cells");
    cells->transform().set_position(kAt);
    const float cell = table->cellSize;
    for (int i = 0; i < kTiles; ++i) {
      GameObject* t = create_object("Tile", cells);
      t->transform().set_local_position({0, 0, cell * (static_cast<float>(i) + 0.5f)});
      const int n = i % 6;
      const int shown = piece == kStreet ? kStreetPieces[n] : piece;
      const float yaw = piece == kStreet ? kStreetYaws[n] : (i % 2 ? 180.0f : 0.0f);
      t->transform().set_local_euler_angles({0, yaw, 0});
      t->add_component<MeshCollider>()->mesh = table->collision[static_cast<size_t>(shown)];
    }
  }

  // The half-width of the piece's asphalt where the run enters a tile (a
  // junction's cross street is wider): how far across from the middle rays
  // down still meet the road at the height of its centre.
  float AsphaltHalfWidth() {
    Physics3D& physics = eng().physics3d();
    const float cell = table->cellSize;
    const float z = cell * 2 + 0.5f;
    const RaycastHit centre = physics.raycast(kAt + glm::vec3(0, 5, z), {0, -1, 0}, 10);
    EXPECT_TRUE(centre);
    float half = 0;
    for (float x = 0; x < cell * 0.5f; x += 0.05f) {
      const RaycastHit h = physics.raycast(kAt + glm::vec3(x, 5, z), {0, -1, 0}, 10);
      if (!h || std::fabs(h.point.y - centre.point.y) > 0.015f) break;
      half = x;
    }
    return half;
  }
};

TEST_P(RoadPieceTest, FullMomentumDownEveryLaneRidesFlat) {
  const int piece = GetParam().piece;
  LayRun(piece);
  const float half = AsphaltHalfWidth();
  ASSERT_GT(half, 3.0f) << "piece " << piece << " has no road down its middle";
  // Four lanes: the two middle ones either side of the centre line, the
  // outer ones next to the kerb (the bike lane on the pieces that have one).
  const float lanes[] = {-0.85f * half, -0.35f * half, 0.35f * half, 0.85f * half};
  std::vector<ride::PlayerController*> bikes;
  for (float x : lanes) {
    ride::PlayerController* b = ride::BuildRideBike(kAt + glm::vec3(x, 0.4f, 4));
    b->useRigidbodyForce = GetParam().force;
    bikes.push_back(b);
  }
  step(25, kDt);  // settle on the wheels
  for (ride::PlayerController* b : bikes) {
    b->momentum = 10;
    // Force mode's cruising speed; position mode moves the bike itself.
    if (b->useRigidbodyForce) b->_rb->set_velocity(b->transform().forward() * 13.5f);
  }
  eng().input().feed_key("up", true);
  std::vector<float> worst(bikes.size(), 0.0f), start(bikes.size());
  for (size_t i = 0; i < bikes.size(); ++i) start[i] = bikes[i]->transform().position().z;
  const int maxSteps = static_cast<int>(kRide / 10.0f / kDt);  // at no less than 10 m/s
  for (int s = 0; s < maxSteps; ++s) {
    step(1, kDt);
    bool all = true;
    for (size_t i = 0; i < bikes.size(); ++i) {
      worst[i] = std::max(worst[i], std::fabs(bikes[i]->Pitch()));
      all = all && bikes[i]->transform().position().z - start[i] >= kRide;
    }
    if (all) break;
  }
  for (size_t i = 0; i < bikes.size(); ++i) {
    ride::PlayerController* b = bikes[i];
    SCOPED_TRACE("piece " + std::to_string(piece) + ", lane at x = " + std::to_string(lanes[i]));
    EXPECT_FALSE(b->ragdollMode) << "crashed: " << b->lastCrash;
    EXPECT_GE(b->transform().position().z - start[i], kRide) << "the bike did not cover the distance";
    EXPECT_NEAR(b->transform().position().x - kAt.x, lanes[i], 1.0f) << "the bike left its lane";
    EXPECT_LE(worst[i], 3.0f) << "pitched " << worst[i] << " degrees on a flat road";
    EXPECT_GE(b->momentum, 9.9f) << "momentum drained on a flat road";
  }
}

INSTANTIATE_TEST_SUITE_P(Pieces, RoadPieceTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
