// 2D physics on Box2D: bodies, colliders, triggers and queries. Game code
// only sees these types; Box2D stays inside the engine. Main thread only.
//
// Every enabled collider of an active object owns one Box2D body, kept in the
// world's table under the collider's handle (so a cloned collider never shares
// its original's body). The body takes its type from the Rigidbody2D on the
// collider's object or its nearest ancestor; without one it is static.
// Positions are world units; a collider's shape follows its object's world
// position, rotation about z and lossy scale, read before every step and
// every query. Box2D reports contacts only when one of the two bodies is
// dynamic: a moving trigger (a drawn line, an eraser) wants a Rigidbody2D of
// type Dynamic with gravity_scale 0.
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"

namespace engine {

class Rigidbody2D;

// World-space axis-aligned box.
struct Bounds2D {
  glm::vec2 min{0}, max{0};
  glm::vec2 center() const { return (min + max) * 0.5f; }
  glm::vec2 size() const { return max - min; }
  bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Base of the 2D colliders. A trigger reports overlaps (on_trigger_enter_2d
// and on_trigger_exit_2d on the components of both objects) and is not pushed
// around; a solid collider takes part in the simulation.
class Collider2D : public Component {
 public:
  bool is_trigger = false;
  glm::vec2 offset{0.0f};  // local units, before the object's scale

  // The Rigidbody2D whose type this collider's body takes, if any.
  Rigidbody2D* attached_rigidbody() const;
  // Whether a world point lies inside the collider (edges contain no point).
  bool overlap_point(glm::vec2 world_point) const;
  // The world box around the collider's shape (an empty box at the object's
  // position while the collider has no shape).
  Bounds2D bounds() const;

  void on_enable() override;
  void on_disable() override;

  // The shape in the collider's own frame (offset applied, scale not yet).
  struct ShapeSpec {
    enum Kind { Box, Circle, Segments } kind = Box;
    glm::vec2 center{0};              // Box, Circle
    glm::vec2 half_size{0.5f};        // Box
    float radius = 0.5f;              // Circle; Segments: skin radius
    std::vector<glm::vec2> points;    // Segments: polyline vertices
  };
  virtual ShapeSpec shape_spec() const = 0;

 protected:
  Collider2D() = default;
  // The copy registers its own body when it is enabled; nothing is shared.
  Collider2D(const Collider2D& other) : Component(other), is_trigger(other.is_trigger), offset(other.offset) {}
};

// A rectangle centred on offset.
class BoxCollider2D : public Behaviour<BoxCollider2D, Collider2D> {
 public:
  glm::vec2 size{1.0f};  // local units
  ShapeSpec shape_spec() const override;
};

class CircleCollider2D : public Behaviour<CircleCollider2D, Collider2D> {
 public:
  float radius = 0.5f;  // local units; scaled by the larger of |scale.x|, |scale.y|
  ShapeSpec shape_spec() const override;
};

// An open polyline. Points are local to the object. Consecutive points closer
// than Box2D's linear slop (0.005) are merged, so a polyline that starts with
// two equal points (a stroke just begun) is accepted and has no shape until a
// second distinct point arrives. Appending points only adds the new segments.
class EdgeCollider2D : public Behaviour<EdgeCollider2D, Collider2D> {
 public:
  float edge_radius = 0.0f;  // thickness around the segments, local units

  const std::vector<glm::vec2>& points() const { return points_; }
  void set_points(std::vector<glm::vec2> points) { points_ = std::move(points); }
  int point_count() const { return static_cast<int>(points_.size()); }
  ShapeSpec shape_spec() const override;

 private:
  std::vector<glm::vec2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// Makes the colliders on its object (and below it) move: a dynamic body falls
// under gravity × gravity_scale and is pushed by solid colliders; a kinematic
// one moves only by its velocity or its transform. Only a collider on the
// Rigidbody2D's own object writes the simulated pose back to the transform.
class Rigidbody2D : public Behaviour<Rigidbody2D> {
 public:
  RigidbodyType2D body_type = RigidbodyType2D::Dynamic;
  float gravity_scale = 1.0f;
  bool freeze_rotation = false;
  // World units per second; read back from the simulation after each step.
  glm::vec2 velocity{0.0f};
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;  // nullptr: nothing was hit
  glm::vec2 point{0};
  glm::vec2 normal{0};
  float distance = 0;  // world units from the origin
  float fraction = 0;  // of the cast length
  explicit operator bool() const { return collider != nullptr; }
};

// Layer masks: bit n set lets a collider on GameObject::layer n be found.
constexpr unsigned kAllLayers = ~0u;

class Physics2D {
 public:
  Physics2D();
  ~Physics2D();
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  // One fixed step of the world.
  void step(float dt);
  // Contact events gathered during the step become component callbacks.
  void dispatch_callbacks();

  glm::vec2 gravity() const;
  void set_gravity(glm::vec2 g);

  // The first collider (trigger or solid) under a world point, or nullptr.
  Collider2D* overlap_point(glm::vec2 point, unsigned layer_mask = kAllLayers);
  std::vector<Collider2D*> overlap_point_all(glm::vec2 point, unsigned layer_mask = kAllLayers);
  // The nearest collider along a ray of `distance` world units. A ray that
  // starts inside a collider hits it at the origin (distance 0); a zero
  // direction only asks what lies under the origin.
  RaycastHit2D raycast(glm::vec2 origin, glm::vec2 direction,
                       float distance = std::numeric_limits<float>::infinity(), unsigned layer_mask = kAllLayers);

  // Called by Collider2D.
  void attach(Collider2D& collider);
  void detach(Collider2D& collider);
  // Brings bodies and shapes up to date with their objects (done before every
  // step and query; exposed for tools that inspect the world).
  void sync();
  // Number of colliders that currently own a body.
  int body_count() const;
  // World box and point test of one collider (after a sync).
  bool collider_bounds(const Collider2D& collider, Bounds2D& out) const;
  bool collider_contains(const Collider2D& collider, glm::vec2 point) const;

 private:
  struct World;
  std::unique_ptr<World> world_;
};

}  // namespace engine
