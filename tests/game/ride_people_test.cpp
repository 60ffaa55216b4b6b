// The ride's traffic people as ragdolls: in the built scene a pooled
// pedestrian's person is rigged on the agent's own body, the agent finds it,
// and struck it falls onto the street; a car is never rigged.
#include <gtest/gtest.h>

#include <cmath>


#include "city/grid/city_maker.h"
#include "city/tiles/tile_meshes.h"
#include "city/traffic/auto_vehicle.h"
#include "city/traffic/road_populator.h"
#include "engine/assets/model_gltf.h"
#include "engine/core/math.h"
#include "engine/physics3d/physics3d.h"
#include "game/ride_scene.h"
#include "ride/ragdoll/ragdoll_controller.h"
#include "ride/ragdoll/ragdoll_rig.h"
#include "tests/support/engine_fixture.h"

namespace {

constexpr int kSeed = 24680;
constexpr float kDt = 0.02f;

class RidePeople : public testsupport::EngineTest {
 protected:
  city::RoadPopulator* roads = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    game::RideSceneOptions o;
    o.cityWidth = 60;
    o.cityHeight = 60;
    o.dayTime = 0.5f;
    o.riderParked = true;
    game::RideSceneParts parts = game::BuildRide(o);
    parts.city->randomSeedOnStart = false;
    step(1, kDt);
    parts.city->randomSeed = kSeed;
    parts.city->MakeGrid();
    roads = parts.traffic;
    for (int i = 0; i < 400 && (roads->spawnedHumans.empty() || roads->spawnedCars.empty() || roads->spawnedBikes.empty());
         ++i)
      step(1, kDt);
    ASSERT_FALSE(roads->spawnedHumans.empty());
    ASSERT_FALSE(roads->spawnedCars.empty());
    ASSERT_FALSE(roads->spawnedBikes.empty());
    step(25, kDt);  // walking, on the street
  }
  static city::AutoVehicle* Agent(const std::vector<engine::Ref<engine::GameObject>>& list) {
    for (const auto& r : list)
      if (r) return r->get_component<city::AutoVehicle>();
    return nullptr;
  }
};

TEST_F(RidePeople, AStruckPedestrianFallsOnTheStreetOnItsAgentsBodyAndACarStaysWhole) {
  city::AutoVehicle* car = Agent(roads->spawnedCars);
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->ragdollController(), nullptr);
  EXPECT_EQ(car->game_object().get_component_in_children<ride::RagdollController>(true), nullptr);

  city::AutoVehicle* agent = Agent(roads->spawnedHumans);
  ASSERT_NE(agent, nullptr);
  auto* rc = dynamic_cast<ride::RagdollController*>(agent->ragdollController());
  ASSERT_NE(rc, nullptr) << "the agent finds no ragdoll on its person";
  engine::GameObject& g = agent->game_object();
  // The clone's own person, carried by the agent's body: no second body, no capsule of its own.
  EXPECT_EQ(rc->game_object().get_component_in_parent<city::AutoVehicle>(), agent);
  EXPECT_EQ(rc->normalRigidbody.get(), agent->_rb.get());
  EXPECT_FALSE(rc->normalCollider);
  EXPECT_EQ(g.get_components_in_children<engine::Rigidbody>(true).size(), 1u + ride::kRagdollLimbCount);
  ASSERT_EQ(rc->_colliders.size(), static_cast<size_t>(ride::kRagdollLimbCount));
  for (auto& c : rc->_colliders) EXPECT_FALSE(c->enabled());
  auto* capsule = g.get_component<engine::CapsuleCollider>();
  ASSERT_NE(capsule, nullptr);
  const float hipsStanding = rc->game_object().transform().find("Hips")->position().y - g.transform().position().y;

  agent->RagdollStrike();
  EXPECT_TRUE(rc->IsRagdolled());
  EXPECT_TRUE(agent->_rb->is_kinematic);
  EXPECT_FALSE(capsule->enabled()) << "the fall would land on the agent's capsule";
  step(150, kDt);  // 3 s

  // Every corner of every limb's box on or over whatever lies under it.
  engine::Physics3D& physics = eng().physics3d();
  const unsigned notAgents = engine::kAllLayers3D & ~(1u << static_cast<unsigned>(g.layer));
  for (size_t k = 0; k < rc->_colliders.size(); ++k) {
    auto* box = dynamic_cast<engine::BoxCollider*>(rc->_colliders[k].get());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->enabled());
    EXPECT_FALSE(rc->_rigidbodies[k]->is_kinematic);
    const engine::Transform& t = box->transform();
    for (int c = 0; c < 8; ++c) {
      const glm::vec3 corner = t.transform_point(
          box->center + 0.5f * box->size * glm::vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1));
      const engine::RaycastHit ground = physics.raycast(corner + glm::vec3(0, 3, 0), {0, -1, 0}, 10, notAgents, false);
      ASSERT_TRUE(ground) << t.game_object().name << ": nothing under it";
      EXPECT_GT(corner.y, ground.point.y - 0.05f) << t.game_object().name << " lies in the ground";
    }
  }
  const glm::vec3 hips = rc->game_object().transform().find("Hips")->position();
  const engine::RaycastHit under = physics.raycast(hips + glm::vec3(0, 3, 0), {0, -1, 0}, 10, notAgents, false);
  ASSERT_TRUE(under);
  EXPECT_LT(hips.y - under.point.y, 0.45f) << "still standing (hips " << hipsStanding << " up when walking)";
}

// The templates are posed by their clips (walking, riding) before any copy
// starts; the joints and the pose a person goes back to are still the
// model's rest pose, or a walker's knee would stop half bent and press its
// foot into the street.
TEST_F(RidePeople, PedestriansAndCyclistsAreRiggedInTheModelsRestPose) {
  engine::GameObject* model = engine::load_model((city::DefaultModelDir() / "humanoid.glb").string());
  ASSERT_NE(model, nullptr);
  for (auto* list : {&roads->spawnedHumans, &roads->spawnedBikes}) {
    city::AutoVehicle* agent = Agent(*list);
    ASSERT_NE(agent, nullptr);
    SCOPED_TRACE(agent->game_object().name);
    auto* rc = dynamic_cast<ride::RagdollController*>(agent->ragdollController());
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(rc->normalRigidbody.get(), agent->_rb.get());
    ASSERT_EQ(rc->bodyStartingRot.size(), static_cast<size_t>(ride::kRagdollLimbCount));
    for (int k = 0; k < ride::kRagdollLimbCount; ++k) {
      const engine::Transform* rest = model->transform().find(ride::kRagdollLimbs[k]);
      ASSERT_NE(rest, nullptr);
      const glm::quat want = rest->local_rotation();
      const glm::quat got = engine::euler_to_quat(rc->bodyStartingRot[static_cast<size_t>(k)]);
      EXPECT_GT(std::abs(glm::dot(want, got)), std::cos(glm::radians(1.0f) / 2)) << ride::kRagdollLimbs[k];
      EXPECT_LT(glm::distance(rest->local_position(), rc->bodyPartStartingPos[static_cast<size_t>(k)]), 0.005f)
          << ride::kRagdollLimbs[k];
    }
  }
}

}  // namespace
