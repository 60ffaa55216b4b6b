// 3D physics on Bullet: the world, its fixed step, contact events and
// queries. Game code only sees engine types; Bullet stays inside the engine.
// Main thread only; the world is locked while it steps (attach and detach
// then wait for the step's end, queries are refused).
//
// Bodies live in the world's tables under the handle of the component that
// owns them (a Rigidbody, or a collider without one), so a cloned object gets
// bodies of its own. A Rigidbody's pose goes back to its object after every
// step, a body under another body after it (a ragdoll's limbs keep their own
// poses); a static collider takes its object's pose when it is enabled (and
// again when moved through sync_static). Contact events gathered in a step
// become component callbacks after it: on_collision_enter (solid pairs, with
// the relative speed of the impact), on_trigger_enter / stay / exit.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/physics3d/physics3d_collider.h"
#include "engine/physics3d/physics3d_joint.h"
#include "engine/physics3d/physics3d_rigidbody.h"
#include "engine/physics3d/physics3d_wheel.h"

namespace engine {

struct Physics3DWorld;

// One solid contact that began in the last step, as seen by one side.
struct Collision3D {
  Collider3D* collider = nullptr;  // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body, if any
  glm::vec3 point{0};
  glm::vec3 normal{0};             // pointing towards the receiver
  float relative_speed = 0;        // of the two bodies just before the impact
  glm::vec3 relative_velocity{0};
  GameObject& game_object() const { return collider->game_object(); }
};

struct RaycastHit {
  Collider3D* collider = nullptr;  // nullptr: nothing was hit
  glm::vec3 point{0};
  glm::vec3 normal{0};
  float distance = 0;
  explicit operator bool() const { return collider != nullptr; }
  GameObject* game_object() const { return collider ? &collider->game_object() : nullptr; }
  Rigidbody* rigidbody() const { return collider ? collider->attached_rigidbody() : nullptr; }
};

constexpr unsigned kAllLayers3D = ~0u;

class Physics3D {
 public:
  Physics3D();
  ~Physics3D();
  Physics3D(const Physics3D&) = delete;
  Physics3D& operator=(const Physics3D&) = delete;

  void step(float dt);
  void dispatch_callbacks();
  bool locked() const;

  glm::vec3 gravity() const;
  void set_gravity(const glm::vec3& g);

  // Queries. Triggers are found unless hit_triggers is false.
  RaycastHit raycast(const glm::vec3& origin, const glm::vec3& direction,
                     float max_distance = std::numeric_limits<float>::infinity(), unsigned layer_mask = kAllLayers3D,
                     bool hit_triggers = true);
  std::vector<RaycastHit> raycast_all(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                      unsigned layer_mask = kAllLayers3D, bool hit_triggers = true);
  // The same into the caller's list (cleared first), which keeps its capacity
  // from call to call: a query each step allocates nothing.
  void raycast_all(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                   std::vector<RaycastHit>& hits, unsigned layer_mask = kAllLayers3D, bool hit_triggers = true);
  // A sphere swept from origin; distance is how far the centre travelled.
  RaycastHit sphere_cast(const glm::vec3& origin, float radius, const glm::vec3& direction, float max_distance,
                         unsigned layer_mask = kAllLayers3D, bool hit_triggers = true);
  // The first solid that the colliders of `body` meet when the body moves by
  // `motion` (its own colliders and triggers aside): the hit's distance is
  // how far the body gets. Surfaces the motion leaves or runs along are not
  // counted, nor ground the body rides up: a hit whose normal has a y of at
  // least `walkable_y` (2: none is ground).
  RaycastHit sweep(const Rigidbody& body, const glm::vec3& motion, float walkable_y = 2.0f,
                   unsigned layer_mask = kAllLayers3D);
  // Moves `body` by `motion` (a direct move, as Rigidbody::move_position) as
  // far as the first solid in its way (as sweep finds it), a hair into it so
  // their contact is there at the next step; that step reports the impact at
  // the speed of the move over one fixed step. The hit, or none: the whole way.
  RaycastHit move_swept(Rigidbody& body, const glm::vec3& motion, float walkable_y = 2.0f,
                        unsigned layer_mask = kAllLayers3D);
  std::vector<Collider3D*> overlap_sphere(const glm::vec3& center, float radius, unsigned layer_mask = kAllLayers3D,
                                          bool hit_triggers = true);
  std::vector<Collider3D*> overlap_box(const glm::vec3& center, const glm::vec3& half_extents,
                                       const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                                       unsigned layer_mask = kAllLayers3D, bool hit_triggers = true);
  // The overlaps into the caller's list (cleared first), as raycast_all's.
  void overlap_sphere(const glm::vec3& center, float radius, std::vector<Collider3D*>& found,
                      unsigned layer_mask = kAllLayers3D, bool hit_triggers = true);
  void overlap_box(const glm::vec3& center, const glm::vec3& half_extents, std::vector<Collider3D*>& found,
                   const glm::quat& rotation = glm::quat(1, 0, 0, 0), unsigned layer_mask = kAllLayers3D,
                   bool hit_triggers = true);

  // Called by the components.
  void attach(Collider3D& c);
  void detach(Collider3D& c);
  void attach(Rigidbody& rb);
  void detach(Rigidbody& rb);
  void attach(WheelCollider& w);
  void detach(WheelCollider& w);
  void attach(Joint3D& j);
  void detach(Joint3D& j);
  // A static collider's object moved: take its pose again.
  void sync_static(Collider3D& c);
  // Brings bodies, wheels and joints up to date with their components (done
  // before every step and query).
  void sync();

  // Counts for tests and tools.
  int body_count() const;    // Rigidbodies with a body
  int static_count() const;  // static collision objects (solid and trigger)
  int shared_shape_count() const;  // distinct shapes held by the shape cache
  // Hash of every body's pose and velocity (determinism checks).
  uint64_t state_hash() const;

  Physics3DWorld& world() { return *world_; }

 private:
  // Both ray queries: every hit along the ray into `all`, or (all null) only
  // the closest, returned.
  RaycastHit cast_ray(const glm::vec3& origin, const glm::vec3& direction, float max_distance, unsigned layer_mask,
                      bool hit_triggers, std::vector<RaycastHit>* all);

  std::unique_ptr<Physics3DWorld> world_;
};

}  // namespace engine
