// The 3D pass in a real window under Xvfb: a lit box and a glowing box on a
// ground plane, seen through fog by a perspective camera, with the sun's
// shadow on the ground and a camera drawing into a texture shown on a panel.
// Pixels are checked where the scene's geometry puts them, and the window
// draws exactly the calls the headless backend counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/backend/gl_renderer3d.h"
#include "engine/backend/headless_backend.h"
#include "engine/engine.h"
#include "engine/image_io.h"
#include "engine/render3d.h"
#include "tests/backend/desktop_harness.h"

namespace backendtest {
namespace {

using Render3DWindow = XDisplayTest;

const glm::vec3 kFog{0.5f, 0.6f, 0.9f};
constexpr float kFogDensity = 0.03f;
constexpr float kAmbient = 0.3f;

std::shared_ptr<engine::Material> lit(const glm::vec4& color) {
  auto m = std::make_shared<engine::Material>();
  m->set_color(color);
  return m;
}

engine::GameObject* solid(const char* name, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> m,
                          const glm::vec3& at) {
  engine::GameObject* g = engine::create_object(name);
  g->transform().set_position(at);
  g->add_component<engine::MeshFilter>()->shared_mesh = std::move(mesh);
  g->add_component<engine::MeshRenderer>()->set_material(std::move(m));
  return g;
}

// The test scene, the same in either backend.
engine::Camera* build_scene() {
  engine::input().set_screen_size(540, 960);
  engine::RenderSettings& rs = engine::render_settings();
  rs.ambient_light = glm::vec4(glm::vec3(kAmbient), 1);
  rs.fog = true;
  rs.fog_color = glm::vec4(kFog, 1);
  rs.fog_density = kFogDensity;
  rs.shadow_distance = 30;

  engine::GameObject* sun = engine::create_object("Sun");
  // Pitched 35 degrees down, turned 60 degrees right: the light travels
  // towards +x and +z, so the box's shadow falls to its right and behind it.
  sun->transform().set_euler_angles({35, 60, 0});
  auto* light = sun->add_component<engine::Light>();
  light->shadow_strength = 1.0f;
  light->shadow_resolution = engine::ShadowResolution::High;

  solid("Ground", engine::Mesh::plane({60, 60}), lit({0.6f, 0.6f, 0.6f, 1}), {0, 0, 10});
  solid("Box", engine::Mesh::cube(), lit({0.9f, 0.1f, 0.1f, 1}), {0, 0.5f, 2});
  auto glow = lit({0, 0, 0, 1});
  glow->set_color("_EmissionColor", {0, 0.9f, 0, 1});
  solid("Lamp", engine::Mesh::cube(), glow, {-2.5f, 0.5f, 6});

  // A camera drawing into a texture (clearing to orange, seeing nothing of
  // layer 5), shown unlit on a panel.
  auto target = std::make_shared<engine::RenderTexture>(64, 64);
  engine::GameObject* rt_cam = engine::create_object("MapCamera");
  auto* map_cam = rt_cam->add_component<engine::Camera>();
  map_cam->orthographic = true;
  map_cam->target_texture = target;
  map_cam->culling_mask = 1u << 5;
  map_cam->background = {1, 0.5f, 0, 1};
  auto panel = std::make_shared<engine::Material>(std::string(engine::kShaderUnlit));
  engine::TextureBinding tb;
  tb.render_texture = target;
  panel->set_texture("_MainTex", tb);
  solid("Panel", engine::Mesh::cube({1.2f, 1.2f, 0.05f}), panel, {2.6f, 1.6f, 5});

  engine::GameObject* cam_obj = engine::create_object("Camera");
  cam_obj->tag = "MainCamera";
  cam_obj->transform().set_position({0, 3, -6});
  cam_obj->transform().look_at({0, 0.5f, 2});
  auto* cam = cam_obj->add_component<engine::Camera>();
  cam->orthographic = false;
  cam->field_of_view = 60;
  cam->far_clip = 200;
  cam->background = glm::vec4(kFog, 1);
  cam->depth = 1;
  return cam;
}

// What fog leaves of `color` at `distance` metres.
glm::vec3 fogged(const glm::vec3& color, float distance) {
  const float d = distance * kFogDensity;
  return glm::mix(kFog, color, std::exp(-d * d));
}

glm::ivec2 pixel(const engine::Camera& cam, const glm::vec3& world) {
  const glm::vec3 s = cam.world_to_screen_point(world);
  return {static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y))};
}

void expect_color(const Frame& f, glm::ivec2 p, const glm::vec3& want, float tol, const char* what) {
  const glm::vec4 got = f.at(p.x, p.y);
  EXPECT_TRUE(near_color(got, glm::vec4(want, 1), tol))
      << what << " at (" << p.x << ", " << p.y << "): got (" << got.r << ", " << got.g << ", " << got.b
      << "), want (" << want.r << ", " << want.g << ", " << want.b << ")";
}

TEST_F(Render3DWindow, ALitShadowedFoggedSceneShowsTheExpectedColours) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  engine::Camera* cam = build_scene();
  de.step(2);
  const Frame f = de.capture();
  ASSERT_EQ(f.width, 540);
  if (const char* dir = std::getenv("INKRIDE_SCREENSHOT_DIR"); dir && *dir) {
    EXPECT_TRUE(engine::write_png(std::filesystem::path(dir) / "render3d_test_scene.png", f.width, f.height, f.rgba));
  }

  const glm::vec3 eye(0, 3, -6);
  const glm::vec3 to_sun = -glm::normalize(engine::euler_to_quat({35, 60, 0}) * glm::vec3(0, 0, 1));
  // The box's front face (normal -z) and the ground (normal +y), lit by the
  // sun and the ambient light, then fogged by their distance.
  const glm::vec3 front(0, 0.5f, 1.5f);
  const glm::vec3 red(0.9f, 0.1f, 0.1f);
  expect_color(f, pixel(*cam, front), fogged(red * (kAmbient + glm::max(glm::dot(glm::vec3(0, 0, -1), to_sun), 0.0f)), glm::length(front - eye)), 0.05f,
               "the box's front face");
  const glm::vec3 ground_lit(-1.2f, 0, 2.7f), ground_shadow(1.2f, 0, 2.7f);
  const float ground = 0.6f * (kAmbient + to_sun.y);
  expect_color(f, pixel(*cam, ground_lit), fogged(glm::vec3(ground), glm::length(ground_lit - eye)), 0.05f,
               "lit ground left of the box");
  // Right of the box lies in its shadow: ambient light only.
  expect_color(f, pixel(*cam, ground_shadow), fogged(glm::vec3(0.6f * kAmbient), glm::length(ground_shadow - eye)),
               0.05f, "ground in the box's shadow");
  // Emission glows whatever the light.
  const glm::vec3 lamp(-2.5f, 0.5f, 5.5f);
  expect_color(f, pixel(*cam, lamp), fogged({0, 0.9f, 0}, glm::length(lamp - eye)), 0.05f, "the glowing box");
  // Far ground fades into the fog.
  const glm::vec3 far_ground(0, 0, 38);
  expect_color(f, pixel(*cam, far_ground), fogged(glm::vec3(ground), glm::length(far_ground - eye)), 0.06f,
               "far ground in fog");
  // The panel shows the texture the map camera cleared to orange.
  const glm::vec3 panel(2.6f, 1.6f, 4.975f);
  expect_color(f, pixel(*cam, panel), fogged({1, 0.5f, 0}, glm::length(panel - eye)), 0.05f, "the panel");
}

TEST_F(Render3DWindow, TheWindowDrawsWhatTheHeadlessBackendCounts) {
  engine::RenderStats window_stats;
  int gl_calls = 0, gl_shadow_calls = 0;
  {
    std::string why;
    auto backend = open_window(why);
    ASSERT_TRUE(backend) << why;
    DesktopEngine de(std::move(backend));
    build_scene();
    de.step(2);
    window_stats = engine::render_stats();
    gl_calls = de.desktop()->gl_draw_calls_3d();
    gl_shadow_calls = de.desktop()->gl_shadow_draw_calls_3d();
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
  EXPECT_GT(window_stats.draw_calls, 0);
  EXPECT_GT(window_stats.shadow_draw_calls, 0);
  EXPECT_EQ(window_stats, headless_stats);
  EXPECT_EQ(gl_calls, window_stats.draw_calls) << "GL draw calls issued";
  EXPECT_EQ(gl_shadow_calls, window_stats.shadow_draw_calls);
}

}  // namespace
}  // namespace backendtest
