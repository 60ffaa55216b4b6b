#include "ride/ragdoll/ragdoll_rig.h"

#include <string>

#include "engine/render3d/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics3d/physics3d.h"
#include "ride/ragdoll/ragdoll_controller.h"

namespace ride {

namespace {

enum class Link { None, Cone, Hinge };

struct Limb {
  int parent;  // index into kRagdollLimbs, -1 for the hips
  float mass;
  glm::vec3 size, center;  // the box, in the bone's frame
  Link link;
  glm::vec3 axis;      // twist axis (cone) or hinge axis, bone frame
  float swing, twist;  // cone spans, degrees
  float bend;          // hinge: how far it bends from straight
  float bend_side;     // hinge: +1 bends about +axis, -1 about -axis
};

// Measured on the person's blocks (bone origins: hips 0.98 m up, the spine
// 0.12 above, the shoulders 0.32 above the spine, the hips' legs 0.04 below,
// thigh 0.44, shin 0.42, upper arm 0.28). Neighbouring boxes never overlap
// at rest, so a fresh ragdoll does not push itself apart. A positive turn
// about a bone's +x swings its lower end backwards (-z), so the knee bends
// about +x and the elbow about -x.
const Limb kLimbs[kRagdollLimbCount] = {
    {-1, 11, {0.34f, 0.24f, 0.22f}, {0, 0, 0}, Link::None, {0, 1, 0}, 0, 0, 0, 0},
    {0, 18, {0.38f, 0.35f, 0.24f}, {0, 0.175f, 0}, Link::Cone, {0, 1, 0}, 25, 20, 0, 0},
    {1, 5, {0.23f, 0.28f, 0.25f}, {0, 0.12f, 0.01f}, Link::Cone, {0, 1, 0}, 35, 40, 0, 0},
    {1, 2.5f, {0.09f, 0.32f, 0.11f}, {0, -0.13f, 0}, Link::Cone, {0, -1, 0}, 70, 40, 0, 0},
    {3, 2, {0.05f, 0.37f, 0.085f}, {0, -0.185f, 0.005f}, Link::Hinge, {1, 0, 0}, 0, 0, kElbowBendLimit, -1},
    {1, 2.5f, {0.09f, 0.32f, 0.11f}, {0, -0.13f, 0}, Link::Cone, {0, -1, 0}, 70, 40, 0, 0},
    {5, 2, {0.05f, 0.37f, 0.085f}, {0, -0.185f, 0.005f}, Link::Hinge, {1, 0, 0}, 0, 0, kElbowBendLimit, -1},
    {0, 8, {0.14f, 0.44f, 0.16f}, {0, -0.22f, 0}, Link::Cone, {0, -1, 0}, 50, 15, 0, 0},
    {7, 5, {0.14f, 0.52f, 0.28f}, {0, -0.24f, 0.06f}, Link::Hinge, {1, 0, 0}, 0, 0, kKneeBendLimit, 1},
    {0, 8, {0.14f, 0.44f, 0.16f}, {0, -0.22f, 0}, Link::Cone, {0, -1, 0}, 50, 15, 0, 0},
    {9, 5, {0.14f, 0.52f, 0.28f}, {0, -0.24f, 0.06f}, Link::Hinge, {1, 0, 0}, 0, 0, kKneeBendLimit, 1},
};

// Enough passes that a limb's stop holds under the weight of the body.
constexpr int kJointIterations = 20;

}  // namespace

RagdollController* RigRagdoll(engine::GameObject& person, engine::Rigidbody* carrier) {
  engine::GameObject* bones[kRagdollLimbCount] = {};
  for (int i = 0; i < kRagdollLimbCount; ++i) {
    engine::Transform* t = person.transform().find(kRagdollLimbs[i]);
    if (!t) {
      engine::log_error("RigRagdoll: " + person.name + " has no " + std::string(kRagdollLimbs[i]) +
                        "; the person stays without a ragdoll");
      return nullptr;
    }
    bones[i] = &t->game_object();
  }
  auto* rc = person.add_component<RagdollController>();
  engine::Rigidbody* limbs[kRagdollLimbCount] = {};
  for (int i = 0; i < kRagdollLimbCount; ++i) {
    const Limb& l = kLimbs[i];
    engine::Rigidbody* rb = bones[i]->add_component<engine::Rigidbody>();
    rb->mass = l.mass;
    rb->drag = 0.1f;
    rb->angular_drag = 0.8f;
    // A fallen person's limbs twitch a little on their stops; still, it sleeps.
    rb->sleep_speed = 1.6f;
    rb->sleep_angular_speed = 2.5f;
    rb->is_kinematic = true;
    rb->use_gravity = false;
    // Fixed, so the joints' frames stay put when the box comes and goes.
    rb->set_center_of_mass(l.center);
    auto* box = bones[i]->add_component<engine::BoxCollider>();
    box->size = l.size;
    box->center = l.center;
    box->material.friction = 0.8f;
    box->set_enabled(false);
    limbs[i] = rb;
    rc->_rigidbodies.push_back(rb);
    rc->_colliders.push_back(box);
    if (l.link == Link::Cone) {
      auto* j = bones[i]->add_component<engine::ConeTwistJoint>();
      j->connected_body = limbs[l.parent];
      j->axis = l.axis;
      j->swing1 = l.swing;
      j->swing2 = l.swing;
      j->twist = l.twist;
      j->solver_iterations = kJointIterations;
    } else if (l.link == Link::Hinge) {
      auto* j = bones[i]->add_component<engine::HingeJoint>();
      j->connected_body = limbs[l.parent];
      j->axis = l.axis * l.bend_side;
      j->use_limits = true;
      // A touch past straight, so a straight limb does not sit hard on its stop.
      j->min_angle = -2;
      j->max_angle = l.bend;
      j->solver_iterations = kJointIterations;
    }
  }
  if (!carrier) carrier = person.get_component<engine::Rigidbody>();
  if (!carrier) {
    carrier = person.add_component<engine::Rigidbody>();
    carrier->mass = 70;
    carrier->constraints = engine::kFreezeRotation;
    carrier->angular_drag = 0.5f;
    // An agent brings its own body and colliders; a person of its own stands
    // on an upright capsule.
    engine::GameObject* upright = engine::create_object("NormalCollider");
    upright->transform().set_parent(&person.transform(), false);
    auto* capsule = upright->add_component<engine::CapsuleCollider>();
    capsule->radius = 0.25f;
    capsule->height = 1.8f;
    capsule->center = {0, 0.9f, 0};
    rc->normalCollider = upright;
  }
  rc->normalRigidbody = carrier;
  // The pose it is rigged in is its rest pose (a clip may pose a template
  // before its copies start): what the limbs go back to and the joints count from.
  for (const engine::Ref<engine::Collider3D>& c : rc->_colliders) {
    rc->bodyPartStartingPos.push_back(c->transform().local_position());
    rc->bodyStartingRot.push_back(c->transform().local_euler_angles());
  }
  rc->_anim = person.get_component<engine::Animator>();
  rc->headPos = bones[2];
  return rc;
}

}  // namespace ride
