// Skinning on the GPU in a real window under Xvfb: the generated person,
// posed waving, is drawn with its hand raised where its hand bone is, not
// where the mesh was modelled; two people share instanced calls and the
// window issues exactly the calls the headless backend counts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/render3d/animator.h"
#include "engine/core/engine.h"
#include "engine/assets/image_io.h"
#include "engine/render3d/render3d.h"
#include "engine/render3d/render3d_skinned_mesh.h"
#include "tests/backend/desktop_harness.h"

namespace backendtest {
namespace {

using SkinnedWindow = XDisplayTest;

const std::filesystem::path kHumanoid =
    std::filesystem::path(INKRIDE_BINARY_DIR) / "assets" / "models" / "humanoid.glb";
const glm::vec4 kBackground{0, 0, 1, 1};

struct Scene {
  engine::Camera* camera = nullptr;
  engine::SkinnedMeshRenderer* waving = nullptr;
};

// A person waving at the camera (full ambient light, no sun: faces show their
// palette colours) and a second one walking beside it.
Scene build_scene() {
  engine::input().set_screen_size(540, 960);
  engine::render_settings().ambient_light = glm::vec4(1, 1, 1, 1);
  engine::render_settings().fog = false;
  Scene s;
  engine::GameObject* person = engine::load_model(kHumanoid.string());
  engine::GameObject* a = engine::instantiate(*person, glm::vec3(0), glm::quat(1, 0, 0, 0));
  engine::GameObject* b = engine::instantiate(*person, glm::vec3(-1.2f, 0, 1), glm::quat(1, 0, 0, 0));
  a->get_component<engine::Animator>()->speed = 0;
  b->get_component<engine::Animator>()->speed = 0;
  a->get_component<engine::Animator>()->play("Wave", 0.3f);
  b->get_component<engine::Animator>()->play("Walking", 0.25f);
  s.waving = a->transform().find("Body")->game_object().get_component<engine::SkinnedMeshRenderer>();
  engine::GameObject* cam_obj = engine::create_object("Camera");
  cam_obj->tag = "MainCamera";
  cam_obj->transform().set_position({0, 1.2f, 4});
  cam_obj->transform().look_at({0, 1.2f, 0});
  s.camera = cam_obj->add_component<engine::Camera>();
  s.camera->orthographic = false;
  s.camera->field_of_view = 60;
  s.camera->background = kBackground;
  return s;
}

// The middle of the faces that follow joint `name`, posed or as modelled.
glm::vec3 part_centre(const engine::SkinnedMeshRenderer& r, std::string_view name, bool posed) {
  int joint = -1;
  for (int j = 0; j < r.skin->joint_count(); ++j)
    if (r.skin->joint_names[static_cast<size_t>(j)] == name) joint = j;
  std::vector<glm::vec3> world;
  r.skinned_world_positions(world);
  glm::vec3 sum(0);
  int n = 0;
  for (int v = 0; v < r.shared_mesh->vertex_count(); ++v) {
    if (r.shared_mesh->joints[static_cast<size_t>(v)].x != joint) continue;
    sum += posed ? world[static_cast<size_t>(v)]
                 : r.transform().transform_point(r.shared_mesh->positions[static_cast<size_t>(v)]);
    ++n;
  }
  return n ? sum / static_cast<float>(n) : glm::vec3(0);
}

glm::ivec2 pixel(const engine::Camera& cam, const glm::vec3& world) {
  const glm::vec3 s = cam.world_to_screen_point(world);
  return {static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y))};
}

TEST_F(SkinnedWindow, APosedPersonIsDrawnWhereItsBonesPutIt) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  const Scene s = build_scene();
  ASSERT_NE(s.waving, nullptr);
  de.step(2);
  const Frame f = de.capture();
  keep_screenshot(f, "skinned_person.png");
  const glm::vec4 skin(224 / 255.0f, 176 / 255.0f, 140 / 255.0f, 1);
  // The raised hand shows skin where the bone put it, well above the head...
  const glm::vec3 hand = part_centre(*s.waving, "Hand.R", true);
  EXPECT_GT(hand.y, 1.9f);
  const glm::ivec2 at = pixel(*s.camera, hand);
  EXPECT_TRUE(near_color(f.at(at.x, at.y), skin, 0.06f))
      << "raised hand at (" << at.x << ", " << at.y << ") shows " << f.at(at.x, at.y).r << ", "
      << f.at(at.x, at.y).g << ", " << f.at(at.x, at.y).b;
  // ... and where the hand hung in the modelled pose there is only sky now.
  const glm::vec3 rest = part_centre(*s.waving, "Hand.R", false);
  const glm::ivec2 was = pixel(*s.camera, rest + glm::vec3(0, -0.03f, 0));
  EXPECT_TRUE(near_color(f.at(was.x, was.y), kBackground, 0.05f)) << "the unposed hand was drawn";
  // The other (unraised) hand is still by the hip, in skin colour.
  const glm::ivec2 left = pixel(*s.camera, part_centre(*s.waving, "Hand.L", true));
  EXPECT_TRUE(near_color(f.at(left.x, left.y), skin, 0.06f));
}

TEST_F(SkinnedWindow, TheWindowDrawsTheSkinnedCallsTheHeadlessBackendCounts) {
  engine::RenderStats window_stats;
  int gl_calls = 0;
  {
    std::string why;
    auto backend = open_window(why);
    ASSERT_TRUE(backend) << why;
    DesktopEngine de(std::move(backend));
    build_scene();
    de.step(2);
    window_stats = engine::render_stats();
    gl_calls = de.desktop()->gl_draw_calls_3d();
  }
  engine::RenderStats headless_stats;
  {
    testsupport::TempDir dir;
    engine::EngineConfig cfg;
    cfg.virtual_clock = true;
    cfg.memory_prefs = true;
    cfg.echo_log = false;
    cfg.data_dir = dir.path();
    engine::Engine eng(std::move(cfg));
    build_scene();
    eng.step_frames(2, 1.0f / 60.0f);
    headless_stats = engine::render_stats();
  }
  EXPECT_EQ(window_stats.skinned_draw_calls, 4) << "two people, four material slots, instanced";
  EXPECT_EQ(window_stats.bones, 32);
  EXPECT_EQ(window_stats, headless_stats);
  EXPECT_EQ(gl_calls, window_stats.draw_calls);
}

}  // namespace
}  // namespace backendtest
