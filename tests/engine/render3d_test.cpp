// 3D drawing as the engine works it out: frustum culling, LOD by screen
// height, static batching into chunks, instancing, texts and trails,
// counted by the headless backend.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render3d/render3d.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::MeshFilter;
using engine::MeshRenderer;

class Render3DTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    cube_ = Mesh::cube(glm::vec3(0.2f));
    lit_ = std::make_shared<Material>();
  }

  // A square screen and a 90-degree camera at the origin looking along +z
  // (turned by `yaw`): a point is in view when |x| <= z and |y| <= z.
  Camera* camera(float yaw = 0, float fov = 90, float far = 50) {
    eng().input().set_screen_size(500, 500);
    GameObject* g = engine::create_object("Camera");
    g->tag = "MainCamera";
    g->transform().set_euler_angles({0, yaw, 0});
    auto* c = g->add_component<Camera>();
    c->orthographic = false;
    c->field_of_view = fov;
    c->near_clip = 0.1f;
    c->far_clip = far;
    return c;
  }

  GameObject* box(const glm::vec3& p, std::shared_ptr<Material> m = nullptr, std::shared_ptr<Mesh> mesh = nullptr) {
    GameObject* g = engine::create_object("Box");
    g->transform().set_position(p);
    g->add_component<MeshFilter>()->shared_mesh = mesh ? mesh : cube_;
    g->add_component<MeshRenderer>()->set_material(m ? m : lit_);
    return g;
  }

  const engine::RenderStats& frame() {
    step();
    return engine::render_stats();
  }

  std::shared_ptr<Mesh> cube_;
  std::shared_ptr<Material> lit_;
};

TEST_F(Render3DTest, FrustumCullingOfAGridOfBoxesMatchesAHandCount) {
  // Rows of 31 boxes (x = -15 .. 15) at several depths. Looking along +z,
  // a row at depth z shows the boxes with |x| <= z (their 0.1 half size
  // reaches the edge plane): 21 at z = 10, 11 at z = 5, none behind the
  // camera or beyond the far plane.
  struct Case {
    float yaw;
    int visible;
  };
  const std::vector<float> rows = {10, 5, -10, 60};
  for (const Case c : {Case{0, 21 + 11}, Case{180, 21}}) {
    SCOPED_TRACE(c.yaw);
    restart();
    cube_ = Mesh::cube(glm::vec3(0.2f));
    camera(c.yaw);
    for (float z : rows)
      for (int x = -15; x <= 15; ++x) box({static_cast<float>(x), 0, z});
    const engine::RenderStats& s = frame();
    EXPECT_EQ(s.visible_renderers, c.visible);
    EXPECT_EQ(s.culled_renderers, 4 * 31 - c.visible);
    EXPECT_EQ(s.draw_calls, c.visible);
    EXPECT_EQ(s.triangles, c.visible * 12);
  }
}

TEST_F(Render3DTest, CullingMaskAndDisabledRenderersDrawNothing) {
  Camera* cam = camera();
  GameObject* a = box({0, 0, 5});
  GameObject* b = box({1, 0, 5});
  b->layer = 3;
  EXPECT_EQ(frame().draw_calls, 2);
  cam->culling_mask = ~(1u << 3);
  EXPECT_EQ(frame().draw_calls, 1);
  a->get_component<MeshRenderer>()->set_enabled(false);
  EXPECT_EQ(frame().draw_calls, 0);
  a->get_component<MeshRenderer>()->set_enabled(true);
  a->set_active(false);
  EXPECT_EQ(frame().draw_calls, 0);
  a->set_active(true);
  EXPECT_EQ(frame().draw_calls, 1);
}

// One cube of 1 m with a one-level LOD group at screen height 0.1, seen by
// a 60-degree camera: its screen height is 1 / (2 d tan 30) = 0.866 / d, so
// it draws up to d = 8.66 m and vanishes beyond, batched or not.
TEST_F(Render3DTest, LodDrawsAboveItsScreenHeightAndHidesBelow) {
  struct Case {
    float distance;
    bool drawn;
  };
  enum Mode { kOnItsOwn, kMerged, kInstanced };
  for (Mode mode : {kOnItsOwn, kMerged, kInstanced})
    for (const Case c : {Case{5, true}, Case{8.5f, true}, Case{8.8f, false}, Case{20, false}}) {
      SCOPED_TRACE(testing::Message() << "distance " << c.distance << " mode " << mode);
      restart();
      camera(0, 60, 100);
      GameObject* root = engine::create_object("Tiles");
      GameObject* g = box({0, 0, c.distance}, nullptr, Mesh::cube(glm::vec3(1)));
      g->transform().set_parent(root);
      auto* lod = g->add_component<engine::LODGroup>();
      engine::LOD level;
      level.screen_relative_transition_height = 0.1f;
      level.fade_transition_width = 0.1f;
      level.renderers = {g->get_component<MeshRenderer>()};
      lod->SetLODs({level});
      lod->RecalculateBounds();
      EXPECT_FLOAT_EQ(lod->world_size(), 1.0f);
      if (mode != kOnItsOwn) {
        engine::StaticBatchingOptions options;
        options.instance_min_uses = mode == kInstanced ? 1 : 0;
        ASSERT_EQ(engine::StaticBatching::combine(*root, options), 1);
      }
      const engine::RenderStats& s = frame();
      EXPECT_EQ(s.draw_calls, c.drawn ? 1 : 0);
      EXPECT_EQ(s.culled_by_lod, c.drawn ? 0 : 1);
      EXPECT_EQ(s.triangles, c.drawn ? 12 : 0);
    }
}

// The group's box is its renderers' mesh boxes in the group's own frame,
// however the group's object is turned or scaled: a 1 x 1 x 2 box on the
// object itself, plus (on a turned child 2 m along x) the same box lying
// across. A round trip through the world would grow every turned box.
TEST_F(Render3DTest, LodBoundsAreTheRenderersBoxesInTheGroupsFrame) {
  struct Case {
    glm::vec3 euler;
    float parent_scale;
    bool with_child;
  };
  const auto mesh = Mesh::cube(glm::vec3(1, 1, 2));
  for (const Case c : {Case{{0, 0, 0}, 1, false}, Case{{0, 45, 0}, 1, false}, Case{{30, 20, 10}, 2, false},
                       Case{{0, 90, 0}, 1, true}, Case{{15, 45, 0}, 3, true}}) {
    SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z << " scale "
                                    << c.parent_scale << (c.with_child ? " with child" : ""));
    restart();
    GameObject* root = engine::create_object("Tiles");
    root->transform().set_local_scale(glm::vec3(c.parent_scale));
    root->transform().set_position({4, 0, -3});
    GameObject* g = box({1, 2, 3}, nullptr, mesh);
    g->transform().set_parent(root, false);
    g->transform().set_local_euler_angles(c.euler);
    std::vector<MeshRenderer*> renderers = {g->get_component<MeshRenderer>()};
    if (c.with_child) {
      GameObject* part = box({0, 0, 0}, nullptr, mesh);
      part->transform().set_parent(g, false);
      part->transform().set_local_position({2, 0, 0});
      part->transform().set_local_euler_angles({0, 90, 0});
      renderers.push_back(part->get_component<MeshRenderer>());
    }
    auto* lod = g->add_component<engine::LODGroup>();
    engine::LOD level;
    level.screen_relative_transition_height = 0.1f;
    level.renderers = renderers;
    lod->set_lods({level});
    lod->recalculate_bounds();
    const engine::Bounds& b = lod->local_bounds();
    const glm::vec3 lo(-0.5f, -0.5f, -1.0f);
    const glm::vec3 hi = c.with_child ? glm::vec3(3.0f, 0.5f, 1.0f) : glm::vec3(0.5f, 0.5f, 1.0f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(b.min[i], lo[i], 1e-4f) << "axis " << i;
      EXPECT_NEAR(b.max[i], hi[i], 1e-4f) << "axis " << i;
    }
    EXPECT_NEAR(lod->world_size(), (c.with_child ? 3.5f : 2.0f) * c.parent_scale, 1e-3f);
  }
}

// One level with one renderer, set directly, is the group set_lods makes of it.
TEST_F(Render3DTest, ASingleLodLevelSetDirectlyMatchesTheListedOne) {
  struct Case {
    float height, fade;
    bool with_renderer;
  };
  for (const Case c : {Case{0.021f, 0.021f, true}, Case{1.5f, -0.2f, true}, Case{0.3f, 0.1f, false}}) {
    SCOPED_TRACE(testing::Message() << c.height << " " << c.fade << (c.with_renderer ? "" : " no renderer"));
    GameObject* a = box({0, 0, 5});
    GameObject* b = box({0, 0, 6});
    MeshRenderer* ra = a->get_component<MeshRenderer>();
    MeshRenderer* rb = b->get_component<MeshRenderer>();
    auto* listed = a->add_component<engine::LODGroup>();
    engine::LOD level;
    level.screen_relative_transition_height = c.height;
    level.fade_transition_width = c.fade;
    if (c.with_renderer) level.renderers = {ra};
    listed->set_lods({level});
    auto* direct = b->add_component<engine::LODGroup>();
    direct->set_lod(0.9f, 0.9f, rb);  // replaced by the next call
    direct->set_lod(c.height, c.fade, c.with_renderer ? rb : nullptr);
    ASSERT_EQ(direct->lod_count(), listed->lod_count());
    EXPECT_EQ(direct->transition_height(0), listed->transition_height(0));
    EXPECT_EQ(direct->fade_width(0), listed->fade_width(0));
    EXPECT_EQ(direct->level_of(rb), listed->level_of(ra));
    EXPECT_EQ(rb->lod_group(), direct) << "the renderer keeps the group it was last given";
    EXPECT_EQ(ra->lod_group(), c.with_renderer ? listed : nullptr);
  }
}

TEST_F(Render3DTest, LodFadesOutOverTheBottomOfItsBand) {
  GameObject* g = box({0, 0, 5});
  auto* lod = g->add_component<engine::LODGroup>();
  engine::LOD level;
  level.screen_relative_transition_height = 0.2f;
  level.fade_transition_width = 0.5f;  // half of [0.2, 1]: fades over 0.2 .. 0.6
  level.renderers = {g->get_component<MeshRenderer>()};
  lod->set_lods({level});
  float fade = 0;
  EXPECT_EQ(lod->level_for(0.8f, &fade), 0);
  EXPECT_FLOAT_EQ(fade, 1.0f);
  EXPECT_EQ(lod->level_for(0.4f, &fade), 0);
  EXPECT_NEAR(fade, 0.5f, 1e-5f);
  EXPECT_EQ(lod->level_for(0.19f, &fade), -1);
}

TEST_F(Render3DTest, StaticBatchingDrawsAChunkPerMaterialInOneCall) {
  struct Case {
    const char* what;
    int materials;
    float spread;  // metres between objects along x
    int hide;      // index of an object switched off after combining, -1 none
    int draws;
  };
  // 40 objects; chunks are 64 m wide, so a 0.5 m spread is one chunk and a
  // 3 m spread (120 m) is two. Hiding a member inside a run cuts it in two.
  const Case cases[] = {
      {"one material, one chunk", 1, 0.5f, -1, 1},
      {"two materials", 2, 0.5f, -1, 2},
      {"two chunks", 1, 3.0f, -1, 2},
      {"a member hidden in the middle", 1, 0.5f, 20, 2},
      {"the last member hidden", 1, 0.5f, 39, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    cube_ = Mesh::cube(glm::vec3(0.2f));
    camera(0, 90, 500);
    std::vector<std::shared_ptr<Material>> mats;
    for (int i = 0; i < c.materials; ++i) mats.push_back(std::make_shared<Material>());
    GameObject* root = engine::create_object("Tiles");
    std::vector<GameObject*> objs;
    // A row along x at z = 200, well inside the 90-degree view.
    for (int i = 0; i < 40; ++i) {
      GameObject* g = box({1.0f + i * c.spread, 0, 200}, mats[static_cast<size_t>(i % c.materials)]);
      g->transform().set_parent(root);
      objs.push_back(g);
    }
    ASSERT_EQ(engine::StaticBatching::combine(*root), 40);
    // The members stay in the batch in Morton order along the row, so the
    // hidden index is found by position.
    if (c.hide >= 0) objs[static_cast<size_t>(c.hide)]->set_active(false);
    const engine::RenderStats& s = frame();
    EXPECT_EQ(s.draw_calls, c.draws);
    EXPECT_EQ(s.visible_renderers, 0) << "batched renderers are not drawn on their own";
    EXPECT_EQ(s.triangles, (40 - (c.hide >= 0 ? 1 : 0)) * 12);
  }
}

// A mesh repeated often enough is not copied: every chunk keeps its members'
// matrices and the frame draws all of them in view in one instanced call,
// leaving out the disabled ones; a mesh used fewer times still merges.
TEST_F(Render3DTest, RepeatedMeshesInABatchDrawInstancedAcrossChunks) {
  struct Case {
    const char* what;
    int min_uses;
    int hide;  // object switched off after combining, -1 none
    int draws, instanced, triangles;
  };
  // 40 cubes 3 m apart along x: two chunks of 64 m.
  const Case cases[] = {
      {"instanced across both chunks", 40, -1, 1, 1, 40 * 12},
      {"a member switched off", 2, 20, 1, 1, 39 * 12},
      {"too few uses: merged per chunk", 41, -1, 2, 0, 40 * 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    cube_ = Mesh::cube(glm::vec3(0.2f));
    camera(0, 90, 500);
    GameObject* root = engine::create_object("Tiles");
    std::vector<GameObject*> objs;
    for (int i = 0; i < 40; ++i) {
      GameObject* g = box({1.0f + i * 3.0f, 0, 200});
      g->transform().set_parent(root);
      objs.push_back(g);
    }
    engine::StaticBatchingOptions options;
    options.instance_min_uses = c.min_uses;
    ASSERT_EQ(engine::StaticBatching::combine(*root, options), 40);
    const auto* batch = root->get_component<engine::StaticBatchRoot>();
    ASSERT_TRUE(batch);
    ASSERT_EQ(batch->chunks.size(), 2u);
    if (c.hide >= 0) objs[static_cast<size_t>(c.hide)]->set_active(false);
    const engine::RenderStats& s = frame();
    EXPECT_EQ(s.draw_calls, c.draws);
    EXPECT_EQ(s.instanced_draw_calls, c.instanced);
    EXPECT_EQ(s.triangles, c.triangles);
    EXPECT_EQ(s.visible_chunks, 2);
    EXPECT_EQ(s.visible_renderers, 0) << "batched renderers are not drawn on their own";
  }
}

TEST_F(Render3DTest, StaticBatchChunksOutOfViewAreCulledWhole) {
  camera(0, 90, 500);
  GameObject* root = engine::create_object("Tiles");
  // One chunk ahead, one behind the camera.
  for (int i = 0; i < 10; ++i) box({static_cast<float>(i), 0, 20})->transform().set_parent(root);
  for (int i = 0; i < 10; ++i) box({static_cast<float>(i), 0, -100})->transform().set_parent(root);
  engine::StaticBatching::combine(*root);
  const engine::RenderStats& s = frame();
  EXPECT_EQ(s.visible_chunks, 1);
  EXPECT_EQ(s.culled_chunks, 1);
  EXPECT_EQ(s.draw_calls, 1);
  EXPECT_EQ(s.triangles, 10 * 12);
  // Combining again finds nothing new.
  EXPECT_EQ(engine::StaticBatching::combine(*root), 0);
}

TEST_F(Render3DTest, BatchedVerticesAreInWorldSpace) {
  GameObject* root = engine::create_object("Tiles");
  GameObject* g = box({10, 2, 30});
  g->transform().set_parent(root);
  g->transform().set_euler_angles({0, 90, 0});
  engine::StaticBatching::combine(*root);
  auto* batch = root->get_component<engine::StaticBatchRoot>();
  ASSERT_TRUE(batch);
  ASSERT_EQ(batch->chunks.size(), 1u);
  const engine::Bounds& b = batch->chunks[0].bounds;
  EXPECT_NEAR(b.center().x, 10, 1e-4);
  EXPECT_NEAR(b.center().y, 2, 1e-4);
  EXPECT_NEAR(b.center().z, 30, 1e-4);
  EXPECT_NEAR(b.size().x, 0.2f, 1e-4);
  // A face normal pointing +x in the cube points -z after a yaw of 90
  // degrees (forward +z turns towards +x, so +x turns towards -z).
  const Mesh& m = *batch->chunks[0].mesh;
  const glm::vec3 turned = g->transform().transform_direction({1, 0, 0});
  bool found = false;
  for (const glm::vec3& n : m.normals) found |= glm::length(n - turned) < 1e-4f;
  EXPECT_TRUE(found);
}

// Members turned and scaled in different ways share a chunk: every normal
// comes out unit length along the member's turned face, and a second uv set
// is kept per member (a member without one repeats its first set).
TEST_F(Render3DTest, BatchingKeepsUnitNormalsAndEachMembersSecondUvs) {
  auto lit = std::make_shared<Mesh>(*Mesh::cube());
  lit->uvs2.assign(lit->positions.size(), glm::vec2(0.9f, 0.1f));
  auto plain = Mesh::cube();
  struct Case {
    glm::vec3 at, euler, scale;
    bool second;
  };
  const Case cases[] = {
      {{1, 0, 1}, {0, 90, 0}, glm::vec3(1), true},     // a quarter turn
      {{3, 0, 1}, {0, 180, 0}, glm::vec3(2), false},   // turned, scaled alike on all axes
      {{5, 0, 1}, {0, 30, 0}, {1, 3, 0.5f}, true},     // uneven scale: the general path
  };
  GameObject* root = engine::create_object("Tiles");
  std::vector<GameObject*> members;
  for (const Case& c : cases) {
    GameObject* g = box(c.at, nullptr, c.second ? lit : plain);
    g->transform().set_parent(root);
    g->transform().set_euler_angles(c.euler);
    g->transform().set_local_scale(c.scale);
    members.push_back(g);
  }
  engine::StaticBatching::combine(*root);
  auto* batch = root->get_component<engine::StaticBatchRoot>();
  ASSERT_TRUE(batch);
  ASSERT_EQ(batch->chunks.size(), 1u);
  const Mesh& m = *batch->chunks[0].mesh;
  const size_t per = plain->positions.size();
  ASSERT_EQ(m.positions.size(), per * 3);
  ASSERT_EQ(m.uvs2.size(), m.positions.size());
  // Members are ordered by position inside the chunk; find each by its first vertex.
  for (size_t k = 0; k < 3; ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(k);
    const glm::mat4 model = members[k]->transform().local_to_world();
    const glm::vec3 first = glm::vec3(model * glm::vec4(plain->positions[0], 1));
    size_t base = per * 3;
    for (size_t b = 0; b < 3; ++b)
      if (glm::length(m.positions[b * per] - first) < 1e-4f) base = b * per;
    ASSERT_LT(base, per * 3);
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    for (size_t i = 0; i < per; ++i) {
      EXPECT_NEAR(glm::length(m.normals[base + i]), 1.0f, 1e-4f);
      EXPECT_LT(glm::length(m.normals[base + i] - glm::normalize(nm * plain->normals[i])), 1e-4f);
      const glm::vec2 want = c.second ? lit->uvs2[i] : plain->uvs[i];
      EXPECT_LT(glm::length(m.uvs2[base + i] - want), 1e-6f);
    }
  }
}

TEST_F(Render3DTest, InstancingDrawsRepeatedMeshesInOneCall) {
  for (bool instanced : {false, true}) {
    SCOPED_TRACE(instanced);
    restart();
    cube_ = Mesh::cube(glm::vec3(0.2f));
    camera();
    auto mat = std::make_shared<Material>();
    mat->enable_instancing = instanced;
    for (int i = 0; i < 20; ++i) box({static_cast<float>(i % 5) - 2, 0, 10.0f + i}, mat);
    const engine::RenderStats& s = frame();
    EXPECT_EQ(s.draw_calls, instanced ? 1 : 20);
    EXPECT_EQ(s.instanced_draw_calls, instanced ? 1 : 0);
    EXPECT_EQ(s.triangles, 20 * 12);
    EXPECT_EQ(s.visible_renderers, 20);
  }
}

TEST_F(Render3DTest, TheSunCastsFromOutsideTheView) {
  camera();
  GameObject* sun = engine::create_object("Sun");
  sun->transform().set_euler_angles({60, 0, 0});  // pitched down, shining along +z
  sun->add_component<engine::Light>();
  box({0, 0, 10});
  // Behind the camera but inside the shadow box around the near view.
  box({0, 0, -2});
  GameObject* no_cast = box({0.5f, 0, 10});
  no_cast->get_component<MeshRenderer>()->cast_shadows = false;
  const engine::RenderStats& s = frame();
  EXPECT_EQ(s.draw_calls, 2);
  EXPECT_EQ(s.shadow_draw_calls, 2);
  sun->get_component<engine::Light>()->shadows = engine::LightShadows::None;
  EXPECT_EQ(frame().shadow_draw_calls, 0);
}

TEST_F(Render3DTest, TextMeshIsBuiltFromItsTextAndAnchor) {
  GameObject* g = engine::create_object("Label");
  auto* t = g->add_component<engine::TextMesh>();
  t->text = "HI";
  const engine::Bounds two = t->mesh()->bounds();
  ASSERT_FALSE(two.empty());
  EXPECT_NEAR(two.center().x, 0, 0.05f) << "middle-centre anchor";
  t->text = "HIHI";
  const engine::Bounds four = t->mesh()->bounds();
  EXPECT_GT(four.size().x, two.size().x * 1.8f);
  t->anchor = engine::TextAnchor::LowerLeft;
  EXPECT_GE(t->mesh()->bounds().min.x, -1e-4f);
  EXPECT_GE(t->mesh()->bounds().min.y, -0.3f);
  // Seen from a camera behind it, the text draws.
  camera();
  g->transform().set_position({0, 0, 5});
  EXPECT_EQ(frame().draw_calls, 1);
}

TEST_F(Render3DTest, TrailRecordsMovesAndDropsOldPoints) {
  camera();
  GameObject* g = engine::create_object("Bike");
  auto* trail = g->add_component<engine::TrailRenderer>();
  trail->time = 0.5f;
  trail->min_vertex_distance = 0.1f;
  for (int i = 0; i < 30; ++i) {
    g->transform().set_position({0, 0, 5.0f + i * 0.2f});
    step(1, 0.05f);
  }
  // 0.5 s at 20 frames a second: about ten points still alive.
  EXPECT_GE(trail->position_count(), 9);
  EXPECT_LE(trail->position_count(), 12);
  EXPECT_EQ(engine::render_stats().draw_calls, 1);
  EXPECT_EQ(engine::render_stats().triangles, (trail->position_count() - 1) * 2);
  step(20, 0.05f);  // standing still: the tail catches up
  EXPECT_LE(trail->position_count(), 1);
  EXPECT_EQ(engine::render_stats().draw_calls, 0);
}

TEST_F(Render3DTest, ACloneDrawsOnItsOwnWithItsOwnLodGroup) {
  camera(0, 60, 100);
  GameObject* t = eng().objects().create_template("Tree");
  GameObject* part = eng().objects().create("Crown", &t->transform());
  part->add_component<MeshFilter>()->shared_mesh = Mesh::cube(glm::vec3(1));
  part->add_component<MeshRenderer>()->set_material(lit_);
  auto* lod = part->add_component<engine::LODGroup>();
  engine::LOD level;
  level.screen_relative_transition_height = 0.1f;
  level.renderers = {part->get_component<MeshRenderer>()};
  lod->set_lods({level});
  lod->recalculate_bounds();
  EXPECT_EQ(frame().draw_calls, 0) << "templates never draw";
  GameObject* near_one = engine::instantiate(*t, glm::vec3(0, 0, 5), glm::quat(1, 0, 0, 0));
  GameObject* far_one = engine::instantiate(*t, glm::vec3(0, 0, 30), glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(near_one && far_one);
  const engine::RenderStats& s = frame();
  EXPECT_EQ(s.draw_calls, 1);
  EXPECT_EQ(s.culled_by_lod, 1);
  auto* copy = far_one->transform().child(0)->game_object().get_component<MeshRenderer>();
  EXPECT_EQ(copy->lod_group(), far_one->transform().child(0)->game_object().get_component<engine::LODGroup>());
}

}  // namespace
