// 3D physics through the frame loop: bodies and forces, contacts and
// triggers after the step, queries, wheels, joints, determinism, clones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics3d/physics3d.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;  // one frame = one fixed step

// Writes each callback as a verb and the other object's name. out must be set before the first
// callback; speeds and in_fixed are optional and are filled only by collisions.
struct ContactLog : Behaviour<ContactLog> {
  std::vector<std::string>* out = nullptr;
  std::vector<float>* speeds = nullptr;
  std::vector<bool>* in_fixed = nullptr;
  void on_collision_enter(const Collision3D& c) override {
    out->push_back("hit:" + c.game_object().name);
    if (speeds) speeds->push_back(c.relative_speed);
    if (in_fixed) in_fixed->push_back(Engine::current().time().in_fixed_step());
  }
  void on_trigger_enter(Collider3D& o) override { out->push_back("enter:" + o.game_object().name); }
  void on_trigger_stay(Collider3D& o) override { out->push_back("stay:" + o.game_object().name); }
  void on_trigger_exit(Collider3D& o) override { out->push_back("exit:" + o.game_object().name); }
};

class Physics3DTest : public testsupport::EngineTest {
 protected:
  Physics3D& physics() { return eng().physics3d(); }
  // y is the height of the top face: the box is 1 thick and its centre is put half a unit lower.
  // Without a Rigidbody it is static.
  GameObject* ground(float y = 0) {
    GameObject* g = create_object("ground");
    g->transform().set_position({0, y - 0.5f, 0});
    g->add_component<BoxCollider>()->size = {100, 1, 100};
    return g;
  }
  // A dynamic body with gravity on by default; tests that want it to float switch use_gravity off.
  GameObject* ball(const std::string& name, glm::vec3 pos, float radius = 0.5f) {
    GameObject* g = create_object(name);
    g->transform().set_position(pos);
    g->add_component<Rigidbody>();
    g->add_component<SphereCollider>()->radius = radius;
    return g;
  }
  int count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
  std::vector<std::string> events;
};

TEST_F(Physics3DTest, BodyFallsLandsAndRestsWithItsPoseWrittenBack) {
  ground();
  GameObject* b = ball("ball", {0, 3, 0});
  step(1, kDt);
  EXPECT_LT(b->transform().position().y, 3.0f);
  EXPECT_LT(b->get_component<Rigidbody>()->velocity().y, 0.0f);
  // Three seconds are enough to fall and settle. The centre then rests one radius, 0.5, above the
  // ground's face at 0.
  step(150, kDt);
  EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(glm::length(b->get_component<Rigidbody>()->velocity()), 0.0f, 0.05f);
}

TEST_F(Physics3DTest, CollisionEnterComesOnceAfterTheStepWithTheImpactSpeed) {
  GameObject* g = ground();
  std::vector<float> speeds;
  std::vector<bool> in_fixed;
  // Both objects have a log, but only the ground's records speeds and the step flag, so one impact
  // leaves one entry in each of those lists.
  auto* log = g->add_component<ContactLog>();
  log->out = &events;
  log->speeds = &speeds;
  log->in_fixed = &in_fixed;
  // The ball touches down with its centre at 0.5, so from 5.5 it falls exactly 5 units.
  GameObject* b = ball("ball", {0, 5.5f, 0});
  auto* blog = b->add_component<ContactLog>();
  blog->out = &events;
  // The fall takes about one second of the four. The rest is spent lying on the ground, which must
  // not report the contact again.
  step(200, kDt);
  // Falling 5 units: about sqrt(2 g h) = 9.9 at the impact.
  EXPECT_EQ(count("hit:ball"), 1);
  EXPECT_EQ(count("hit:ground"), 1);
  ASSERT_EQ(speeds.size(), 1u);
  // Gravity adds about 0.2 to the speed per step, so the tolerance covers an impact seen a step or
  // two early or late.
  EXPECT_NEAR(speeds[0], 9.9f, 0.4f);
  EXPECT_EQ(in_fixed, (std::vector<bool>{true}));
}

TEST_F(Physics3DTest, TriggerReportsEnterStayAndExitOnce) {
  GameObject* t = create_object("zone");
  auto* box = t->add_component<BoxCollider>();
  box->size = {2, 2, 2};
  box->is_trigger = true;
  t->add_component<ContactLog>()->out = &events;
  GameObject* b = ball("ball", {-5, 0, 0}, 0.25f);
  auto* rb = b->get_component<Rigidbody>();
  rb->use_gravity = false;
  // At 0.1 units per step the ball starts overlapping the zone at x -1.25 and leaves it at 1.25,
  // well within the 100 steps.
  rb->set_velocity({5, 0, 0});
  step(100, kDt);  // ten units at 5 per second: through the zone and out
  EXPECT_EQ(count("enter:ball"), 1);
  EXPECT_EQ(count("exit:ball"), 1);
  // Inside for about (2 + 0.5) / 5 s = 25 steps, less the entry step.
  EXPECT_NEAR(count("stay:ball"), 24, 3);
  ASSERT_FALSE(events.empty());
  // First and last entries are checked so that no stay can come before the enter or after the
  // exit.
  EXPECT_EQ(events.front(), "enter:ball");
  EXPECT_EQ(events.back(), "exit:ball");
  // The body moved straight through: a trigger pushes nothing.
  EXPECT_NEAR(rb->velocity().x, 5.0f, 1e-3f);
}

TEST_F(Physics3DTest, RayReportsPointNormalDistanceAndTheChildColliderHit) {
  ground();
  // A body of two colliders: the ray must name the one it met.
  GameObject* car = create_object("car");
  car->transform().set_position({0, 2, 5});
  auto* rb = car->add_component<Rigidbody>();
  // Kinematic, so the step does not let the car fall and the heights below stay exact.
  rb->is_kinematic = true;
  GameObject* front = create_object("front", car);
  front->transform().set_local_position({0, 0, 1});
  front->add_component<BoxCollider>();
  GameObject* back = create_object("back", car);
  back->transform().set_local_position({0, 0, -1});
  back->add_component<BoxCollider>();
  step(1, kDt);

  RaycastHit down = physics().raycast({0, 10, 6}, {0, -1, 0}, 20);
  ASSERT_TRUE(down);
  EXPECT_EQ(down.game_object()->name, "front");
  // The hit names the child that owns the collider, while the body is the one on its parent.
  EXPECT_EQ(down.rigidbody(), rb);
  EXPECT_NEAR(down.point.y, 2.5f, 1e-3f);
  // The front box has its centre at y 2 and its top at 2.5, so a ray from 10 travels 7.5. That is
  // also why the ray of length 7 below misses.
  EXPECT_NEAR(down.distance, 7.5f, 1e-3f);
  EXPECT_NEAR(down.normal.y, 1.0f, 1e-3f);

  RaycastHit behind = physics().raycast({0, 10, 4}, {0, -1, 0}, 20);
  ASSERT_TRUE(behind);
  EXPECT_EQ(behind.game_object()->name, "back");

  // Too short, a masked layer, and a skipped trigger all miss.
  EXPECT_FALSE(physics().raycast({0, 10, 6}, {0, -1, 0}, 7));
  // The mask is tested against the layer of the child with the collider, not of the car above it.
  front->layer = 3;
  RaycastHit past = physics().raycast({0, 10, 6}, {0, -1, 0}, 20, ~(1u << 3));
  ASSERT_TRUE(past);
  EXPECT_EQ(past.game_object()->name, "ground");
  // With all layers allowed again, the ray collects both the front box and the ground under it.
  EXPECT_EQ(physics().raycast_all({0, 10, 6}, {0, -1, 0}, 20).size(), 2u);
}

TEST_F(Physics3DTest, TriggersAreFoundByQueriesUnlessAskedNot) {
  GameObject* t = create_object("zone");
  t->transform().set_position({0, 0, 3});
  auto* box = t->add_component<BoxCollider>();
  box->is_trigger = true;
  step(1, kDt);
  EXPECT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 10));
  // The last argument leaves triggers out; without it, queries include them.
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 10, kAllLayers3D, false));
  EXPECT_EQ(physics().overlap_sphere({0, 0, 3}, 0.1f).size(), 1u);
  EXPECT_TRUE(physics().overlap_sphere({0, 0, 3}, 0.1f, kAllLayers3D, false).empty());
}

TEST_F(Physics3DTest, SphereCastAndOverlapFindWhatARayMisses) {
  GameObject* post = create_object("post");
  post->transform().set_position({0.8f, 0, 5});
  // The post covers x 0.7 to 0.9 and starts at z 4.9. Its near edge is 0.7 from the path, so a
  // sphere of radius 1 stops sqrt(1 - 0.49) = 0.714 short of it, at about 4.19.
  post->add_component<BoxCollider>()->size = {0.2f, 4, 0.2f};
  step(1, kDt);
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 10));
  RaycastHit hit = physics().sphere_cast({0, 0, 0}, 1.0f, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.game_object()->name, "post");
  // The sphere touches the post's near face (z 4.9) 0.6 units off its centre line.
  EXPECT_NEAR(hit.distance, 4.9f - std::sqrt(1.0f - 0.7f * 0.7f), 0.05f);
  EXPECT_EQ(physics().overlap_sphere({0, 0, 5}, 1.0f).size(), 1u);
  // A radius of 0.5 does not reach the post's edge at x 0.7, while the radius of 1 above does.
  EXPECT_TRUE(physics().overlap_sphere({0, 0, 5}, 0.5f).empty());
  // The box is given by half extents: 0.8 to each side reaches past 0.7, where a full width of 0.8
  // would end at 0.4.
  EXPECT_EQ(physics().overlap_box({0, 0, 5}, {0.8f, 0.1f, 0.1f}).size(), 1u);
}

// Game code moves things between steps; a query then must find each where it
// is now, not where the last step left it.
struct MovedCase {
  const char* what;
  bool trigger;  // a trigger, else a kinematic body's box
  void (*move)(GameObject& thing, GameObject& holder, GameObject& other);
};

TEST_F(Physics3DTest, QueriesBetweenStepsFindWhatGameCodeMovedWhereItIsNow) {
  // The thing sits at the holder's origin, 3 along the ray; each move puts it at 8.
  const MovedCase cases[] = {
      {"trigger moved", true, [](GameObject& t, GameObject&, GameObject&) { t.transform().set_position({0, 0, 8}); }},
      {"trigger's parent moved", true,
       [](GameObject&, GameObject& h, GameObject&) { h.transform().set_position({0, 0, 8}); }},
      {"trigger's local pose set", true,
       [](GameObject& t, GameObject&, GameObject&) { t.transform().set_local_position({0, 0, 5}); }},
      {"trigger's centre moved", true,
       [](GameObject& t, GameObject&, GameObject&) { t.get_component<BoxCollider>()->center = {0, 0, 5}; }},
      {"trigger moved under another parent", true,
       [](GameObject& t, GameObject&, GameObject& o) { t.transform().set_parent(&o, false); }},
      {"trigger's parent turned", true,
       [](GameObject& t, GameObject& h, GameObject&) {
         t.transform().set_local_position({0, 0, -5});
         Engine::current().physics3d().raycast({0, 0, 0}, {0, 0, 1}, 20);  // seen behind the ray's start
         h.transform().set_rotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
       }},
      {"body moved", false, [](GameObject& t, GameObject&, GameObject&) { t.transform().set_position({0, 0, 8}); }},
      {"body's parent moved", false,
       [](GameObject&, GameObject& h, GameObject&) { h.transform().set_position({0, 0, 8}); }},
  };
  for (const MovedCase& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* holder = create_object("holder");
    holder->transform().set_position({0, 0, 3});
    GameObject* other = create_object("other");
    other->transform().set_position({0, 0, 8});
    GameObject* thing = create_object("thing", holder);
    thing->add_component<BoxCollider>()->is_trigger = c.trigger;
    if (!c.trigger) thing->add_component<Rigidbody>()->is_kinematic = true;
    step(1, kDt);
    std::vector<RaycastHit> hits;
    std::vector<Collider3D*> found;
    // Where the step left it, asked twice: the second query must not go stale either.
    for (int i = 0; i < 2; ++i) {
      RaycastHit at = physics().raycast({0, 0, 0}, {0, 0, 1}, 20);
      ASSERT_TRUE(at);
      EXPECT_NEAR(at.distance, 2.5f, 1e-3f);
    }
    c.move(*thing, *holder, *other);
    RaycastHit now = physics().raycast({0, 0, 0}, {0, 0, 1}, 20);
    ASSERT_TRUE(now);
    EXPECT_EQ(now.game_object(), thing);
    EXPECT_NEAR(now.distance, 7.5f, 1e-3f);
    physics().raycast_all({0, 0, 0}, {0, 0, 1}, 20, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 7.5f, 1e-3f);
    physics().overlap_sphere({0, 0, 3}, 0.2f, found);
    EXPECT_TRUE(found.empty());
    physics().overlap_sphere({0, 0, 8}, 0.2f, found);
    EXPECT_EQ(found.size(), 1u);
    EXPECT_FALSE(physics().sphere_cast({0, 0, -5}, 0.2f, {0, 0, 1}, 9));
    // Back again before any step.
    thing->transform().set_parent(holder, false);
    holder->transform().set_rotation(glm::quat(1, 0, 0, 0));
    holder->transform().set_position({0, 0, 3});
    thing->get_component<BoxCollider>()->center = {0, 0, 0};
    thing->transform().set_local_position({0, 0, 0});
    RaycastHit back = physics().raycast({0, 0, 0}, {0, 0, 1}, 20);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back.distance, 2.5f, 1e-3f);
    physics().overlap_box({0, 0, 8}, {0.2f, 0.2f, 0.2f}, found);
    EXPECT_TRUE(found.empty());
    destroy(holder);
    destroy(other);
    step(1, kDt);
  }
}

// The lists a caller hands in are cleared and filled again in place.
TEST_F(Physics3DTest, QueriesFillTheCallersListsInPlace) {
  for (float z : {2.0f, 4.0f, 6.0f}) {
    GameObject* g = create_object("box");
    g->transform().set_position({0, 0, z});
    g->add_component<BoxCollider>()->size = {1, 1, 0.2f};
  }
  step(1, kDt);
  std::vector<RaycastHit> hits(5);  // stale entries: cleared first
  physics().raycast_all({0, 0, 0}, {0, 0, 1}, 20, hits);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_LT(hits[0].distance, hits[1].distance);
  EXPECT_LT(hits[1].distance, hits[2].distance);
  EXPECT_EQ(physics().raycast_all({0, 0, 0}, {0, 0, 1}, 20).size(), 3u);
  const RaycastHit* before = hits.data();
  physics().raycast_all({0, 0, 0}, {0, 0, 1}, 5, hits);
  EXPECT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits.data(), before);
  physics().raycast_all({0, 0, 0}, {0, 0, -1}, 5, hits);
  EXPECT_TRUE(hits.empty());
  std::vector<Collider3D*> found;
  physics().overlap_box({0, 0, 4}, {0.2f, 0.2f, 2.2f}, found);
  EXPECT_EQ(found.size(), 3u);
  physics().overlap_sphere({0, 0, 4}, 0.3f, found);
  EXPECT_EQ(found.size(), 1u);
}

TEST_F(Physics3DTest, MeshCollidersShareOneShapePerMeshAsset) {
  auto quad = std::make_shared<CollisionMesh>();
  quad->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
  // Both triangles are wound so that their face points up, towards the ray and the ball that come
  // from above.
  quad->indices = {0, 2, 1, 0, 3, 2};
  for (int i = 0; i < 3; ++i) {
    GameObject* g = create_object("tile" + std::to_string(i));
    g->transform().set_position({i * 2.0f, 0, 0});
    g->add_component<MeshCollider>()->mesh = quad;
  }
  step(1, kDt);
  // All three colliders hold the same CollisionMesh pointer, so one shape serves them all.
  EXPECT_EQ(physics().shared_shape_count(), 1);
  // Tile 2 has its centre at x 4 and spans 3 to 5. A shape shared without its own placement would
  // be found at the origin.
  RaycastHit hit = physics().raycast({4, 5, 0.5f}, {0, -1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.game_object()->name, "tile2");
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
  // A ball rolls onto the mesh floor and stays on it.
  GameObject* b = ball("ball", {2, 2, 0}, 0.3f);
  step(100, kDt);
  EXPECT_NEAR(b->transform().position().y, 0.3f, 0.05f);
}

TEST_F(Physics3DTest, RemovingATileKeepsItsNeighboursFoundByName) {
  // Neighbouring tiles share one static chunk; taking one out reorders it.
  std::vector<GameObject*> tiles;
  for (int i = 0; i < 4; ++i) {
    GameObject* g = create_object("tile" + std::to_string(i));
    g->transform().set_position({i * 2.0f, 0, 0});
    // Tiles 2 wide at a spacing of 2 touch without overlapping, so each ray through a centre has
    // only one right answer.
    g->add_component<BoxCollider>()->size = {2, 1, 2};
    tiles.push_back(g);
  }
  step(1, kDt);
  destroy(tiles[1]);
  // The destroyed tile leaves the world when this frame ends; only then can the count and the rays
  // be checked.
  step(1, kDt);
  EXPECT_EQ(physics().static_count(), 3);
  EXPECT_FALSE(physics().raycast({2, 5, 0}, {0, -1, 0}, 10));
  for (int i : {0, 2, 3}) {
    RaycastHit hit = physics().raycast({i * 2.0f, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit) << i;
    EXPECT_EQ(hit.game_object()->name, "tile" + std::to_string(i));
    // The top face is at 0.5, so a ray from 5 travels 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  }
  // Moved and synced, a tile is found at its new place only.
  tiles[3]->transform().set_position({6, 3, 0});
  // Moving a static object's transform is followed by an explicit sync, and no step runs before
  // the query. The top is now at 3.5, which gives 1.5 from a start at 5.
  physics().sync_static(*tiles[3]->get_component<BoxCollider>());
  RaycastHit moved = physics().raycast({6, 5, 0}, {0, -1, 0}, 10);
  ASSERT_TRUE(moved);
  EXPECT_NEAR(moved.distance, 1.5f, 1e-3f);
}

// A city block of mesh tiles: 20 m cells under one turned container, each
// a slab with a block on one quarter, quarter-turned by its place. The grid
// spans several static chunks, so rays and contacts must find the right
// tile among many in one chunk.
class TileGridTest : public Physics3DTest {
 protected:
  static constexpr int kSide = 20;
  static constexpr float kCell = 20;
  std::vector<std::shared_ptr<CollisionMesh>> meshes;
  // Parent of all tiles. Its offset and quarter turn mean that a tile's world place comes from two
  // transforms, not from its grid cell alone.
  GameObject* cells = nullptr;
  std::vector<GameObject*> tiles;
  std::vector<glm::vec3> block_at, slab_at;  // world points on each tile's block and slab

  // Builds a slab with its top at y 0 and a block on one quarter of it. Since only one quarter is
  // raised, a tile placed with the wrong turn shows the slab where the block is expected.
  static std::shared_ptr<CollisionMesh> tile_mesh(float block_top) {
    auto m = std::make_shared<CollisionMesh>();
    auto box = [&](glm::vec3 lo, glm::vec3 hi) {
      const auto base = static_cast<uint32_t>(m->vertices.size());
      // The bits of k choose the corner: bit 0 picks x, bit 1 picks y and bit 2 picks z. Corner 5,
      // binary 101, has the high x, the low y and the high z.
      for (int k = 0; k < 8; ++k) m->vertices.push_back({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z});
      const uint32_t faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                     {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
      // base moves the face indices past earlier boxes: 0 for the slab and 8 for the block.
      for (auto& f : faces)
        for (uint32_t v : f) m->indices.push_back(base + v);
    };
    box({-10, -1, -10}, {10, 0, 10});
    box({2, 0, 2}, {8, block_top, 8});
    return m;
  }
  // Gives heights 6, 8 and 10 in turn, so neighbours along a row differ and a hit on the wrong
  // tile also shows in the distance.
  static float block_top(int i) { return 6.0f + 2.0f * static_cast<float>(i % 3); }

  void SetUp() override {
    // The base fixture has to be set up first, because everything below creates objects in its
    // engine.
    Physics3DTest::SetUp();
    for (int i = 0; i < 3; ++i) meshes.push_back(tile_mesh(block_top(i)));
    cells = create_object("cells");
    cells->transform().set_position({1000, 0, -300});
    cells->transform().set_euler_angles({0, 90, 0});
    for (int z = 0; z < kSide; ++z)
      for (int x = 0; x < kSide; ++x) {
        tiles.push_back(tile(x, z));
        // Kept as plain world points at creation, so that rays can still be aimed at a tile's
        // place after the tile has been destroyed.
        block_at.push_back(tiles.back()->transform().transform_point({5, 0, 5}));
        slab_at.push_back(tiles.back()->transform().transform_point({-5, 0, -5}));
      }
  }
  GameObject* tile(int x, int z) {
    // The index gives the name, the mesh and the place. Tile 171 is x 11, z 8, turned by (11 + 16)
    // % 4 = 3 quarters, with mesh 0.
    const int i = z * kSide + x;
    GameObject* g = create_object("tile" + std::to_string(i), cells);
    g->transform().set_local_position({x * kCell, 0, z * kCell});
    g->transform().set_local_euler_angles({0, 90.0f * static_cast<float>((x + 2 * z) % 4), 0});
    g->add_component<MeshCollider>()->mesh = meshes[static_cast<size_t>(i % 3)];
    return g;
  }
  // A ray straight down onto a point.
  RaycastHit down_onto(glm::vec3 p) { return physics().raycast({p.x, 50, p.z}, {0, -1, 0}, 100); }
  // Takes a point in the tile's own space, so the tile must still exist. Only x and z of the
  // result matter: the ray starts at y 50.
  RaycastHit down_onto(GameObject* t, glm::vec3 local) { return down_onto(t->transform().transform_point(local)); }
  // Both the block and the slab of tile i are found, by name, at their heights.
  void expect_tile_found(int i) {
    const std::string name = "tile" + std::to_string(i);
    RaycastHit block = down_onto(block_at[static_cast<size_t>(i)]);
    ASSERT_TRUE(block) << i;
    EXPECT_EQ(block.game_object()->name, name);
    // The ray starts at 50, so a block 6 high is met after 44 units, and the slab, whose top is at
    // 0, after 50.
    EXPECT_NEAR(block.distance, 50 - block_top(i), 1e-3f) << i;
    RaycastHit slab = down_onto(slab_at[static_cast<size_t>(i)]);
    ASSERT_TRUE(slab) << i;
    EXPECT_EQ(slab.game_object()->name, name);
    EXPECT_NEAR(slab.distance, 50.0f, 1e-3f) << i;
  }
};

// Corners, edges and the middle, in several chunks.
const int kProbeTiles[] = {0, 7, 8, 9, 19, 150, 151, 170, 171, 210, 380, 399};

TEST_F(TileGridTest, RaysFindEachTileByItsOwnTurnedGeometry) {
  step(1, kDt);
  // Four hundred colliders use only three shapes, one for each mesh made in SetUp.
  EXPECT_EQ(physics().static_count(), kSide * kSide);
  EXPECT_EQ(physics().shared_shape_count(), 3);
  for (int i : kProbeTiles) expect_tile_found(i);
  // Between a block and its slab, a ray off the block's quarter meets the slab.
  RaycastHit beside = down_onto(tiles[171], {5, 0, -5});
  ASSERT_TRUE(beside);
  EXPECT_EQ(beside.game_object()->name, "tile171");
  // Local (5, -5) lies on the slab but outside the block, which covers 2 to 8 on both axes.
  EXPECT_NEAR(beside.distance, 50.0f, 1e-3f);
}

TEST_F(TileGridTest, TilesRemovedOrSwitchedOffLeaveTheirChunkAndComeBack) {
  step(1, kDt);
  // Every tile but the missing ones is found where it was, by name.
  auto expect_all_but = [&](const std::vector<int>& missing) {
    // All 400 tiles are checked, not just the probes, because taking one tile out can disturb any
    // other in its chunk.
    for (int i = 0; i < kSide * kSide; ++i) {
      if (std::find(missing.begin(), missing.end(), i) == missing.end()) {
        expect_tile_found(i);
      } else {
        // There is no ground below the grid, so a missing tile means that the ray hits nothing at
        // all.
        EXPECT_FALSE(down_onto(block_at[static_cast<size_t>(i)])) << i;
        EXPECT_FALSE(down_onto(slab_at[static_cast<size_t>(i)])) << i;
      }
    }
    EXPECT_EQ(physics().static_count(), kSide * kSide - static_cast<int>(missing.size()));
  };
  for (int i : {8, 150, 171, 399}) destroy(tiles[static_cast<size_t>(i)]);
  // Switching the collider off removes it from the static count just as destroying the tile does,
  // but the object stays and can be switched on later.
  tiles[210]->get_component<MeshCollider>()->set_enabled(false);
  step(1, kDt);
  expect_all_but({8, 150, 171, 210, 399});
  // Tiles that moved up in their chunk when the first ones went leave as
  // cleanly, and only they.
  destroy(tiles[9]);
  // 9 and 172 come right after removed tiles, so their own places in the chunk may have changed by
  // now.
  destroy(tiles[172]);
  step(1, kDt);
  expect_all_but({8, 9, 150, 171, 172, 210, 399});
  // Switched on again, and a new tile put where one went: both are found.
  tiles[210]->get_component<MeshCollider>()->set_enabled(true);
  // Column 11 and row 8 give index 171 again, so the new tile has the old name, mesh and turn, and
  // the stored points still fit. The slot is overwritten because the old object is gone.
  tiles[171] = tile(171 % kSide, 171 / kSide);
  step(1, kDt);
  expect_all_but({8, 9, 150, 172, 399});
}

TEST_F(TileGridTest, AMovedTileIsFoundOnlyAtItsNewPlace) {
  step(1, kDt);
  GameObject* t = tiles[170];
  // The local y is 0, so this is the foot of the block and not its top. The last height check
  // therefore adds both the lift of 3 and the block's height.
  const glm::vec3 old_block = t->transform().transform_point({5, 0, 5});
  t->transform().set_local_position(t->transform().local_position() + glm::vec3(0, 3, 0));
  physics().sync_static(*t->get_component<MeshCollider>());
  RaycastHit moved = down_onto(t, {5, 0, 5});
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved.game_object()->name, "tile170");
  // Tile 170 has a block 10 high. Lifted by 3, its top is at 13, and a ray from 50 travels 37.
  EXPECT_NEAR(moved.distance, 50 - 3 - block_top(170), 1e-3f);
  EXPECT_NEAR(moved.point.y, old_block.y + 3 + block_top(170), 1e-3f);
  // The neighbour must be unaffected by the sync.
  expect_tile_found(171);
}

TEST_F(TileGridTest, ABallLandingOnABlockReportsThatTile) {
  step(1, kDt);
  // Scaled tiles get a shape of their own; removing a neighbour rebuilds
  // the chunk without losing it.
  tiles[191]->transform().set_local_scale({1, 2, 1});
  // Tile 191 has a block 10 high, so doubling it puts the top at 20, still below the ball's start
  // at 30.
  physics().sync_static(*tiles[191]->get_component<MeshCollider>());
  destroy(tiles[190]);
  step(1, kDt);
  for (int i : {171, 191}) {
    const glm::vec3 top = tiles[static_cast<size_t>(i)]->transform().transform_point({5, 0, 5});
    // Each round starts with an empty list, so the count of one belongs to this ball alone.
    events.clear();
    GameObject* b = ball("ball", {top.x, 30, top.z}, 0.5f);
    b->add_component<ContactLog>()->out = &events;
    // The longer fall, from 30 to 6.5, takes about 2.2 of these 3 seconds.
    step(150, kDt);
    const float scale = i == 191 ? 2.0f : 1.0f;
    EXPECT_NEAR(b->transform().position().y, block_top(i) * scale + 0.5f, 0.05f) << i;
    EXPECT_EQ(count("hit:tile" + std::to_string(i)), 1) << i;
    // A total of one also rules out extra reports from a neighbour or from the inner edges of the
    // mesh.
    EXPECT_EQ(static_cast<int>(events.size()), 1) << i;
    destroy(b);
    step(1, kDt);
  }
}

// The first two modes act over time and so include the step length, and Force and Impulse divide
// by the mass. A push of 10 gives 0.1, 0.2, 5 and 10.
struct ForceCase {
  const char* name;
  ForceMode mode;
  float expected_dv;  // for 10 units on a body of mass 2, one step of 0.02 s
};

// A flat mesh floor laid as separate tiles, each split into strips, and a
// step of `step` metres at z = 30: a ball rolling at a street speed meets
// edges of coplanar triangles all the way and then the step.
struct RollCase {
  float step;
  bool lifted;  // the ball is thrown up at the step
};

TEST_F(Physics3DTest, ABallRollsFlatOverTileSeamsAndInternalEdgesButNotOverAStep) {
  for (const RollCase c : {RollCase{0.0f, false}, RollCase{0.15f, true}}) {
    restart();
    auto strips = std::make_shared<CollisionMesh>();
    // Four strips of a 4 m tile, split again across at z = -1 (T-joins).
    auto quad = [&](glm::vec2 lo, glm::vec2 hi, float y) {
      const auto b = static_cast<uint32_t>(strips->vertices.size());
      strips->vertices.insert(strips->vertices.end(), {{lo.x, y, lo.y}, {lo.x, y, hi.y}, {hi.x, y, hi.y}, {hi.x, y, lo.y}});
      strips->indices.insert(strips->indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    };
    for (float x = -2; x < 2; x += 1) {
      quad({x, -2}, {x + 1, x < 0 ? -1.0f : 2.0f}, 0);
      if (x < 0) quad({x, -1}, {x + 1, 2}, 0);
    }
    for (int i = 0; i < 20; ++i) {
      GameObject* t = create_object("tile");
      t->transform().set_position({0, 0, 2.0f + 4.0f * static_cast<float>(i)});
      t->transform().set_euler_angles({0, i % 2 ? 180.0f : 0.0f, 0});
      t->add_component<MeshCollider>()->mesh = strips;
    }
    if (c.step > 0) {
      auto box = std::make_shared<CollisionMesh>();
      box->vertices = {{-2, 0, 0}, {2, 0, 0}, {2, c.step, 0}, {-2, c.step, 0},
                       {-2, c.step, 4}, {2, c.step, 4}};
      box->indices = {0, 2, 1, 0, 3, 2, 3, 5, 2, 3, 4, 5};
      GameObject* s = create_object("step");
      s->transform().set_position({0, 0, 30});
      s->add_component<MeshCollider>()->mesh = box;
    }
    GameObject* b = ball("ball", {0.3f, 0.35f, 1}, 0.35f);
    auto* rb = b->get_component<Rigidbody>();
    step(10, kDt);
    rb->set_velocity({0, 0, 14});
    rb->set_angular_velocity({14 / 0.35f, 0, 0});  // rolling, not sliding
    float flat_bump = 0, step_lift = 0;
    for (int i = 0; i < 200 && b->transform().position().z < 40; ++i) {
      step(1, kDt);
      const float vy = rb->velocity().y;
      (b->transform().position().z < 29 ? flat_bump : step_lift) = std::max(
          b->transform().position().z < 29 ? flat_bump : step_lift, std::fabs(vy));
    }
    SCOPED_TRACE("step of " + std::to_string(c.step) + " m");
    EXPECT_LT(flat_bump, 0.3f) << "the ball hopped on a flat floor";
    if (c.lifted) {
      EXPECT_GT(step_lift, 1.0f) << "the step did not throw the ball up";
    } else {
      EXPECT_GT(b->transform().position().z, 39.0f);
      EXPECT_LT(step_lift, 0.3f);
    }
  }
}

// A body moved directly 3 m at a time towards a thin wall or a ramp: a
// swept move stops at what stands in its way and the next step reports that
// impact at the move's speed; ground it may ride up (walkable) is no stop.
struct SweptCase {
  const char* what;
  float tilt;        // the obstacle's lean back from upright, degrees (0: a wall)
  float walkable_y;  // hits with a normal y at least this are not stops
  bool stops;
};

TEST_F(Physics3DTest, ASweptMoveStopsAtWhatIsInItsWayAndHitsItAtTheMovesSpeed) {
  for (const SweptCase c : {SweptCase{"wall", 0, 2.0f, true}, SweptCase{"ramp", 70, 0.5f, false},
                            SweptCase{"ramp counted", 70, 2.0f, true}}) {
    restart();
    events.clear();
    std::vector<float> speeds;
    GameObject* obstacle = create_object("obstacle");
    obstacle->transform().set_position({0, 1, 10});
    obstacle->transform().set_euler_angles({c.tilt, 0, 0});
    obstacle->add_component<BoxCollider>()->size = {6, 4, 0.3f};
    GameObject* b = ball("ball", {0, 1, 0}, 0.4f);
    auto* log = b->add_component<ContactLog>();
    log->out = &events;
    log->speeds = &speeds;
    auto* rb = b->get_component<Rigidbody>();
    rb->use_gravity = false;
    step(1, kDt);
    float furthest = 0;
    bool stopped = false;
    for (int i = 0; i < 6; ++i) {
      stopped = physics().move_swept(*rb, {0, 0, 3}, c.walkable_y) || stopped;
      step(1, kDt);
      furthest = std::max(furthest, b->transform().position().z);
    }
    SCOPED_TRACE(c.what);
    EXPECT_EQ(stopped, c.stops);
    if (c.stops) {
      // Short of the wall's face (9.85) by the ball's radius; the ramp's
      // face meets the ball before.
      EXPECT_LT(furthest, 9.85f - 0.4f + 0.01f);
      ASSERT_EQ(count("hit:obstacle"), 1);
      EXPECT_NEAR(speeds.front(), 3 / kDt, 1.0f);
    } else {
      EXPECT_GT(furthest, 17.0f);
    }
  }
}

TEST_F(Physics3DTest, ForceModesChangeVelocityAsTheyShould) {
  const ForceCase cases[] = {
      {"force", ForceMode::Force, 10.0f / 2 * kDt},
      {"acceleration", ForceMode::Acceleration, 10.0f * kDt},
      {"impulse", ForceMode::Impulse, 10.0f / 2},
      {"velocity change", ForceMode::VelocityChange, 10.0f},
  };
  for (const ForceCase& c : cases) {
    GameObject* g = ball(c.name, {0, 50, 0});
    auto* rb = g->get_component<Rigidbody>();
    rb->mass = 2;
    rb->use_gravity = false;
    // One step runs between the settings and the push, and one after it, so a continuous force
    // acts for exactly one step.
    step(1, kDt);
    rb->add_force({0, 0, 10}, c.mode);
    step(1, kDt);
    EXPECT_NEAR(rb->velocity().z, c.expected_dv, 1e-4f) << c.name;
    // Every case uses the same spot, so the old ball has to be gone before the next one is made.
    destroy(g);
    step(1, kDt);
  }
}

TEST_F(Physics3DTest, ForceAtAnOffsetPointSpinsTheBodyAndTorqueTurnsIt) {
  GameObject* g = ball("ball", {0, 50, 0});
  auto* rb = g->get_component<Rigidbody>();
  rb->use_gravity = false;
  step(1, kDt);
  // Pushing forward above the centre tips it forward: rotation about +x.
  rb->add_force_at_position({0, 0, 1}, {0, 50.5f, 0}, ForceMode::Impulse);
  // Read without a step in between: an impulse changes the velocities at once. The arm (0, 0.5, 0)
  // crossed with the push along z gives a turn about +x.
  EXPECT_GT(rb->angular_velocity().x, 0.1f);
  EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-4f);
  // Clearing the spin first lets the last check show that a torque about y leaves x alone.
  rb->set_angular_velocity({0, 0, 0});
  rb->add_torque({0, 1, 0}, ForceMode::Impulse);
  step(1, kDt);
  EXPECT_GT(rb->angular_velocity().y, 0.1f);
  EXPECT_NEAR(rb->angular_velocity().x, 0.0f, 1e-4f);
}

TEST_F(Physics3DTest, DragGravityKinematicAndFrozenAxes) {
  GameObject* a = ball("dragged", {0, 50, 0});
  auto* ra = a->get_component<Rigidbody>();
  ra->use_gravity = false;
  ra->drag = 5;
  ra->set_velocity({10, 0, 0});
  GameObject* k = ball("kinematic", {5, 50, 0});
  k->get_component<Rigidbody>()->is_kinematic = true;
  GameObject* f = ball("frozen", {10, 50, 0});
  auto* rf = f->get_component<Rigidbody>();
  // Gravity stays on for this ball, so only the frozen axis holds it at 50.
  rf->constraints = kFreezePositionY | kFreezeRotation;
  step(1, kDt);
  // Drag removes 5 * 0.02 = 10 percent in one step, which takes the speed from 10 to 9.
  EXPECT_NEAR(ra->velocity().x, 10 * (1 - 5 * kDt), 1e-4f);
  step(20, kDt);
  EXPECT_EQ(k->transform().position().y, 50.0f);
  EXPECT_NEAR(f->transform().position().y, 50.0f, 1e-4f);
  // A kinematic body moves when its object does, and pushes what it meets.
  GameObject* pushed = ball("pushed", {5, 50, 1.2f});
  pushed->get_component<Rigidbody>()->use_gravity = false;
  step(1, kDt);
  for (int i = 0; i < 10; ++i) {
    // Both radii are 0.5, so the balls meet once the centres are less than 1 apart, after 0.2 of
    // travel. The full unit of travel then pushes the other ball ahead, past 1.5.
    k->transform().translate({0, 0, 0.1f});
    step(1, kDt);
  }
  EXPECT_GT(pushed->transform().position().z, 1.5f);
}

TEST_F(Physics3DTest, SleepingBodyStaysUntilWoken) {
  GameObject* b = ball("ball", {0, 50, 0});
  auto* rb = b->get_component<Rigidbody>();
  step(1, kDt);
  rb->sleep();
  EXPECT_TRUE(rb->is_sleeping());
  const float y = b->transform().position().y;
  step(10, kDt);
  // Compared exactly, because a sleeping body is not moved at all, not even by gravity.
  EXPECT_EQ(b->transform().position().y, y);
  rb->wake_up();
  step(10, kDt);
  EXPECT_LT(b->transform().position().y, y);
}

TEST_F(Physics3DTest, CentreOfMassDefaultsToTheCollidersAndCanBeSet) {
  GameObject* g = create_object("dumbbell");
  g->transform().set_position({0, 50, 0});
  auto* rb = g->add_component<Rigidbody>();
  GameObject* heavy = create_object("heavy", g);
  heavy->transform().set_local_position({0, 0, 2});
  heavy->add_component<BoxCollider>();
  step(1, kDt);
  // The only collider sits on a child 2 units along z, so the default centre of mass is there and
  // not at the object's origin. Writing the pose back has to take out that offset, or the object
  // would jump to the centre of mass.
  EXPECT_NEAR(rb->center_of_mass().z, 2.0f, 1e-4f);
  rb->set_center_of_mass({0, -1, 0});
  step(1, kDt);
  EXPECT_NEAR(rb->center_of_mass().y, -1.0f, 1e-4f);
  // The object's pose still follows the body: it falls, it does not jump.
  EXPECT_NEAR(g->transform().position().z, 0.0f, 1e-3f);
}

// A car of four wheels on flat ground.
class WheelTest : public Physics3DTest {
 protected:
  GameObject* car = nullptr;
  std::vector<WheelCollider*> wheels;
  // Builds the car and lets it settle, so each test starts with the wheels loaded.
  void SetUp() override {
    Physics3DTest::SetUp();
    ground();
    car = create_object("car");
    car->transform().set_position({0, 0.8f, 0});
    auto* rb = car->add_component<Rigidbody>();
    rb->mass = 100;
    car->add_component<BoxCollider>()->size = {1.2f, 0.4f, 2.4f};
    // The front pair is made first, so wheels[0] and wheels[1] are the ones the test steers.
    for (float z : {1.0f, -1.0f})
      for (float x : {-0.6f, 0.6f}) {
        GameObject* w = create_object("wheel", car);
        // The wheel mounts are 0.8 - 0.2 = 0.6 above the ground at the start, which equals the
        // radius plus the suspension distance.
        w->transform().set_local_position({x, -0.2f, z});
        auto* wc = w->add_component<WheelCollider>();
        wc->radius = 0.3f;
        wc->suspension_distance = 0.3f;
        wheels.push_back(wc);
      }
    step(50, kDt);
  }
};

TEST_F(WheelTest, WheelsCarryTheBodyDriveSteerAndBrake) {
  for (auto* w : wheels) EXPECT_TRUE(w->is_grounded());
  const float rest_y = car->transform().position().y;
  // The box is 0.4 high, so lying on the ground it would rest at 0.2. Anything above 0.4 means
  // that the wheels carry it.
  EXPECT_GT(rest_y, 0.4f);
  for (auto* w : wheels) w->motor_torque = 60;
  step(100, kDt);
  EXPECT_GT(car->transform().position().z, 2.0f);
  EXPECT_NEAR(car->transform().position().x, 0.0f, 0.1f);
  // Steering the front pair right curves the path towards +x.
  wheels[0]->steer_angle = wheels[1]->steer_angle = 20;
  step(100, kDt);
  EXPECT_GT(car->transform().position().x, 0.5f);
  glm::vec3 p;
  glm::quat q;
  wheels[0]->get_world_pose(p, q);
  EXPECT_LT(p.y, rest_y);
  for (auto* w : wheels) {
    // The motor goes off as the brake goes on, so the stop does not depend on which torque is
    // stronger.
    w->motor_torque = 0;
    w->brake_torque = 500;
  }
  const float moving = glm::length(car->get_component<Rigidbody>()->velocity());
  // Makes sure the car is really moving, or the braking check below would prove nothing.
  EXPECT_GT(moving, 2.0f);
  step(150, kDt);
  EXPECT_LT(glm::length(car->get_component<Rigidbody>()->velocity()), 0.3f);
  // Lifted clear of the ground, no wheel touches.
  car->transform().set_position({0, 5, 0});
  // Ground contact is worked out during a step, so the flags are read only after one.
  step(1, kDt);
  for (auto* w : wheels) EXPECT_FALSE(w->is_grounded());
}

TEST_F(Physics3DTest, HingeKeepsItsPivotAndLimitsTheSwing) {
  GameObject* door = create_object("door");
  door->transform().set_position({0, 10, 1});
  door->add_component<Rigidbody>();
  door->add_component<BoxCollider>()->size = {0.2f, 0.2f, 2};
  auto* hinge = door->add_component<HingeJoint>();
  // The door is 2 long with its centre at z 1, so this end is at (0, 10, 0). With no connected
  // body, it is held to the world there.
  hinge->anchor = {0, 0, -1};
  hinge->axis = {1, 0, 0};
  hinge->use_limits = true;
  hinge->min_angle = -30;
  hinge->max_angle = 30;
  step(150, kDt);
  const glm::vec3 end = door->transform().transform_point({0, 0, -1});
  EXPECT_NEAR(glm::distance(end, glm::vec3(0, 10, 0)), 0.0f, 0.05f);
  // Gravity pulls the free end down until the limit holds it at 30 degrees.
  const glm::vec3 dir = door->transform().forward();
  // forward() dips below the horizon as the free end drops, so the arcsine of -y is the hinge
  // angle; 30 degrees gives y = -0.5.
  EXPECT_NEAR(std::asin(-dir.y) * kRad2Deg, 30.0f, 3.0f);
}

TEST_F(Physics3DTest, AKinematicHandleWithoutCollidersStillLeadsABodyOnAJoint) {
  GameObject* handle = create_object("handle");
  handle->transform().set_position({0, 10, 0});
  handle->add_component<Rigidbody>()->is_kinematic = true;
  GameObject* weight = create_object("weight");
  weight->transform().set_position({0, 9, 0});
  weight->add_component<Rigidbody>();
  weight->add_component<BoxCollider>()->size = glm::vec3(0.2f);
  auto* link = weight->add_component<ConeTwistJoint>();
  link->connected_body = handle->get_component<Rigidbody>();
  link->anchor = {0, 1, 0};
  link->axis = {0, 1, 0};
  step(5, kDt);
  // The handle is carried off sideways by its object; the weight follows.
  for (int i = 0; i < 100; ++i) {
    handle->transform().set_position({0.03f * static_cast<float>(i + 1), 10, 0});
    step(1, kDt);
  }
  EXPECT_NEAR(weight->transform().position().x, 3.0f, 0.3f);
}

TEST_F(Physics3DTest, ABodyUnderAMovingBodyKeepsItsOwnPath) {
  // The lower body's component is made first, so the parent is not first in
  // the world's tables; the parent flies off sideways, the child drops.
  GameObject* parent = create_object("upper");
  GameObject* child = create_object("lower");
  child->transform().set_parent(parent, false);
  child->transform().set_local_position({0, -1, 0});
  auto* lower = child->add_component<Rigidbody>();
  child->add_component<BoxCollider>()->size = glm::vec3(0.2f);
  parent->transform().set_position({0, 20, 0});
  auto* upper = parent->add_component<Rigidbody>();
  parent->add_component<BoxCollider>()->size = glm::vec3(0.2f);
  upper->use_gravity = false;
  upper->set_velocity({5, 0, 0});
  step(50, kDt);
  EXPECT_NEAR(parent->transform().position().x, 5.0f, 0.1f);
  EXPECT_NEAR(child->transform().position().x, 0.0f, 1e-3f) << "dragged along by the body above it";
  EXPECT_NEAR(lower->velocity().x, 0.0f, 1e-3f);
  EXPECT_LT(child->transform().position().y, 19 - 4.0f);
}

TEST_F(Physics3DTest, FixedAndConeTwistJointsHoldBodiesTogether) {
  GameObject* a = ball("a", {0, 10, 0}, 0.3f);
  GameObject* b = ball("b", {0, 10, 1}, 0.3f);
  a->add_component<FixedJoint>();  // a to the world
  auto* link = b->add_component<ConeTwistJoint>();
  link->connected_body = a->get_component<Rigidbody>();
  // In b's own space, this is the point halfway between the two centres.
  link->anchor = {0, 0, -0.5f};
  link->axis = {0, 0, 1};
  link->swing1 = link->swing2 = 20;
  step(100, kDt);
  EXPECT_NEAR(glm::distance(a->transform().position(), glm::vec3(0, 10, 0)), 0.0f, 0.02f);
  // b turns about that halfway point, so a swing of 20 degrees appears as about 10 between the
  // centres and shortens their distance to about 0.985.
  const glm::vec3 off = b->transform().position() - a->transform().position();
  EXPECT_NEAR(glm::length(off), 1.0f, 0.05f);
  // Hanging off a at most 20 degrees down (plus the solver's give).
  const float droop = std::asin(-off.y / glm::length(off)) * kRad2Deg;
  EXPECT_GT(droop, 5.0f);
  EXPECT_LT(droop, 26.0f);
}

// A hundred bodies tumbling into a pile.
uint64_t pile_hash(Engine& e) {
  GameObject* floor = create_object("floor");
  floor->transform().set_position({0, -0.5f, 0});
  floor->add_component<BoxCollider>()->size = {40, 1, 40};
  for (int i = 0; i < 100; ++i) {
    GameObject* g = create_object("b");
    // Every pose comes from i alone, with no random numbers, so both runs build the same scene.
    // Body 7 starts at (-0.2, 5.2, -0.6).
    g->transform().set_position({(i % 5) * 0.9f - 2, 1 + i * 0.6f, (i / 5 % 4) * 0.9f - 1.5f});
    g->transform().set_euler_angles({i * 7.0f, i * 13.0f, 0});
    // Masses cycle through 1, 2 and 3, and boxes alternate with balls, so the pile mixes many
    // kinds of contact.
    g->add_component<Rigidbody>()->mass = 1 + (i % 3);
    if (i % 2) {
      g->add_component<BoxCollider>()->size = {0.8f, 0.5f, 0.6f};
    } else {
      g->add_component<SphereCollider>()->radius = 0.35f;
    }
  }
  e.step_frames(300, kDt);
  return e.physics3d().state_hash();
}

TEST_F(Physics3DTest, TheSameSceneSteppedTwiceGivesTheSameWorld) {
  // The hash of the still empty world. Comparing with it at the end shows that the hash really
  // depends on the bodies.
  const uint64_t before = physics().state_hash();
  const uint64_t first = pile_hash(eng());
  // The floor has no Rigidbody and is not counted here.
  EXPECT_EQ(physics().body_count(), 100);
  // The second pile needs a fresh world; built in the old one, it would land on the first.
  restart();
  const uint64_t second = pile_hash(eng());
  EXPECT_EQ(first, second);
  EXPECT_NE(first, before);
}

TEST_F(Physics3DTest, ClonesGetTheirOwnBodyAndDestroyedObjectsLoseTheirsAtFrameEnd) {
  ground();
  GameObject* b = ball("ball", {0, 1, 0});
  step(1, kDt);
  GameObject* copy = instantiate(*b);
  // The copy is moved away before the next step, so the two balls never push each other.
  copy->transform().set_position({3, 1, 0});
  step(1, kDt);
  EXPECT_EQ(physics().body_count(), 2);
  // Only the copy is given speed. If both shared a body, the original would move along z as well.
  copy->get_component<Rigidbody>()->set_velocity({0, 0, 4});
  step(10, kDt);
  EXPECT_GT(copy->transform().position().z, 0.5f);
  EXPECT_NEAR(b->transform().position().z, 0.0f, 1e-3f);
  destroy(copy);
  EXPECT_EQ(physics().body_count(), 2);  // until the frame ends
  step(1, kDt);
  EXPECT_EQ(physics().body_count(), 1);
  // The ray ends at y 0.5, above the ground's face at 0, so the only thing it could meet is a ball
  // left behind.
  EXPECT_FALSE(physics().raycast({3, 5, 0.8f}, {0, -1, 0}, 4.5f));
}

TEST_F(Physics3DTest, ColliderAddedBeforeItsBodyJoinsTheBody) {
  GameObject* g = create_object("late");
  g->transform().set_position({0, 50, 0});
  g->add_component<BoxCollider>();
  // Without a body the collider counts as static at once, before any step.
  EXPECT_EQ(physics().static_count(), 1);
  g->add_component<Rigidbody>();
  step(1, kDt);
  // The collider must leave the static set when it joins the body, or it would stay behind as an
  // obstacle at y 50.
  EXPECT_EQ(physics().static_count(), 0);
  EXPECT_EQ(physics().body_count(), 1);
  EXPECT_LT(g->transform().position().y, 50.0f);
  // Removing the body leaves a static collider behind.
  destroy(g->get_component<Rigidbody>());
  step(1, kDt);
  EXPECT_EQ(physics().static_count(), 1);
  EXPECT_FALSE(physics().locked());
}

// A body switched off and on again (a pool's despawn and spawn) is the body
// it was: its velocity and rules, its shapes, its layer and its contacts.
struct SwitchCase {
  const char* name;
  void (*off)(GameObject& car);
  void (*on)(GameObject& car);
};
const SwitchCase kSwitchCases[] = {
    {"the object", [](GameObject& g) { g.set_active(false); }, [](GameObject& g) { g.set_active(true); }},
    {"the parent",
     [](GameObject& g) { g.transform().parent()->game_object().set_active(false); },
     [](GameObject& g) { g.transform().parent()->game_object().set_active(true); }},
    {"the components",
     [](GameObject& g) {
       for (Collider3D* c : g.get_components_in_children<Collider3D>()) c->set_enabled(false);
       g.get_component<Rigidbody>()->set_enabled(false);
     },
     [](GameObject& g) {
       g.get_component<Rigidbody>()->set_enabled(true);
       for (Collider3D* c : g.get_components_in_children<Collider3D>()) c->set_enabled(true);
     }},
};

TEST_F(Physics3DTest, ABodySwitchedOffAndOnKeepsItsVelocityRulesShapesLayerAndContacts) {
  for (const SwitchCase& sc : kSwitchCases) {
    SCOPED_TRACE(sc.name);
    restart();
    events.clear();
    GameObject* wall = create_object("wall");
    wall->transform().set_position({12, 0, 0});
    wall->add_component<BoxCollider>()->size = {1, 10, 10};
    GameObject* pool = create_object("pool");
    GameObject* car = create_object("car", pool);
    car->layer = 3;
    auto* rb = car->add_component<Rigidbody>();
    rb->use_gravity = false;
    rb->constraints = kFreezeRotation;
    car->add_component<BoxCollider>()->size = {2, 1, 4};
    GameObject* roof = create_object("roof", car);
    roof->transform().set_local_position({0, 1.5f, 0});
    roof->layer = 3;
    roof->add_component<SphereCollider>()->radius = 0.5f;
    car->add_component<ContactLog>()->out = &events;
    rb->set_velocity({4, 0, 0});
    step(5, kDt);
    const glm::vec3 v = rb->velocity();
    ASSERT_NEAR(v.x, 4.0f, 1e-3f);
    const int shapes = physics().shared_shape_count();

    sc.off(*car);
    step(3, kDt);
    EXPECT_EQ(physics().body_count(), 0);
    EXPECT_EQ(physics().static_count(), 1) << "only the wall: the car's colliders did not stay behind";
    const glm::vec3 at = car->transform().position();
    EXPECT_FALSE(physics().raycast(at + glm::vec3(0, 10, 0), {0, -1, 0}, 20.0f));

    sc.on(*car);
    step(1, kDt);
    EXPECT_EQ(physics().body_count(), 1);
    EXPECT_EQ(physics().static_count(), 1);
    EXPECT_EQ(physics().shared_shape_count(), shapes);
    EXPECT_NEAR(rb->velocity().x, v.x, 1e-3f) << "the velocity it had";
    EXPECT_GT(car->transform().position().x, at.x) << "it moves on";
    // Both colliders are the body's again, on its layer only.
    const glm::vec3 now = car->transform().position();
    const RaycastHit top = physics().raycast(now + glm::vec3(0, 10, 0), {0, -1, 0}, 20.0f, 1u << 3);
    ASSERT_TRUE(top);
    EXPECT_EQ(top.game_object(), roof);
    EXPECT_EQ(top.rigidbody(), rb);
    EXPECT_FALSE(physics().raycast(now + glm::vec3(0, 10, 0), {0, -1, 0}, 20.0f, 1u << 4));
    // A push off-centre would spin it; its frozen rotation holds.
    rb->add_force_at_position({0, 0, 0.5f}, now + glm::vec3(1, 0, 0), ForceMode::Impulse);
    step(1, kDt);
    EXPECT_NEAR(glm::length(rb->angular_velocity()), 0.0f, 1e-4f);
    step(200, kDt);
    EXPECT_EQ(count("hit:wall"), 1) << "its contacts are reported";
  }
}

TEST_F(Physics3DTest, ABodySwitchedOffAloneLeavesItsCollidersAsStatics) {
  ground();
  GameObject* car = create_object("car");
  car->transform().set_position({0, 3, 0});
  auto* rb = car->add_component<Rigidbody>();
  car->add_component<BoxCollider>();
  GameObject* part = create_object("part", car);
  part->transform().set_local_position({0, 0, 2});
  auto* part_box = part->add_component<BoxCollider>();
  step(1, kDt);
  rb->set_enabled(false);
  EXPECT_EQ(physics().static_count(), 3) << "the ground and both colliders";
  const glm::vec3 at = car->transform().position();
  step(20, kDt);
  EXPECT_EQ(car->transform().position(), at) << "a static does not fall";
  // A collider switched off meanwhile is not part of the body when it comes back.
  part_box->set_enabled(false);
  rb->set_enabled(true);
  step(1, kDt);
  EXPECT_EQ(physics().body_count(), 1);
  EXPECT_EQ(physics().static_count(), 1);
  EXPECT_FALSE(physics().raycast(part->transform().position() + glm::vec3(0, 5, 0), {0, -1, 0}, 5.2f));
  EXPECT_LT(car->transform().position().y, at.y);
  // Parked with the part switched off, then the part back on while parked.
  rb->set_enabled(false);
  step(1, kDt);
  part_box->set_enabled(true);
  step(1, kDt);
  EXPECT_EQ(physics().static_count(), 3);
  rb->set_enabled(true);
  step(1, kDt);
  EXPECT_EQ(physics().static_count(), 1);
  const RaycastHit hit = physics().raycast(part->transform().position() + glm::vec3(0, 5, 0), {0, -1, 0}, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.rigidbody(), rb);
}

// The pile again, with every fourth body put away and brought back twice.
uint64_t cycled_pile_hash(Engine& e) {
  GameObject* floor = create_object("floor");
  floor->transform().set_position({0, -0.5f, 0});
  floor->add_component<BoxCollider>()->size = {40, 1, 40};
  std::vector<GameObject*> bodies;
  for (int i = 0; i < 60; ++i) {
    GameObject* g = create_object("b");
    g->transform().set_position({(i % 5) * 0.9f - 2, 1 + i * 0.6f, (i / 5 % 4) * 0.9f - 1.5f});
    g->add_component<Rigidbody>()->mass = 1 + (i % 3);
    g->add_component<BoxCollider>()->size = {0.8f, 0.5f, 0.6f};
    bodies.push_back(g);
  }
  for (int round = 0; round < 2; ++round) {
    e.step_frames(60, kDt);
    for (size_t i = 0; i < bodies.size(); i += 4) bodies[i]->set_active(false);
    e.step_frames(10, kDt);
    for (size_t i = 0; i < bodies.size(); i += 4) bodies[i]->set_active(true);
  }
  e.step_frames(100, kDt);
  return e.physics3d().state_hash();
}

TEST_F(Physics3DTest, BodiesPutAwayAndBroughtBackStepTheSameWorldTwice) {
  const uint64_t first = cycled_pile_hash(eng());
  EXPECT_EQ(physics().body_count(), 60);
  restart();
  EXPECT_EQ(cycled_pile_hash(eng()), first);
}

}  // namespace
