// The 3D physics components: what they ask of the world.
#include <glm/gtx/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/internal/physics3d_world.h"

namespace engine {

namespace {
// Null when no engine is current. The callers then skip the world and fall back on the component's
// own fields, so a component can still be disabled or queried without an engine.
Physics3D* physics() {
  Engine* e = Engine::current_or_null();
  return e ? &e->physics3d() : nullptr;
}
}  // namespace

// ---- colliders ----

Rigidbody* Collider3D::attached_rigidbody() const { return game_object().get_component_in_parent<Rigidbody>(); }
void Collider3D::on_enable() { Engine::current().physics3d().attach(*this); }
void Collider3D::on_disable() {
  // With no current engine there is no world to leave, so disabling does nothing; on_enable has no
  // such fallback.
  if (Physics3D* p = physics()) p->detach(*this);
}

// Works in local units with neither scale nor center applied: a size of (2, 1, 4) gives half_size
// (1, 0.5, 2).
Collider3D::ShapeSpec BoxCollider::shape_spec() const {
  ShapeSpec s;
  s.kind = ShapeSpec::Box;
  s.half_size = size * 0.5f;
  return s;
}
Collider3D::ShapeSpec SphereCollider::shape_spec() const {
  ShapeSpec s;
  s.kind = ShapeSpec::Sphere;
  s.radius = radius;
  return s;
}
Collider3D::ShapeSpec CapsuleCollider::shape_spec() const {
  ShapeSpec s;
  s.kind = ShapeSpec::Capsule;
  s.radius = radius;
  s.height = height;
  return s;
}
// The spec shares ownership of the mesh, which may be null if none was assigned; the triangles are
// not copied.
Collider3D::ShapeSpec MeshCollider::shape_spec() const {
  ShapeSpec s;
  s.kind = ShapeSpec::Mesh;
  s.mesh = mesh;
  return s;
}

// ---- rigidbody ----

Rigidbody::Rigidbody(const Rigidbody& other)
    : Behaviour<Rigidbody>(other),
      mass(other.mass),
      drag(other.drag),
      angular_drag(other.angular_drag),
      is_kinematic(other.is_kinematic),
      use_gravity(other.use_gravity),
      constraints(other.constraints),
      sleep_speed(other.sleep_speed),
      sleep_angular_speed(other.sleep_angular_speed),
      velocity_(other.velocity_),
      angular_velocity_(other.angular_velocity_),
      velocity_dirty_(true),
      center_of_mass_(other.center_of_mass_),
      center_of_mass_set_(other.center_of_mass_set_) {}

void Rigidbody::on_enable() { Engine::current().physics3d().attach(*this); }
void Rigidbody::on_disable() {
  if (Physics3D* p = physics()) p->detach(*this);
}

// Marks an existing body record dirty so the new centre gets picked up; without a record only the
// fields change.
void Rigidbody::set_center_of_mass(const glm::vec3& local) {
  center_of_mass_ = local;
  center_of_mass_set_ = true;
  if (Physics3D* p = physics())
    if (auto* b = p->world().body_record(*this)) b->dirty = true;
}
// The record's centre counts only while it is clean. After set_center_of_mass it is dirty, so the
// value just set is returned at once.
glm::vec3 Rigidbody::center_of_mass() const {
  if (Physics3D* p = physics())
    if (auto* b = p->world().body_record(*this); b && !b->dirty) return b->com;
  return center_of_mass_;
}
glm::vec3 Rigidbody::world_center_of_mass() const { return transform().transform_point(center_of_mass()); }

// Only stores the value. The flag makes the next force or torque call write it to the body first.
void Rigidbody::set_velocity(const glm::vec3& v) {
  velocity_ = v;
  velocity_dirty_ = true;
}
void Rigidbody::set_angular_velocity(const glm::vec3& w) {
  angular_velocity_ = w;
  velocity_dirty_ = true;
}
// Linear velocity plus spin cross arm from the centre of mass. A spin of (0, 2, 0) at an arm of
// (3, 0, 0) adds (0, 0, -6).
glm::vec3 Rigidbody::point_velocity(const glm::vec3& world_point) const {
  return velocity_ + glm::cross(angular_velocity_, world_point - world_center_of_mass());
}

namespace {
// The body, up to date with this component's velocities.
btRigidBody* live_body(Rigidbody& rb) {
  Physics3D* p = physics();
  // Forces and torques on a kinematic body are dropped here, since callers return on null.
  if (!p || rb.is_kinematic) return nullptr;
  btRigidBody* b = p->world().ensure_body(rb);
  // A sleeping body is not integrated, so it has to be woken or the force would have no effect.
  if (b) b->activate(true);
  return b;
}
}  // namespace

void Rigidbody::add_force(const glm::vec3& force, ForceMode mode) {
  btRigidBody* b = live_body(*this);
  if (!b) return;
  // Pending velocities must reach the body before the impulse. Otherwise the impulse would add to
  // an old velocity, and the read-back below would overwrite the one just set. One flag covers
  // both velocities, so both are written.
  if (velocity_dirty_) {
    b->setLinearVelocity(bt(velocity_));
    b->setAngularVelocity(bt(angular_velocity_));
    velocity_dirty_ = false;
  }
  // The floor keeps a zero or negative mass from cancelling or reversing the mass-scaled modes.
  const float m = std::max(1e-4f, mass);
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(bt(force)); break;
    // Bullet divides by the body's mass, so multiplying first cancels it: with mass 2, an
    // acceleration of 3 becomes a force of 6, and 6 / 2 is 3 again.
    case ForceMode::Acceleration: b->applyCentralForce(bt(force * m)); break;
    case ForceMode::Impulse: b->applyCentralImpulse(bt(force)); break;
    case ForceMode::VelocityChange: b->applyCentralImpulse(bt(force * m)); break;
  }
  // Impulses change the body's velocity immediately, while forces accumulate until the step, so in
  // those modes this reads back the same value.
  velocity_ = gl(b->getLinearVelocity());
}

void Rigidbody::add_force_at_position(const glm::vec3& force, const glm::vec3& world_point, ForceMode mode) {
  btRigidBody* b = live_body(*this);
  if (!b) return;
  if (velocity_dirty_) {
    b->setLinearVelocity(bt(velocity_));
    b->setAngularVelocity(bt(angular_velocity_));
    velocity_dirty_ = false;
  }
  // Bullet takes the arm relative to the body's origin, which is its centre of mass, not the
  // object's pivot.
  const btVector3 rel = bt(world_point) - b->getWorldTransform().getOrigin();
  const float m = std::max(1e-4f, mass);
  switch (mode) {
    case ForceMode::Force: b->applyForce(bt(force), rel); break;
    case ForceMode::Acceleration: b->applyForce(bt(force * m), rel); break;
    case ForceMode::Impulse: b->applyImpulse(bt(force), rel); break;
    case ForceMode::VelocityChange: b->applyImpulse(bt(force * m), rel); break;
  }
  velocity_ = gl(b->getLinearVelocity());
  // An off-centre impulse also changes the spin, so both velocities are read back here.
  angular_velocity_ = gl(b->getAngularVelocity());
}

void Rigidbody::add_torque(const glm::vec3& torque, ForceMode mode) {
  btRigidBody* b = live_body(*this);
  if (!b) return;
  if (velocity_dirty_) {
    b->setLinearVelocity(bt(velocity_));
    b->setAngularVelocity(bt(angular_velocity_));
    velocity_dirty_ = false;
  }
  switch (mode) {
    case ForceMode::Force: b->applyTorque(bt(torque)); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(bt(torque)); break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Scaled by the inertia, so the angular change ignores the body's mass.
      const btVector3 inertia_local = b->getLocalInertia();
      const btMatrix3x3& basis = b->getWorldTransform().getBasis();
      // Bullet keeps the inertia as a diagonal in the body's own axes, so the torque is turned
      // into them, scaled per axis and turned back. Unrotated, with inertia (2, 4, 8), a request
      // of (0, 3, 0) becomes a torque of (0, 12, 0), and 12 / 4 gives 3.
      const btVector3 local = basis.transpose() * bt(torque);
      const btVector3 scaled = basis * (local * inertia_local);
      if (mode == ForceMode::Acceleration) {
        b->applyTorque(scaled);
      } else {
        b->applyTorqueImpulse(scaled);
      }
      break;
    }
  }
  angular_velocity_ = gl(b->getAngularVelocity());
}

void Rigidbody::move_position(const glm::vec3& p) { transform().set_position(p); }
void Rigidbody::move_rotation(const glm::quat& q) { transform().set_rotation(q); }

bool Rigidbody::is_sleeping() const {
  Physics3D* p = physics();
  if (!p) return false;
  auto* b = p->world().body_record(*this);
  // The order matters: the record and its place in the world are checked before the body is
  // dereferenced.
  return b && b->in_world && b->body->getActivationState() == ISLAND_SLEEPING;
}
void Rigidbody::sleep() {
  if (Physics3D* p = physics())
    if (auto* b = p->world().body_record(*this); b && b->body) {
      b->body->setActivationState(ISLAND_SLEEPING);
      b->body->setLinearVelocity(btVector3(0, 0, 0));
      b->body->setAngularVelocity(btVector3(0, 0, 0));
      // Clears the component's copy too, so a velocity still waiting to be written cannot set the
      // body moving again later.
      velocity_ = angular_velocity_ = glm::vec3(0);
    }
}
void Rigidbody::wake_up() {
  if (Physics3D* p = physics())
    if (auto* b = p->world().body_record(*this); b && b->body) b->body->activate(true);
}

// ---- wheels ----

WheelCollider::WheelCollider(const WheelCollider& other)
    : Behaviour<WheelCollider>(other),
      radius(other.radius),
      suspension_distance(other.suspension_distance),
      suspension_stiffness(other.suspension_stiffness),
      suspension_damping(other.suspension_damping),
      friction_slip(other.friction_slip),
      motor_torque(other.motor_torque),
      brake_torque(other.brake_torque),
      steer_angle(other.steer_angle) {}

Rigidbody* WheelCollider::attached_rigidbody() const { return game_object().get_component_in_parent<Rigidbody>(); }
void WheelCollider::on_enable() { Engine::current().physics3d().attach(*this); }
void WheelCollider::on_disable() {
  if (Physics3D* p = physics()) p->detach(*this);
}
// Returns the stored pose once there is one. Until then, a wheel object at height 1 with an
// upright axis and suspension_distance 0.3 reports height 0.7.
void WheelCollider::get_world_pose(glm::vec3& position, glm::quat& rotation) const {
  if (pose_rotation_ == glm::quat(1, 0, 0, 0) && pose_position_ == glm::vec3(0)) {
    // Not simulated yet: where the wheel hangs at rest.
    position = transform().position() - transform().up() * suspension_distance;
    rotation = transform().rotation();
    return;
  }
  position = pose_position_;
  rotation = pose_rotation_;
}

// ---- joints ----

void Joint3D::on_enable() { Engine::current().physics3d().attach(*this); }
void Joint3D::on_disable() {
  if (Physics3D* p = physics()) p->detach(*this);
}

// The angles are copied even when use_limits is false, so the flag, not the values, tells whether
// they apply.
Joint3D::JointSpec HingeJoint::joint_spec() const {
  JointSpec s;
  s.kind = JointSpec::Hinge;
  s.axis = axis;
  s.use_limits = use_limits;
  s.min_angle = min_angle;
  s.max_angle = max_angle;
  return s;
}
// use_limits stays false here; the three spans carry the limits, in degrees.
Joint3D::JointSpec ConeTwistJoint::joint_spec() const {
  JointSpec s;
  s.kind = JointSpec::ConeTwist;
  s.axis = axis;
  s.swing1 = swing1;
  s.swing2 = swing2;
  s.twist = twist;
  return s;
}
Joint3D::JointSpec FixedJoint::joint_spec() const {
  JointSpec s;
  s.kind = JointSpec::Fixed;
  return s;
}

}  // namespace engine
