// A struck pedestrian in a real window under Xvfb: rigged, dressed, pushed by
// a passing agent's speed, it lies on the street three seconds later, drawn
// where its limbs fell (its red shirt on the ground, nothing left standing
// where its chest was) beside a person still standing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/assets/image_io.h"
#include "engine/core/math.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render3d/render3d.h"
#include "ride/ragdoll/people_looks.h"
#include "ride/ragdoll/ragdoll_controller.h"
#include "ride/ragdoll/ragdoll_rig.h"
#include "tests/backend/desktop_harness.h"

namespace backendtest {
namespace {

using RagdollWindow = XDisplayTest;
using ride::PeopleLooks;
using ride::RagdollController;
using ride::RigRagdoll;

const std::filesystem::path kHumanoid =
    std::filesystem::path(INKRIDE_BINARY_DIR) / "assets" / "models" / "humanoid.glb";
const glm::vec4 kSky{0.55f, 0.7f, 0.95f, 1};

glm::ivec2 pixel(const engine::Camera& cam, const glm::vec3& world) {
  const glm::vec3 s = cam.world_to_screen_point(world);
  return {static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y))};
}

TEST_F(RagdollWindow, AStruckPedestrianLiesOnTheStreet) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  engine::input().set_screen_size(540, 960);
  engine::render_settings().ambient_light = glm::vec4(0.55f, 0.55f, 0.6f, 1);
  engine::render_settings().fog = false;
  engine::GameObject* sun = engine::create_object("Sun");
  sun->transform().set_euler_angles({50, 30, 0});
  sun->add_component<engine::Light>()->shadow_strength = 0.6f;

  engine::GameObject* street = engine::create_object("Street");
  auto grey = std::make_shared<engine::Material>();
  grey->set_color({0.45f, 0.45f, 0.47f, 1});
  street->add_component<engine::MeshFilter>()->shared_mesh = engine::Mesh::plane({30, 30});
  street->add_component<engine::MeshRenderer>()->set_material(grey);
  engine::GameObject* ground = engine::create_object("GroundCollider");
  ground->transform().set_position({0, -0.5f, 0});
  ground->add_component<engine::BoxCollider>()->size = {30, 1, 30};

  engine::GameObject* model = engine::load_model(kHumanoid.string());
  auto* looks = engine::create_object("Looks")->add_component<ride::PeopleLooks>();
  engine::GameObject* struck = engine::instantiate(*model, glm::vec3(0), engine::euler_to_quat({0, 90, 0}));
  engine::GameObject* standing =
      engine::instantiate(*model, glm::vec3(-1.6f, 0, -1.2f), engine::euler_to_quat({0, 20, 0}));
  ride::RagdollController* rc = ride::RigRagdoll(*struck);
  ASSERT_NE(rc, nullptr);
  ASSERT_NE(ride::RigRagdoll(*standing), nullptr);
  ASSERT_TRUE(looks->Dress(*struck, {2, 1, 1, 1}));  // red shirt
  ASSERT_TRUE(looks->Dress(*standing, {1, 3, 0, 0}));

  engine::GameObject* cam_obj = engine::create_object("Camera");
  cam_obj->tag = "MainCamera";
  cam_obj->transform().set_position({1.5f, 2.2f, 3.8f});
  cam_obj->transform().look_at({0.2f, 0.4f, 0});
  auto* camera = cam_obj->add_component<engine::Camera>();
  camera->orthographic = false;
  camera->field_of_view = 55;
  camera->background = kSky;

  de.step(2);
  // Hit by a cyclist's speed: it walked into the hit at 6 m/s.
  rc->RagdollStrike(struck->transform().forward() * 6.0f);
  de.step(180);
  // Framed on where it fell, the standing person behind.
  const glm::vec3 hips = struck->transform().find("Hips")->position();
  const glm::vec3 look = glm::mix(hips, standing->transform().position(), 0.35f) + glm::vec3(0, 0.3f, 0);
  cam_obj->transform().set_position(look + glm::vec3(1.2f, 3.2f, 5.6f));
  cam_obj->transform().look_at(look);
  de.step(1);
  const Frame f = de.capture();
  keep_screenshot(f, "fallen_pedestrian.png");
  // The chest lies low, and the shirt shows there in red.
  engine::Transform* spine = struck->transform().find("Hips/Spine");
  const glm::vec3 chest = spine->transform_point({0, 0.175f, 0});
  EXPECT_LT(chest.y, 0.4f);
  const glm::ivec2 at = pixel(*camera, chest);
  const glm::vec4 c = f.at(at.x, at.y);
  EXPECT_GT(c.r, c.g + 0.15f) << "chest pixel " << c.r << ", " << c.g << ", " << c.b;
  EXPECT_GT(c.r, c.b + 0.15f);
  // Where its chest was when it stood there is only the street behind.
  const glm::ivec2 was = pixel(*camera, glm::vec3(0, 1.3f, 0));
  const glm::ivec2 bare = pixel(*camera, glm::vec3(2.5f, 0, -3));
  EXPECT_TRUE(near_color(f.at(was.x, was.y), f.at(bare.x, bare.y), 0.05f)) << "something still stands there";
}

}  // namespace
}  // namespace backendtest
