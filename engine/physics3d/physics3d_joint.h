// Joints between two Rigidbodies (or a body and the world): hinge with
// limits, cone-twist with swing and twist limits, fixed. A joint sits on the
// object of its first body. Main thread only; built at the next step.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace engine {

class Rigidbody;

class Joint3D : public Component {
 public:
  // The other body; empty: the joint holds its body to the world.
  Ref<Rigidbody> connected_body;
  // Pivot in the joint object's local frame.
  glm::vec3 anchor{0.0f};
  // Force above which the joint breaks; infinite by default.
  float break_force = 1e30f;
  // Solver passes for this joint each step; 0: the world's. A long chain of
  // light and heavy bodies (a ragdoll) holds its limits only with more.
  int solver_iterations = 0;
  bool broken() const { return broken_; }

  void on_enable() override;
  void on_disable() override;

  struct JointSpec {
    enum Kind { Hinge, ConeTwist, Fixed } kind = Fixed;
    glm::vec3 axis{1, 0, 0};  // local hinge axis / twist axis
    bool use_limits = false;
    float min_angle = 0, max_angle = 0;         // hinge, degrees
    float swing1 = 0, swing2 = 0, twist = 0;    // cone-twist spans, degrees
  };
  virtual JointSpec joint_spec() const = 0;

 protected:
  Joint3D() = default;
  Joint3D(const Joint3D& other)
      : Component(other),
        connected_body(other.connected_body),
        anchor(other.anchor),
        break_force(other.break_force),
        solver_iterations(other.solver_iterations) {}

 private:
  friend struct Physics3DWorld;
  bool broken_ = false;
};

class HingeJoint : public Behaviour<HingeJoint, Joint3D> {
 public:
  glm::vec3 axis{1, 0, 0};
  bool use_limits = false;
  float min_angle = -45, max_angle = 45;
  JointSpec joint_spec() const override;
};

// Swing about the two axes across `axis` up to swing1 / swing2 degrees,
// twist about `axis` up to ±twist degrees.
class ConeTwistJoint : public Behaviour<ConeTwistJoint, Joint3D> {
 public:
  glm::vec3 axis{1, 0, 0};
  float swing1 = 30, swing2 = 30, twist = 20;
  JointSpec joint_spec() const override;
};

class FixedJoint : public Behaviour<FixedJoint, Joint3D> {
 public:
  JointSpec joint_spec() const override;
};

}  // namespace engine
