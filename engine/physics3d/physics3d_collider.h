// 3D colliders: box, sphere, capsule and static triangle mesh. A collider
// belongs to the Rigidbody on its object or its nearest ancestor (all the
// colliders of one Rigidbody form one compound body); without one it is
// static. Main thread only; they register with the world when enabled.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"

namespace engine {

class Rigidbody;

// A triangle mesh as an asset: every MeshCollider that points at the same
// CollisionMesh shares one physics shape.
struct CollisionMesh {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
};

// Surface response of a collider. friction_scale scales friction along the
// collider's own x, y, z axes (a wheel that grips sideways and rolls freely
// forward is (1, 1, 0)).
struct PhysicsMaterial3D {
  float friction = 0.6f;
  float bounciness = 0.0f;
  glm::vec3 friction_scale{1.0f};
};

class Collider3D : public Component {
 public:
  bool is_trigger = false;
  glm::vec3 center{0.0f};  // local units, before the object's scale
  PhysicsMaterial3D material;

  // The Rigidbody this collider moves with, if any.
  Rigidbody* attached_rigidbody() const;

  void on_enable() override;
  void on_disable() override;

  struct ShapeSpec {
    enum Kind { Box, Sphere, Capsule, Mesh } kind = Box;
    glm::vec3 half_size{0.5f};  // Box
    float radius = 0.5f;        // Sphere, Capsule
    float height = 2.0f;        // Capsule: end to end, along y
    std::shared_ptr<const CollisionMesh> mesh;
  };
  virtual ShapeSpec shape_spec() const = 0;

 protected:
  Collider3D() = default;
  // The copy gets its own body when it is enabled.
  Collider3D(const Collider3D& other)
      : Component(other), is_trigger(other.is_trigger), center(other.center), material(other.material) {}
};

class BoxCollider : public Behaviour<BoxCollider, Collider3D> {
 public:
  glm::vec3 size{1.0f};
  ShapeSpec shape_spec() const override;
};

class SphereCollider : public Behaviour<SphereCollider, Collider3D> {
 public:
  float radius = 0.5f;  // scaled by the largest |scale| component
  ShapeSpec shape_spec() const override;
};

// Upright capsule (along the object's y axis).
class CapsuleCollider : public Behaviour<CapsuleCollider, Collider3D> {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  ShapeSpec shape_spec() const override;
};

// Static geometry only: a MeshCollider under a non-kinematic Rigidbody is
// left out of the body (Bullet cannot simulate a moving concave mesh).
class MeshCollider : public Behaviour<MeshCollider, Collider3D> {
 public:
  std::shared_ptr<const CollisionMesh> mesh;
  ShapeSpec shape_spec() const override;
};

}  // namespace engine
