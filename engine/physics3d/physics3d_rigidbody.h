// A 3D rigid body: makes the colliders on its object and below it move under
// gravity, forces and contacts, and writes the simulated pose back to its
// object after every step. Main thread only; forces and velocities set
// between steps take effect at the next step.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"

namespace engine {

enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

// Bits of Rigidbody::constraints: positions on world axes, rotations about
// the body's own axes.
enum RigidbodyConstraints : unsigned {
  kFreezeNone = 0,
  kFreezePositionX = 1 << 0,
  kFreezePositionY = 1 << 1,
  kFreezePositionZ = 1 << 2,
  kFreezeRotationX = 1 << 3,
  kFreezeRotationY = 1 << 4,
  kFreezeRotationZ = 1 << 5,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
};

class Rigidbody : public Behaviour<Rigidbody> {
 public:
  Rigidbody() = default;
  // A clone starts with the original's settings and velocities, no pending forces.
  Rigidbody(const Rigidbody& other);

  float mass = 1.0f;
  float drag = 0.0f;           // per second: v *= 1 - drag * dt each step
  float angular_drag = 0.05f;  // the same for the angular velocity
  bool is_kinematic = false;   // moved only by its transform and move_position
  bool use_gravity = true;
  unsigned constraints = kFreezeNone;
  // Below both speeds (m/s, rad/s) for two seconds a body may fall asleep.
  // A ragdoll's light limbs twitch on their stops and need more.
  float sleep_speed = 0.8f;
  float sleep_angular_speed = 1.0f;
  // Centre of mass in the object's local frame; automatic (the colliders'
  // volume-weighted centre) until set.
  void set_center_of_mass(const glm::vec3& local);
  glm::vec3 center_of_mass() const;
  void reset_center_of_mass() { center_of_mass_set_ = false; }
  glm::vec3 world_center_of_mass() const;

  glm::vec3 velocity() const { return velocity_; }
  void set_velocity(const glm::vec3& v);
  glm::vec3 angular_velocity() const { return angular_velocity_; }  // radians per second, world axes
  void set_angular_velocity(const glm::vec3& w);
  // Velocity of a world point moving with the body.
  glm::vec3 point_velocity(const glm::vec3& world_point) const;

  void add_force(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void add_force_at_position(const glm::vec3& force, const glm::vec3& world_point, ForceMode mode = ForceMode::Force);
  void add_torque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void add_relative_force(const glm::vec3& local_force, ForceMode mode = ForceMode::Force) {
    add_force(transform().transform_direction(local_force), mode);
  }

  // Direct moves: the body (and its object) jump there at once; velocities stay.
  void move_position(const glm::vec3& p);
  void move_rotation(const glm::quat& q);
  glm::vec3 position() const { return transform().position(); }
  glm::quat rotation() const { return transform().rotation(); }

  bool is_sleeping() const;
  void sleep();
  void wake_up();

  void on_enable() override;
  void on_disable() override;

 private:
  friend class Physics3D;
  friend struct Physics3DWorld;
  glm::vec3 velocity_{0.0f};
  glm::vec3 angular_velocity_{0.0f};
  bool velocity_dirty_ = false;
  glm::vec3 center_of_mass_{0.0f};
  bool center_of_mass_set_ = false;
};

}  // namespace engine
