// Characters: the generated person loads as a skinned renderer bound to its
// joints' objects and an animator with one state per clip; states play at a
// normalised time, parameters switch them, the CPU skinning path moves a
// vertex as its bones say, and the headless backend counts skinned people
// drawn instanced (draws, triangles, bones).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

#include "engine/render3d/animator.h"
#include "engine/core/engine.h"
#include "engine/render3d/render3d.h"
#include "engine/render3d/render3d_skinned_mesh.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Animator;
using engine::GameObject;
using engine::SkinnedMeshRenderer;

// Takes a generated person from its model file to a drawn frame and checks the pose on the way.
// The fixture clones the loaded template, the Animator writes clip values into the clone's joint
// transforms, and SkinnedMeshRenderer turns those transforms into bone matrices or world
// positions. Tests that compare a fixed pose set the animator's speed to 0 before play() and read
// the joints straight after it, while the transition and drawing tests look at what step() does.
// One test builds its own two-joint mesh, so that its expected positions can be worked out from
// plain matrices.
const std::filesystem::path kHumanoid =
    std::filesystem::path(INKRIDE_BINARY_DIR) / "assets" / "models" / "humanoid.glb";

bool near(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) { return glm::length(a - b) <= tol; }
// q and -q are the same rotation, hence the absolute value of the dot product. For unit
// quaternions that dot is the cosine of half the angle between them, so a tolerance of 1e-4 lets
// through about 1.6 degrees.
bool near(const glm::quat& a, const glm::quat& b, float tol = 1e-4f) {
  return std::abs(std::abs(glm::dot(a, b)) - 1.0f) <= tol;
}

class SkinnedMeshTest : public testsupport::EngineTest {
 protected:
  // The tests get an instance, not the loaded template itself. glm's quaternion constructor takes
  // w first, so (1, 0, 0, 0) is no rotation.
  GameObject* person(const glm::vec3& at = glm::vec3(0)) {
    GameObject* t = engine::load_model(kHumanoid.string());
    return engine::instantiate(*t, at, glm::quat(1, 0, 0, 0));
  }
  // Walks the hierarchy depth first with its own stack, starting at the person itself, and returns
  // the first exact name match. Children are popped last to first, which decides the winner if two
  // share a name. A null result means no match, so callers assert on it or rely on the asset
  // having the joint.
  static GameObject* joint(GameObject* p, std::string_view name) {
    std::vector<engine::Transform*> stack{&p->transform()};
    while (!stack.empty()) {
      engine::Transform* t = stack.back();
      stack.pop_back();
      if (t->game_object().name == name) return &t->game_object();
      for (int i = 0; i < t->child_count(); ++i) stack.push_back(t->child(i));
    }
    return nullptr;
  }
  static SkinnedMeshRenderer* renderer(GameObject* p) {
    engine::Transform* body = p->transform().find("Body");
    return body ? body->game_object().get_component<SkinnedMeshRenderer>() : nullptr;
  }
  // The camera keeps its default rotation and looks along +z. On a square screen, 60 degrees from
  // 12 m away shows 12 * tan(30) = 6.9 m to each side of the origin, enough for the crowd's x
  // range of -3.5 to 3.5.
  engine::Camera* camera_looking_at_origin() {
    eng().input().set_screen_size(500, 500);
    GameObject* g = engine::create_object("Camera");
    g->transform().set_position({0, 1, -12});
    auto* c = g->add_component<engine::Camera>();
    c->orthographic = false;
    c->field_of_view = 60;
    c->far_clip = 100;
    return c;
  }
};

TEST_F(SkinnedMeshTest, ThePersonLoadsWithItsSkinJointsAndClips) {
  engine::ModelData data;
  std::string error;
  ASSERT_TRUE(engine::read_model_file(kHumanoid, data, error)) << error;
  // Asserted rather than expected, because the next line indexes skins[0].
  ASSERT_EQ(data.skins.size(), 1u);
  EXPECT_EQ(data.skins[0].joints.size(), 16u);
  ASSERT_TRUE(data.clips);
  std::set<std::string> names;
  for (const auto& c : data.clips->clips) {
    names.insert(c->name);
    EXPECT_GT(c->duration, 0.5f) << c->name;
  }
  // A set makes the comparison independent of clip order, but it also folds repeated names into
  // one.
  EXPECT_EQ(names, (std::set<std::string>{"Standing", "Walking", "RideBikeLoop", "RideBikeStandingLoop", "Wave"}));

  GameObject* p = person();
  SkinnedMeshRenderer* r = renderer(p);
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(r->shared_mesh && r->shared_mesh->skinned());
  EXPECT_EQ(r->shared_mesh->submesh_count(), 4);  // skin, shirt, trousers, shoes
  EXPECT_EQ(r->materials.size(), 4u);
  ASSERT_EQ(r->bones.size(), 16u);
  // Every bone of the clone is the clone's own joint, named as the skin says.
  for (size_t j = 0; j < r->bones.size(); ++j) {
    ASSERT_TRUE(r->bones[j]);
    EXPECT_EQ(r->bones[j]->name, r->skin->joint_names[j]);
    // The template's joints carry the same names, so the name check alone would pass for a clone
    // still bound to the template. Being under this person's transform is what tells the two
    // apart.
    EXPECT_TRUE(r->bones[j]->transform().is_child_of(&p->transform()));
  }
  // At rest every joint's pose times its inverse bind is the identity: the
  // mesh draws as it was modelled.
  std::vector<glm::mat4> m(16);
  // Runs before any frame is stepped, so the joints still have the pose they loaded with. The
  // output vector is sized to the bone count beforehand.
  ASSERT_TRUE(r->compute_bone_matrices(m));
  Animator* anim = p->get_component<Animator>();
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->states.size(), 5u);
  EXPECT_EQ(anim->states.front().name, "Standing");
  for (const glm::mat4& b : m)
    for (int c = 0; c < 4; ++c) EXPECT_LT(glm::length(b[c] - glm::mat4(1.0f)[c]), 1e-4f);
}

TEST_F(SkinnedMeshTest, AStatePlaysAtANormalisedTimeAndHoldsItAtSpeedZero) {
  GameObject* p = person();
  Animator* anim = p->get_component<Animator>();
  ASSERT_NE(anim, nullptr);
  anim->speed = 0;
  GameObject* thigh = joint(p, "UpperLeg.L");
  GameObject* hips = joint(p, "Hips");
  ASSERT_TRUE(thigh && hips);
  struct Case {
    const char* state;
    float normalized;
    float same_as;  // a looping state wraps
  };
  // Times outside 0..1 wrap by dropping whole turns: 1.6 - 1 = 0.6, and -0.25 + 1 = 0.75, so a
  // negative time counts back from the clip's end.
  for (const Case& c : {Case{"RideBikeLoop", 0.25f, 0.25f}, Case{"RideBikeLoop", 1.6f, 0.6f},
                        Case{"Walking", 0.375f, 0.375f}, Case{"Wave", -0.25f, 0.75f}}) {
    SCOPED_TRACE(std::string(c.state) + " at " + std::to_string(c.normalized));
    ASSERT_TRUE(anim->play(c.state, c.normalized));
    const auto& clip = *anim->states[static_cast<size_t>(anim->current_state())].clip;
    const float t = c.same_as * clip.duration;
    // The expected pose is sampled from the clip's own channels at the wrapped time in seconds, so
    // the test needs no copied numbers and survives a change to the animation.
    for (const auto& ch : clip.channels) {
      if (ch.target == "UpperLeg.L") {
        EXPECT_TRUE(near(thigh->transform().local_rotation(), ch.rotation.sample(t)));
      }
      if (ch.target == "Hips") {
        EXPECT_TRUE(near(hips->transform().local_position(), ch.translation.sample(t)));
      }
    }
    const glm::quat posed = thigh->transform().local_rotation();
    // Ten frames go by with the animator still updating; a speed of 0 must hold the pose, not just
    // delay its first change.
    step(10);
    EXPECT_TRUE(near(thigh->transform().local_rotation(), posed)) << "moved at speed 0";
  }
  // An unknown state is refused and the last successful play() stays current, which is Wave from
  // the final case.
  EXPECT_FALSE(anim->play("Dancing", 0.5f));
  EXPECT_EQ(anim->current_state_name(), "Wave");
}

TEST_F(SkinnedMeshTest, TheRidersPedallingFollowsTheCrank) {
  // The riding clip's normalised time is the crank's turn: the right foot is
  // highest at 0, lowest at a half turn, forward at a quarter.
  GameObject* p = person();
  Animator* anim = p->get_component<Animator>();
  anim->speed = 0;
  GameObject* right = joint(p, "Foot.R");
  GameObject* left = joint(p, "Foot.L");
  // play() has to pose the joints at once, because the positions are read with no step in between.
  // The person stands unrotated at the origin, so world y is height and world z is forward.
  auto at = [&](float t) {
    anim->play("RideBikeLoop", t);
    return std::pair{right->transform().position(), left->transform().position()};
  };
  const auto [top_r, top_l] = at(0.0f);
  const auto [mid_r, mid_l] = at(0.25f);
  const auto [low_r, low_l] = at(0.5f);
  EXPECT_GT(top_r.y, top_l.y + 0.25f);
  EXPECT_LT(low_r.y, low_l.y - 0.25f);
  EXPECT_GT(mid_r.z, mid_l.z + 0.25f);
  // A pedal circle: the feet stay 0.34 m apart (the two cranks) all round.
  for (float t = 0; t < 1; t += 0.05f) {
    const auto [r, l] = at(t);
    // Only y and z are measured, the plane the pedals turn in. A sideways gap between the feet
    // along x would otherwise add to the distance.
    EXPECT_NEAR(glm::length(glm::vec2(r.y - l.y, r.z - l.z)), 0.34f, 0.03f) << t;
  }
}

TEST_F(SkinnedMeshTest, AParameterSwitchesStateAndScalesItsSpeed) {
  GameObject* p = person();
  Animator* anim = p->get_component<Animator>();
  const int walking = anim->find_state("Walking");
  ASSERT_GE(walking, 0);
  // Ties the walking state's playback rate to the same parameter that triggers the switch, so one
  // set_float() does both.
  anim->states[static_cast<size_t>(walking)].speed_parameter = std::string(engine::kMoveSpeed);
  ASSERT_TRUE(anim->add_transition("Standing", "Walking", std::string(engine::kMoveSpeed),
                                   engine::AnimatorCondition::Mode::Greater, 0.1f));
  ASSERT_TRUE(anim->add_transition("Walking", "Standing", std::string(engine::kMoveSpeed),
                                   engine::AnimatorCondition::Mode::Less, 0.1f));
  // A transition to a state that does not exist is refused and reported by the return value.
  EXPECT_FALSE(anim->add_transition("Standing", "Flying", "x", engine::AnimatorCondition::Mode::Less, 0));
  step(3);
  EXPECT_EQ(anim->current_state_name(), "Standing");
  anim->set_float(engine::kMoveSpeed, 2.0f);
  // One frame both takes the transition and advances the new state: its time starts at 0 and gains
  // 0.1 * 2 = 0.2 s. Advancing before switching would leave it at 0 here.
  step(1, 0.1f);
  EXPECT_EQ(anim->current_state_name(), "Walking");
  // Twice as fast: 0.1 s of game time moved it 0.2 s on.
  EXPECT_NEAR(anim->state_time(), 0.2f, 1e-4f);
  step(1, 0.1f);
  EXPECT_NEAR(anim->state_time(), 0.4f, 1e-4f);
  anim->set_float(engine::kMoveSpeed, 0.0f);
  step(1, 0.1f);
  EXPECT_EQ(anim->current_state_name(), "Standing");
}

TEST_F(SkinnedMeshTest, CpuSkinningMovesAVertexByItsWeightedBones) {
  // Two joints in a chain under a turned, moved renderer; one vertex a
  // quarter on the first, three quarters on the second.
  GameObject* root = engine::create_object("Root");
  root->transform().set_position({3, 0, 1});
  root->transform().set_euler_angles({0, 30, 0});
  GameObject* body = engine::create_object("Body", root);
  GameObject* upper = engine::create_object("Upper", root);
  upper->transform().set_local_position({0, 2, 0});
  GameObject* lower = engine::create_object("Lower", upper);
  lower->transform().set_local_position({0, -1, 0});
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->positions = {{0.5f, 0.5f, 0.2f}, {0, 0, 0}, {1, 0, 0}};
  mesh->indices = {0, 1, 2};
  // Each entry indexes the renderer's bones, and the matching weights add up to 1. Unused slots
  // name joint 0 with weight 0 and so add nothing.
  mesh->joints = {{0, 1, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}};
  mesh->weights = {{0.25f, 0.75f, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
  mesh->mark_changed();
  auto skin = std::make_shared<engine::SkinData>();
  skin->joint_names = {"Upper", "Lower"};
  skin->joint_parents = {-1, 0};
  // Bind matrices are in the mesh's space, where Lower sits at 2 - 1 = 1 because it hangs from
  // Upper. They must agree with the joints' starting positions, or the rest check below fails.
  const glm::mat4 bind_upper = glm::translate(glm::mat4(1.0f), glm::vec3(0, 2, 0));
  const glm::mat4 bind_lower = glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, 0));
  skin->inverse_bind = {glm::inverse(bind_upper), glm::inverse(bind_lower)};
  auto* r = body->add_component<SkinnedMeshRenderer>();
  r->shared_mesh = mesh;
  r->skin = skin;
  r->bones = {upper, lower};

  // At rest the vertex stays where it was modelled.
  std::vector<glm::vec3> world;
  r->skinned_world_positions(world);
  ASSERT_EQ(world.size(), 3u);
  EXPECT_TRUE(near(world[0], root->transform().transform_point(mesh->positions[0])));

  upper->transform().set_local_euler_angles({0, 0, 40});
  lower->transform().set_local_euler_angles({25, 0, 0});
  // Turning Upper also carries Lower along, and the uneven scale means a shortcut that blends only
  // rotation and translation would give the wrong answer.
  lower->transform().set_local_scale({1, 1.5f, 1});
  r->skinned_world_positions(world);
  const glm::vec4 p(mesh->positions[0], 1);
  const glm::vec3 by_upper = glm::vec3(upper->transform().local_to_world() * glm::inverse(bind_upper) * p);
  const glm::vec3 by_lower = glm::vec3(lower->transform().local_to_world() * glm::inverse(bind_lower) * p);
  EXPECT_TRUE(near(world[0], 0.25f * by_upper + 0.75f * by_lower, 1e-4f));
  EXPECT_TRUE(near(world[2], glm::vec3(lower->transform().local_to_world() * glm::inverse(bind_lower) *
                                       glm::vec4(1, 0, 0, 1))));

  // A bone that is gone leaves the identity and says so.
  eng().objects().destroy_immediate(lower);
  std::vector<glm::mat4> m(2);
  EXPECT_FALSE(r->compute_bone_matrices(m));
}

TEST_F(SkinnedMeshTest, ThePosedPersonsHandFollowsItsHandBone) {
  GameObject* p = person({2, 0, 5});
  p->transform().set_euler_angles({0, -70, 0});
  Animator* anim = p->get_component<Animator>();
  anim->speed = 0;
  ASSERT_TRUE(anim->play("Wave", 0.3f));
  SkinnedMeshRenderer* r = renderer(p);
  // Returns -1 when the skin has no such joint; the assert after it stops the test before that
  // becomes an index.
  const int hand = [&] {
    for (int j = 0; j < r->skin->joint_count(); ++j)
      if (r->skin->joint_names[static_cast<size_t>(j)] == "Hand.R") return j;
    return -1;
  }();
  ASSERT_GE(hand, 0);
  std::vector<glm::vec3> world;
  r->skinned_world_positions(world);
  const glm::mat4 follow = r->bones[static_cast<size_t>(hand)]->transform().local_to_world() *
                           r->skin->inverse_bind[static_cast<size_t>(hand)];
  int checked = 0;
  float highest = -1e9f;
  for (int v = 0; v < r->shared_mesh->vertex_count(); ++v) {
    highest = std::max(highest, world[static_cast<size_t>(v)].y);
    // Looks at the first joint slot and ignores the weights, so the comparison below holds only
    // while vertices that name the hand first are weighted wholly to it.
    if (r->shared_mesh->joints[static_cast<size_t>(v)].x != hand) continue;
    ++checked;
    EXPECT_TRUE(near(world[static_cast<size_t>(v)],
                     glm::vec3(follow * glm::vec4(r->shared_mesh->positions[static_cast<size_t>(v)], 1)), 1e-4f));
  }
  // Without this the loop could match no vertex and still pass. The height, by contrast, is taken
  // over the whole mesh, before the filter.
  EXPECT_GT(checked, 0);
  // Waving, the hand is raised above the head (1.8 m at rest).
  EXPECT_GT(highest, 1.9f);
}

TEST_F(SkinnedMeshTest, FortyPeopleDrawInstancedAndAreCounted) {
  camera_looking_at_origin();
  std::vector<GameObject*> people;
  // Eight columns and five rows: i = 0 stands at x -3.5, z 0, and i = 39 at x 3.5, z 4 * 1.5 = 6.
  for (int i = 0; i < 40; ++i) people.push_back(person({(i % 8) - 3.5f, 0, (i / 8) * 1.5f}));
  for (size_t i = 0; i < people.size(); ++i) {
    Animator* a = people[i]->get_component<Animator>();
    // Different clips and start times give the people different poses, so sharing a draw call
    // cannot depend on sharing a pose.
    a->play(i % 2 ? "Walking" : "Wave", static_cast<float>(i) / 40.0f);
  }
  // One behind the camera and one disabled are neither drawn nor posed.
  GameObject* behind = person({0, 0, -30});
  GameObject* off = person({0, 0, 2});
  off->set_active(false);
  step();
  const engine::RenderStats& st = engine::render_stats();
  const int triangles = renderer(people[0])->shared_mesh->triangle_count();
  EXPECT_EQ(st.skinned_renderers, 40);
  EXPECT_EQ(st.skinned_draw_calls, 4) << "one instanced call per material slot";
  EXPECT_EQ(st.instanced_draw_calls, 4);
  EXPECT_EQ(st.draw_calls, 4);
  EXPECT_EQ(st.triangles, 40 * triangles);
  // 640 matrices, 16 for each person drawn. The two extra people would raise the count if they
  // were posed.
  EXPECT_EQ(st.bones, 40 * 16);
  EXPECT_GE(st.culled_renderers, 1);
  (void)behind;

  // One person alone draws plainly, with its own bones.
  for (size_t i = 1; i < people.size(); ++i) people[i]->set_active(false);
  step();
  EXPECT_EQ(engine::render_stats().skinned_draw_calls, 4);
  // The four material slots still cost four calls, but a group of one is not counted as instanced.
  EXPECT_EQ(engine::render_stats().instanced_draw_calls, 0);
  EXPECT_EQ(engine::render_stats().bones, 16);
}

TEST_F(SkinnedMeshTest, ClonesPoseTheirOwnBones) {
  GameObject* a = person({-1, 0, 0});
  GameObject* b = person({1, 0, 0});
  a->get_component<Animator>()->speed = 0;
  b->get_component<Animator>()->speed = 0;
  a->get_component<Animator>()->play("Wave", 0.5f);
  b->get_component<Animator>()->play("RideBikeLoop", 0.5f);
  std::vector<glm::mat4> ma(16), mb(16);
  renderer(a)->compute_bone_matrices(ma);
  renderer(b)->compute_bone_matrices(mb);
  float differ = 0;
  // Column 3 of a bone matrix is its translation. The distances are summed over the 16 joints, so
  // 0.5 is a total and not a limit for each joint.
  for (int j = 0; j < 16; ++j) differ += glm::length(ma[static_cast<size_t>(j)][3] - mb[static_cast<size_t>(j)][3]);
  EXPECT_GT(differ, 0.5f);
  EXPECT_NE(renderer(a)->bones[3].get(), renderer(b)->bones[3].get());
}

}  // namespace
