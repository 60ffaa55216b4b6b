// A physics wheel: a suspended ray contact under the Rigidbody of an
// ancestor, driven by motor torque, slowed by brake torque and turned by a
// steer angle (Bullet's raycast vehicle underneath). Main thread only;
// torques and angles set between steps act at the next step.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"

namespace engine {

class Rigidbody;

class WheelCollider : public Behaviour<WheelCollider> {
 public:
  WheelCollider() = default;
  WheelCollider(const WheelCollider& other);

  float radius = 0.35f;
  float suspension_distance = 0.2f;  // travel below the wheel's object, world units
  float suspension_stiffness = 40.0f;  // per unit of mass the wheel carries
  float suspension_damping = 4.0f;
  float friction_slip = 2.5f;  // tyre grip
  float motor_torque = 0;      // newton metres, positive drives forward
  float brake_torque = 0;
  float steer_angle = 0;       // degrees about the object's up axis, positive turns right

  bool is_grounded() const { return grounded_; }
  // Where the wheel's centre is and how it is turned (steer and spin).
  void get_world_pose(glm::vec3& position, glm::quat& rotation) const;
  // Forward speed of the wheel's contact, world units per second.
  float rpm() const { return rpm_; }

  Rigidbody* attached_rigidbody() const;
  void on_enable() override;
  void on_disable() override;

 private:
  friend struct Physics3DWorld;
  bool grounded_ = false;
  glm::vec3 pose_position_{0.0f};
  glm::quat pose_rotation_{1, 0, 0, 0};
  float rpm_ = 0;
};

}  // namespace engine
