// People as ragdolls, headless through the real physics: the generated
// person rigged limb by limb, switched between animated and limp, pushed by
// the speed of whoever it was, falling onto a ground it never sinks into with
// knees and elbows that bend only one way; the standing person and the head
// and body turns towards the rider.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render3d/animator.h"
#include "engine/core/math.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render3d/render3d.h"
#include "engine/render3d/render3d_skinned_mesh.h"
#include "ride/ragdoll/face_player.h"
#include "ride/ragdoll/npc_controller.h"
#include "ride/ragdoll/people_looks.h"
#include "ride/ragdoll/ragdoll_controller.h"
#include "ride/ragdoll/ragdoll_rig.h"
#include "ride/rider/player_controller.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using namespace ride;

namespace {

constexpr float kDt = 0.02f;  // one frame, one physics step
const std::filesystem::path kHumanoid =
    std::filesystem::path(INKRIDE_BINARY_DIR) / "assets" / "models" / "humanoid.glb";

class RagdollTest : public testsupport::EngineTest {
 protected:
  GameObject* model = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* ground = create_object("Ground");
    ground->transform().set_position({0, -0.5f, 0});
    ground->add_component<BoxCollider>()->size = {60, 1, 60};
    model = load_model(kHumanoid.string());
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->transform().find("Hips"), nullptr) << kHumanoid << " is not the person (build the art)";
  }
  // A rigged person standing at `at`, facing `yaw` degrees, after its start.
  ride::RagdollController* person(glm::vec3 at = {0, 0, 0}, float yaw = 0) {
    GameObject* p = instantiate(*model, at, euler_to_quat({0, yaw, 0}));
    ride::RagdollController* rc = ride::RigRagdoll(*p);
    step(2, kDt);
    return rc;
  }
  static Transform* bone(ride::RagdollController* rc, std::string_view path) {
    return rc->game_object().transform().find(path);
  }
  static glm::vec3 momentum(ride::RagdollController* rc) {
    glm::vec3 p(0);
    for (auto& rb : rc->_rigidbodies) p += rb->mass * rb->velocity();
    return p;
  }
  static float limb_mass(ride::RagdollController* rc) {
    float m = 0;
    for (auto& rb : rc->_rigidbodies) m += rb->mass;
    return m;
  }
  // How far a hinged child (shin, forearm) is bent from straight about its
  // parent's x axis: positive swings its end backwards (-z), and how far it
  // has left the parent's sagittal plane (metres per metre).
  static glm::vec2 bend(Transform* parent, Transform* child) {
    const glm::vec3 d = glm::inverse(parent->rotation()) * (child->rotation() * glm::vec3(0, -1, 0));
    return {glm::degrees(std::atan2(-d.z, -d.y)), std::abs(d.x)};
  }
};

TEST_F(RagdollTest, RigsElevenLimbsAnimatedAtStart) {
  ride::RagdollController* rc = person();
  ASSERT_NE(rc, nullptr);
  ASSERT_EQ(rc->_rigidbodies.size(), 11u);
  ASSERT_EQ(rc->bodyPartStartingPos.size(), 11u);
  for (size_t k = 0; k < rc->_rigidbodies.size(); ++k) {
    EXPECT_TRUE(rc->_rigidbodies[k]->is_kinematic) << k;
    EXPECT_FALSE(rc->_colliders[k]->enabled()) << k;
  }
  EXPECT_FALSE(rc->normalRigidbody->is_kinematic);
  EXPECT_TRUE(rc->normalCollider->active_self());
  EXPECT_TRUE(rc->_anim->enabled());
  // Stands on its capsule, the soles on the ground.
  step(30, kDt);
  EXPECT_NEAR(rc->transform().position().y, 0.0f, 0.05f);
  std::vector<glm::vec3> skin;
  rc->game_object().get_component_in_children<SkinnedMeshRenderer>()->skinned_world_positions(skin);
  float lowest = 1e9f;
  for (const glm::vec3& v : skin) lowest = std::min(lowest, v.y);
  EXPECT_NEAR(lowest, 0.0f, 0.03f);
}

TEST_F(RagdollTest, AnAgentKeepsItsOwnBodyAndCollider) {
  GameObject* p = instantiate(*model, glm::vec3(0, 0.4f, 0), glm::quat(1, 0, 0, 0));
  auto* body = p->add_component<Rigidbody>();
  p->add_component<SphereCollider>()->radius = 0.4f;
  ride::RagdollController* rc = ride::RigRagdoll(*p);
  ASSERT_NE(rc, nullptr);
  EXPECT_EQ(rc->normalRigidbody.get(), body);
  EXPECT_FALSE(rc->normalCollider) << "no capsule added to the agent";
  EXPECT_EQ(p->transform().find("NormalCollider"), nullptr);
  step(2, kDt);
  rc->RagdollStrike({0, 0, 4});
  step(100, kDt);
  EXPECT_TRUE(body->is_kinematic);
  EXPECT_FALSE(p->get_component<SphereCollider>()->enabled()) << "the fall does not land on the agent's ball";
  EXPECT_LT(p->transform().find("Hips")->position().y, 0.5f);
  rc->DeactivateRagdoll();
  EXPECT_TRUE(p->get_component<SphereCollider>()->enabled());
}

TEST_F(RagdollTest, ARiggedPersonWithoutALimbStaysUnriggedAndSaysSo) {
  GameObject* p = instantiate(*model);
  p->transform().find("Hips/UpperLeg.L")->game_object().name = "Stump";
  EXPECT_EQ(ride::RigRagdoll(*p), nullptr);
  EXPECT_EQ(count_logged("has no Hips/UpperLeg.L", LogLevel::Error), 1);
  EXPECT_EQ(p->get_component<ride::RagdollController>(), nullptr);
}

TEST_F(RagdollTest, CopiesOfARiggedTemplateFallOnTheirOwn) {
  // The traffic rigs its pedestrian once and pools copies of it.
  GameObject* tmpl = instantiate(*model);
  tmpl->set_active(false);
  ASSERT_NE(ride::RigRagdoll(*tmpl), nullptr);
  GameObject* a = instantiate(*tmpl, glm::vec3(0), glm::quat(1, 0, 0, 0));
  GameObject* b = instantiate(*tmpl, glm::vec3(3, 0, 0), glm::quat(1, 0, 0, 0));
  a->set_active(true);
  b->set_active(true);
  step(2, kDt);
  auto* ra = a->get_component<ride::RagdollController>();
  auto* rb = b->get_component<ride::RagdollController>();
  ASSERT_NE(ra, rb);
  EXPECT_EQ(&ra->_rigidbodies[1]->game_object(), &a->transform().find("Hips/Spine")->game_object());
  ra->RagdollStrike({0, 0, 6});
  step(150, kDt);
  EXPECT_LT(a->transform().find("Hips")->position().y, 0.45f);
  EXPECT_NEAR(b->transform().find("Hips")->position().y, 0.98f, 0.05f) << "the other copy stands";
  EXPECT_FALSE(rb->IsRagdolled());
  EXPECT_NEAR(tmpl->transform().find("Hips")->position().y, 0.98f, 1e-4f);
}

TEST_F(RagdollTest, APersonSwitchedOffMidStrideKeepsItsKneesStopsWhenBackInUse) {
  ride::RagdollController* rc = person({0, 5, 0});
  rc->normalRigidbody->use_gravity = false;
  Transform* thigh = bone(rc, "Hips/UpperLeg.L");
  Transform* shin = bone(rc, "Hips/UpperLeg.L/LowerLeg.L");
  // Pooled mid-stride, taken out again and set walking at once, knee bent.
  rc->_anim->play("Walking", 0);
  step(3, kDt);
  rc->game_object().set_active(false);
  step(2, kDt);
  rc->game_object().set_active(true);
  rc->_anim->speed = 0;
  rc->_anim->play("Walking", 0);
  ASSERT_GT(bend(thigh, shin).x, 40.0f) << "the clip bends the knee here";
  step(5, 1.0f / 60.0f);
  rc->ActivateRagdoll();
  for (auto& rb : rc->_rigidbodies) rb->use_gravity = false;
  // Straightened hard in the air: the knee stops at straight, wherever the
  // stride had bent it when it was switched on.
  Rigidbody* upper = rc->_rigidbodies[7].get();
  Rigidbody* lower = rc->_rigidbodies[8].get();
  for (int i = 0; i < 60; ++i) {
    const glm::vec3 axis = thigh->rotation() * glm::vec3(1, 0, 0);
    lower->add_torque(-axis * 40.0f);
    upper->add_torque(axis * 40.0f);
    step(1, kDt);
  }
  EXPECT_GT(bend(thigh, shin).x, -8.0f);
  EXPECT_LT(bend(thigh, shin).x, 4.0f);
}

TEST_F(RagdollTest, DeactivatingRestoresEveryLimbToItsRecordedPose) {
  ride::RagdollController* rc = person();
  const std::vector<glm::vec3> pos = rc->bodyPartStartingPos, rot = rc->bodyStartingRot;
  rc->RagdollStrike({0, 0, 6});
  step(60, kDt);
  EXPECT_LT(bone(rc, "Hips")->position().y, 0.6f) << "the person fell";
  rc->DeactivateRagdoll();
  for (size_t k = 0; k < rc->_colliders.size(); ++k) {
    const Transform& t = rc->_colliders[k]->transform();
    EXPECT_LT(glm::distance(t.local_position(), pos[k]), 1e-4f) << ride::kRagdollLimbs[k];
    const glm::quat want = euler_to_quat(rot[k]);
    EXPECT_GT(std::abs(glm::dot(t.local_rotation(), want)), 0.99999f) << ride::kRagdollLimbs[k];
    EXPECT_TRUE(rc->_rigidbodies[k]->is_kinematic);
    EXPECT_FALSE(rc->_colliders[k]->enabled());
  }
  EXPECT_FALSE(rc->normalRigidbody->is_kinematic);
  EXPECT_TRUE(rc->normalRigidbody->use_gravity);
  EXPECT_TRUE(rc->normalCollider->active_self());
  ASSERT_TRUE(rc->_anim->enabled());
  const float t0 = rc->_anim->state_time();
  step(10, kDt);
  EXPECT_GT(rc->_anim->state_time(), t0) << "the animation runs again";
  // The limbs ride with the carrier again: no limb left lying behind.
  EXPECT_NEAR(bone(rc, "Hips")->position().y, 0.98f, 0.05f);
}

TEST_F(RagdollTest, AnAnimatedPersonIsRePosedEveryFiveSeconds) {
  ride::RagdollController* rc = person();
  // The thigh has no channel in the standing clip: only a re-pose moves it back.
  Transform* thigh = bone(rc, "Hips/UpperLeg.L");
  const glm::quat rest = thigh->local_rotation();
  std::vector<float> applied;
  float last = rc->lastRefresh;
  const glm::quat bent = euler_to_quat({-60, 0, 0});
  for (int f = 0; f < 700; ++f) {
    step(1, kDt);
    if (rc->lastRefresh != last) {
      last = rc->lastRefresh;
      applied.push_back(last);
      thigh->set_local_rotation(bent);  // knocked out of pose after every re-pose
    }
    if (f == 400) {
      EXPECT_GT(std::abs(glm::dot(thigh->local_rotation(), bent)), 0.9999f) << "no re-pose between";
    }
  }
  // 1 s and 3 s after it was switched on, then every 5 s.
  ASSERT_GE(applied.size(), 4u);
  EXPECT_NEAR(applied[0], 1.0f, 0.05f);
  EXPECT_NEAR(applied[1], 3.0f, 0.05f);
  EXPECT_NEAR(applied[2], 8.0f, 0.05f);
  EXPECT_NEAR(applied[3], 13.0f, 0.05f);
  EXPECT_EQ(applied.size(), 4u);
  rc->update();  // a frame without a re-pose due leaves the knocked thigh
  EXPECT_GT(std::abs(glm::dot(thigh->local_rotation(), bent)), 0.9999f);
  step(300, kDt);  // the next re-pose puts it back
  EXPECT_GT(std::abs(glm::dot(thigh->local_rotation(), rest)), 0.9999f);
}

TEST_F(RagdollTest, GoingLimpPushesEveryLimbUpAndForwardBySpeed) {
  struct Case {
    const char* name;
    float rider_speed;   // < 0: not the rider
    glm::vec3 strike;    // the agent's velocity (world) when struck; 0: activated directly
    float forward_push;  // expected per limb, along the person's forward
  };
  const Case cases[] = {
      {"rider at moveSpeed 8", 8, {0, 0, 0}, 400},
      {"agent walking 16 forward", -1, {16, 0, 0}, 400},
      {"agent moving sideways", -1, {0, 0, 16}, 0},
      {"standing person", -1, {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Up in the air, facing +x, so no contact adds to the push.
    ride::RagdollController* rc = person({0, 5, 0}, 90);
    rc->normalRigidbody->use_gravity = false;
    if (c.rider_speed >= 0) {
      GameObject* rider = create_object("Rider");
      auto* pc = rider->add_component<ride::PlayerController>();
      pc->set_enabled(false);
      pc->moveSpeed = c.rider_speed;
      rc->isPlayerController = true;
      rc->playerController = pc;
    }
    if (c.strike != glm::vec3(0)) {
      rc->RagdollStrike(c.strike);
    } else {
      rc->ActivateRagdoll();
    }
    step(1, kDt);
    // Joints only pass momentum between limbs: the total is the pushes and gravity.
    const float n = static_cast<float>(rc->_rigidbodies.size());
    const glm::vec3 want = n * glm::vec3(c.forward_push, 100, 0) * kDt + limb_mass(rc) * glm::vec3(0, -9.81f, 0) * kDt;
    const glm::vec3 got = momentum(rc);
    EXPECT_NEAR(got.x, want.x, 0.5f);
    EXPECT_NEAR(got.y, want.y, 0.5f);
    EXPECT_NEAR(got.z, want.z, 0.5f);
    engine::destroy(&rc->game_object());
    step(1, kDt);
  }
}

TEST_F(RagdollTest, TheReApplicationsAfterSwitchOnLeaveAFallingPersonFalling) {
  // Struck at once, high up: it is still falling free when the state is
  // applied again 1 s and 3 s after the switch-on.
  ride::RagdollController* rc = person({0, 100, 0});
  rc->normalRigidbody->use_gravity = false;
  for (auto& rb : rc->_rigidbodies) rb->drag = 0;  // so the momentum adds up exactly
  rc->RagdollStrike({0, 0, 8});
  const float m = limb_mass(rc);
  const float n = static_cast<float>(rc->_rigidbodies.size());
  const int applied = rc->applyCount;
  for (int f = 1; f <= 160; ++f) {
    step(1, kDt);
    // Gravity and the one push of the strike, nothing taken away or added.
    const float t = static_cast<float>(f) * kDt;
    const glm::vec3 want = n * glm::vec3(0, 100, 200) * kDt + m * glm::vec3(0, -9.81f, 0) * t;
    ASSERT_LT(glm::distance(momentum(rc), want), 0.02f * glm::length(want) + 1.0f) << "at " << t << " s";
  }
  EXPECT_EQ(rc->applyCount, applied + 2) << "applied at 1 s and 3 s";
  EXPECT_TRUE(rc->IsRagdolled());
}

TEST_F(RagdollTest, ASecondStrikeOnALimpPersonChangesNothing) {
  ride::RagdollController* rc = person({0, 5, 0});
  rc->RagdollStrike({0, 0, 10});
  EXPECT_TRUE(rc->IsRagdolled());
  const int applied = rc->applyCount;
  step(1, kDt);
  const glm::vec3 before = momentum(rc);
  rc->RagdollStrike({0, 0, 10});
  EXPECT_EQ(rc->applyCount, applied);
  EXPECT_LT(glm::distance(momentum(rc), before), 1e-3f);
}

TEST_F(RagdollTest, AStruckPersonLiesOnTheGroundWithLimbsThatBendOneWay) {
  struct Hit {
    const char* name;
    float yaw;
    glm::vec3 strike;
    float rider_speed;
  };
  const Hit hits[] = {
      {"walking into the hit", 0, {0, 0, 2}, -1},    {"a fast agent", 0, {0, 0, 14}, -1},
      {"turned, pushed back", 200, {0, 0, -10}, -1}, {"the rider at top speed", 35, {0, 0, 0}, 10},
      {"standing, no push", 0, {0, 0, 0}, -1},
  };
  for (const Hit& h : hits) {
    SCOPED_TRACE(h.name);
    ride::RagdollController* rc = person({0, 0, 0}, h.yaw);
    if (h.rider_speed > 0) {
      auto* pc = create_object("Rider")->add_component<ride::PlayerController>();
      pc->set_enabled(false);
      pc->moveSpeed = h.rider_speed;
      rc->isPlayerController = true;
      rc->playerController = pc;
    }
    if (h.strike != glm::vec3(0) || h.rider_speed > 0) {
      rc->RagdollStrike(h.strike);
    } else {
      rc->ActivateRagdoll();
    }
    auto* body = rc->game_object().get_component_in_children<SkinnedMeshRenderer>();
    ASSERT_NE(body, nullptr);
    // Knee and elbow bends (positive: the lower end swings back), the lowest
    // point of the skin and how far a hinge left its plane, now.
    struct Pose {
      float knee_min = 1e9f, knee_max = -1e9f, elbow_min = 1e9f, elbow_max = -1e9f, lowest = 1e9f, off_plane = 0;
    };
    std::vector<glm::vec3> skin;
    auto pose = [&] {
      Pose p;
      body->skinned_world_positions(skin);
      for (const glm::vec3& v : skin) p.lowest = std::min(p.lowest, v.y);
      for (const std::string s : {".L", ".R"}) {
        const glm::vec2 knee = bend(bone(rc, "Hips/UpperLeg" + s), bone(rc, "Hips/UpperLeg" + s + "/LowerLeg" + s));
        const glm::vec2 elbow =
            bend(bone(rc, "Hips/Spine/UpperArm" + s), bone(rc, "Hips/Spine/UpperArm" + s + "/LowerArm" + s));
        p.knee_min = std::min(p.knee_min, knee.x);
        p.knee_max = std::max(p.knee_max, knee.x);
        p.elbow_min = std::min(p.elbow_min, elbow.x);
        p.elbow_max = std::max(p.elbow_max, elbow.x);
        p.off_plane = std::max({p.off_plane, knee.y, elbow.y});
      }
      return p;
    };
    // While it falls the stops give a little under the blows of the landing,
    // never more: a knee bending the wrong way would show tens of degrees.
    Pose worst;
    for (int f = 0; f < 150; ++f) {
      step(1, kDt);
      const Pose p = pose();
      worst.knee_min = std::min(worst.knee_min, p.knee_min);
      worst.knee_max = std::max(worst.knee_max, p.knee_max);
      worst.elbow_min = std::min(worst.elbow_min, p.elbow_min);
      worst.elbow_max = std::max(worst.elbow_max, p.elbow_max);
      worst.lowest = std::min(worst.lowest, p.lowest);
      worst.off_plane = std::max(worst.off_plane, p.off_plane);
    }
    EXPECT_GT(worst.knee_min, -12.0f) << "a knee bent forwards";
    EXPECT_LT(worst.knee_max, ride::kKneeBendLimit + 10);
    EXPECT_LT(worst.elbow_max, 25.0f) << "an elbow bent backwards";
    EXPECT_GT(worst.elbow_min, -kElbowBendLimit - 15);
    EXPECT_LT(worst.off_plane, 0.15f) << "a hinge twisted sideways";
    EXPECT_GT(worst.lowest, -0.12f) << "a limb sank into the ground on landing";
    // After 3 s it lies within its limits, on the ground and not in it.
    const Pose end = pose();
    EXPECT_GT(end.knee_min, -3.0f);
    EXPECT_LT(end.knee_max, ride::kKneeBendLimit + 1);
    EXPECT_LT(end.elbow_max, 3.0f);
    EXPECT_GT(end.elbow_min, -kElbowBendLimit - 1);
    EXPECT_GT(end.lowest, -0.03f) << "a limb lies in the ground";
    // Lying down, not standing or flying: the hips near the ground and still.
    EXPECT_LT(bone(rc, "Hips")->position().y, 0.45f);
    EXPECT_LT(glm::length(rc->_rigidbodies[0]->velocity()), 0.3f);
    // Lying still, it falls asleep within five seconds more: a fallen
    // person then costs the solver nothing.
    step(250, kDt);
    for (auto& rb : rc->_rigidbodies) EXPECT_TRUE(rb->is_sleeping()) << rb->game_object().name;
    // Every limb still near its neighbour (no joint came apart).
    EXPECT_LT(glm::distance(bone(rc, "Hips")->position(), bone(rc, "Hips/Spine/Neck/Head")->position()), 0.8f);
    engine::destroy(&rc->game_object());
    step(1, kDt);
  }
}

TEST_F(RagdollTest, AStandingPersonFallsWhenHitOnlyIfItMay) {
  for (bool may : {false, true}) {
    SCOPED_TRACE(may ? "may ragdoll" : "may not");
    ride::RagdollController* rc = person({may ? 3.0f : -3.0f, 0, 0});
    auto* npc = rc->game_object().add_component<ride::npcController>();
    npc->_ragdoll = rc;
    npc->canRagDoll = may;
    npc->CrashedInto();
    step(100, kDt);
    EXPECT_EQ(rc->IsRagdolled(), may);
    EXPECT_EQ(bone(rc, "Hips")->position().y < 0.5f, may);
  }
}

TEST_F(RagdollTest, AStandingPersonTurnsToARiderNearByAndLooksWithinTenMetres) {
  ride::RagdollController* rc = person();
  rc->isNPC = true;
  GameObject* rider = create_object("Rider");
  GameObject* looker = create_object("Looker");
  looker->transform().set_parent(&rc->transform(), false);
  GameObject* tilter = create_object("Tilter");
  tilter->transform().set_parent(&rc->transform(), false);
  auto* npc = rc->game_object().add_component<ride::npcController>();
  npc->_ragdoll = rc;
  npc->player = rider;
  npc->looker = looker;
  npc->tilter = tilter;
  auto tilt_yaw = [&] { return tilter->transform().euler_angles().y; };
  // 8 m off to the right: it looks, but it is too far to turn to.
  rider->transform().set_position({8, 0, 0});
  step(30, kDt);
  EXPECT_TRUE(rc->looking);
  EXPECT_NEAR(tilt_yaw(), 0.0f, 1e-3f);
  // Within 5 m it turns round over about a second, not at once.
  rider->transform().set_position({4, 0, 0});
  step(1, kDt);
  EXPECT_GT(tilt_yaw(), 0.5f);
  EXPECT_LT(tilt_yaw(), 10.0f);
  // Each frame closes a frame's share of a second of what is left.
  step(150, kDt);
  const float eased = 90.0f * (1.0f - std::pow(1.0f - kDt, 151.0f));
  EXPECT_NEAR(tilt_yaw(), eased, 0.5f);
  EXPECT_GT(eased, 85.0f);
  // At 12 m it looks away again and stays turned as it was.
  rider->transform().set_position({0, 0, -12});
  step(1, kDt);
  EXPECT_FALSE(rc->looking);
  EXPECT_NEAR(tilt_yaw(), eased, 0.5f);
}

TEST_F(RagdollTest, TheHeadTurnsFullyToARiderAheadAndNotAtAllToOneBehind) {
  GameObject* rider = create_object("Rider");
  rider->tag = "Player";
  rider->transform().set_position({0, 0, 30});
  ride::RagdollController* rc = person();
  EXPECT_FALSE(rc->looking) << "too far";
  struct Where {
    glm::vec3 at;
    float lerp;
  };
  const Where where[] = {{{0, 0, 6}, 1.0f}, {{6, 0, 0}, 0.5f}, {{-6, 0, 0}, 0.5f}, {{0.01f, 0, -6}, 0.0f}};
  for (const Where& w : where) {
    rider->transform().set_position(w.at);
    step(1, kDt);
    EXPECT_TRUE(rc->looking);
    EXPECT_NEAR(rc->lerpVal, w.lerp, 0.02f) << w.at.x << " " << w.at.z;
  }
  // Ahead and to the side: the head faces the rider's head height.
  rider->transform().set_position({2, 0, 6});
  step(1, kDt);
  Transform* head = rc->headPos->transform().parent() ? &rc->headPos->transform() : nullptr;
  ASSERT_NE(head, nullptr);
  const glm::vec3 to = glm::normalize(glm::vec3(2, 1.5f, 6) - head->position());
  EXPECT_GT(glm::dot(head->forward(), to), 0.97f);
  // Out of reach it stops looking.
  rider->transform().set_position({0, 0, 30});
  step(1, kDt);
  EXPECT_FALSE(rc->looking);
}

TEST_F(RagdollTest, FacePlayerTurnsOnlyAboutTheVerticalAndOnlyWhenNear) {
  GameObject* rider = create_object("Rider");
  GameObject* sign = create_object("Sign");
  auto* face = sign->add_component<ride::FacePlayer>();
  face->player = rider;
  face->looker = sign;
  rider->transform().set_position({5, 3, 5});
  step(1, kDt);
  EXPECT_NEAR(sign->transform().local_euler_angles().y, 45.0f, 0.5f);
  EXPECT_NEAR(sign->transform().local_euler_angles().x, 0.0f, 1e-3f);
  EXPECT_NEAR(sign->transform().local_euler_angles().z, 0.0f, 1e-3f);
  rider->transform().set_position({-20, 0, 0});
  step(1, kDt);
  EXPECT_NEAR(sign->transform().local_euler_angles().y, 45.0f, 0.5f) << "too far to care";
}

TEST_F(RagdollTest, PeopleDrawTheirColoursAndShareMaterialsWhenTheyMatch) {
  GameObject* a = instantiate(*model);
  GameObject* b = instantiate(*model);
  GameObject* c = instantiate(*model);
  auto* looks = create_object("Looks")->add_component<ride::PeopleLooks>();
  const ride::PersonLook red{1, 1, 2, 1};
  ASSERT_TRUE(looks->Dress(*a, red));
  ASSERT_TRUE(looks->Dress(*b, {0, 3, 0, 0}));
  ASSERT_TRUE(looks->Dress(*b, red));  // dressed again: the model's colours tinted afresh
  ASSERT_TRUE(looks->Dress(*c, {0, 0, 0, 0}));
  auto mats = [](GameObject* p) { return p->get_component_in_children<SkinnedMeshRenderer>()->materials; };
  EXPECT_EQ(mats(a), mats(b)) << "the same look shares every material";
  // The shirt's colour times the modelled swatch is the palette's shirt.
  const glm::vec4 tint = mats(a)[1]->get_color("_Color");
  const glm::vec3 shirt = tint * glm::vec4(60 / 255.0f, 110 / 255.0f, 190 / 255.0f, 1);
  EXPECT_LT(glm::distance(shirt, glm::vec3(looks->palette.shirtColours[1])), 1e-4f);
  // The first colours are the modelled ones: no tint at all.
  for (const auto& m : mats(c)) EXPECT_LT(glm::distance(m->get_color("_Color"), glm::vec4(1)), 1e-4f);
  // Over many draws every colour of each array shows up.
  std::vector<int> seen(looks->palette.shirtColours.size());
  for (int i = 0; i < 400; ++i) ++seen[static_cast<size_t>(looks->Pick(engine::random()).shirt)];
  for (int s : seen) EXPECT_GT(s, 0);
}

}  // namespace
