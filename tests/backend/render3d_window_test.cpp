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
#include "engine/core/engine.h"
#include "engine/assets/image_io.h"
#include "engine/render3d/render3d.h"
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
  keep_screenshot(f, "render3d_test_scene.png");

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

// Two screen cameras: the second draws a green box over the first's clear,
// and only wipes it when it clears to its own colour.
TEST_F(Render3DWindow, ASecondCameraClearsOnlyWhatItsClearFlagsSay) {
  struct Case {
    engine::CameraClearFlags flags;
    glm::vec3 corner;
  };
  for (const Case c : {Case{engine::CameraClearFlags::Nothing, {1, 0, 0}}, Case{engine::CameraClearFlags::Depth, {1, 0, 0}},
                       Case{engine::CameraClearFlags::SolidColor, {0, 0, 1}}}) {
    SCOPED_TRACE(static_cast<int>(c.flags));
    std::string why;
    auto backend = open_window(why);
    ASSERT_TRUE(backend) << why;
    DesktopEngine de(std::move(backend));
    engine::input().set_screen_size(540, 960);
    auto add_camera = [](int depth, unsigned mask, const glm::vec4& bg, engine::CameraClearFlags flags) {
      engine::GameObject* g = engine::create_object("Camera");
      auto* cam = g->add_component<engine::Camera>();
      cam->orthographic = false;
      cam->depth = depth;
      cam->culling_mask = mask;
      cam->background = bg;
      cam->clear_flags = flags;
      return cam;
    };
    add_camera(0, 1u << 7, {1, 0, 0, 1}, engine::CameraClearFlags::SolidColor);
    engine::Camera* top = add_camera(1, 1u << 6, {0, 0, 1, 1}, c.flags);
    auto green = std::make_shared<engine::Material>(std::string(engine::kShaderUnlit));
    green->set_color({0, 1, 0, 1});
    solid("Box", engine::Mesh::cube(), green, {0, 0, 5})->layer = 6;
    de.step(2);
    const Frame f = de.capture();
    expect_color(f, pixel(*top, {0, 0, 4.5f}), {0, 1, 0}, 0.02f, "the second camera's box");
    expect_color(f, {10, 10}, c.corner, 0.02f, "a corner");
  }
}

}  // namespace
}  // namespace backendtest

namespace backendtest {
namespace {

// A lamp model written to a file and loaded back: two quads side by side in
// the camera's view, both drawn with a black base colour. Their second uv
// set points the left quad at the emission map's black texel and the right
// one at its orange texel, so only the right quad glows. (The first uv set
// points both at the orange texel: a map read through the wrong set lights
// both.)
TEST_F(Render3DWindow, AModelGlowsOnlyWhereItsSecondUvPointsAtAnEmissiveTexel) {
  testsupport::TempDir dir;
  // Two texels in a row: black, orange.
  const uint8_t texels[] = {0, 0, 0, 255, 255, 128, 0, 255};
  ASSERT_TRUE(engine::write_png(dir.path() / "glow.png", 2, 1, texels));
  const glm::vec2 black_texel(0.25f, 0.5f), orange_texel(0.75f, 0.5f);
  auto mesh = std::make_shared<engine::Mesh>();
  for (float x0 : {-1.1f, 0.1f}) {
    const uint32_t b = static_cast<uint32_t>(mesh->positions.size());
    for (glm::vec2 c : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}) {
      mesh->positions.push_back({x0 + c.x, c.y, 0});
      mesh->normals.push_back({0, 0, -1});
      mesh->uvs.push_back(orange_texel);
      mesh->uvs2.push_back(x0 < 0 ? black_texel : orange_texel);
    }
    for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) mesh->indices.push_back(b + i);
  }
  mesh->mark_changed();
  auto mat = std::make_shared<engine::Material>();
  mat->name = "Lamp";
  mat->set_color({0, 0, 0, 1});
  mat->set_color("_EmissionColor", {1, 1, 1, 1});
  mat->set_texture("_EmissionMap", engine::TextureBinding{(dir.path() / "glow.png").string(), nullptr, nullptr});
  mat->set_float("_EmissionUV", 1);
  engine::ModelData model;
  model.meshes = {mesh};
  model.materials = {mat};
  model.nodes.push_back({"Lamp", -1, glm::vec3(0), glm::quat(1, 0, 0, 0), glm::vec3(1), 0, {0}});
  std::string error;
  ASSERT_TRUE(engine::write_model_file(dir.path() / "lamp.glb", model, error)) << error;

  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  engine::input().set_screen_size(540, 960);
  engine::render_settings().ambient_light = glm::vec4(0, 0, 0, 1);
  engine::render_settings().fog = false;
  engine::GameObject* lamp = engine::instantiate(*engine::load_model((dir.path() / "lamp.glb").string()));
  ASSERT_NE(lamp, nullptr);
  engine::GameObject* cam_obj = engine::create_object("Camera");
  cam_obj->tag = "MainCamera";
  cam_obj->transform().set_position({0, 0.5f, -4});
  cam_obj->transform().look_at({0, 0.5f, 0});
  auto* cam = cam_obj->add_component<engine::Camera>();
  cam->orthographic = false;
  cam->field_of_view = 60;
  cam->background = {0, 0, 1, 1};
  de.step(2);
  const Frame f = de.capture();
  // The model mirrors x on the way through the file and back, so look up
  // each quad by where the loaded vertices are.
  const engine::MeshFilter* filter = lamp->get_component_in_children<engine::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  const engine::Mesh& loaded = *filter->shared_mesh;
  ASSERT_EQ(loaded.uvs2.size(), loaded.positions.size());
  ASSERT_EQ(loaded.positions.size(), 8u);
  // The second set came through as written: one quad on each texel.
  EXPECT_NE(loaded.uvs2[0].x > 0.5f, loaded.uvs2[4].x > 0.5f);
  for (size_t q = 0; q < 2; ++q) {
    glm::vec3 centre(0);
    for (size_t k = 0; k < 4; ++k) centre += loaded.positions[q * 4 + k];
    centre /= 4.0f;
    const bool glows = loaded.uvs2[q * 4].x > 0.5f;
    expect_color(f, pixel(*cam, centre), glows ? glm::vec3(1, 0.5f, 0) : glm::vec3(0), 0.05f,
                 glows ? "the quad whose second uv is on the orange texel" : "the quad whose second uv is on black");
  }
}

}  // namespace
}  // namespace backendtest
