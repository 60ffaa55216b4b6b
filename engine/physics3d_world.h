// Inside of the 3D physics world: the Bullet objects kept under component
// handles. Only engine/physics3d*.cpp include this. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "engine/handle.h"
#include "engine/physics3d.h"

namespace engine {

// What a Bullet collision object stands for (its user index).
enum ObjectKind : int { kKindBody = 1, kKindChunk = 2, kKindTrigger = 3, kKindQuery = 4 };

// A dynamics world that keeps static colliders in the broadphase only: the
// per-step passes over the world's object list (boxes, islands, kinematic
// state) then visit the moving bodies, not every tile of a city.
struct StaticAwareWorld : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void addStatic(btCollisionObject* o, int group, int mask) {
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    const btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    o->setBroadphaseHandle(getBroadphase()->createProxy(lo - pad, hi + pad, o->getCollisionShape()->getShapeType(), o,
                                                        group, mask, m_dispatcher1));
  }
  void removeStatic(btCollisionObject* o) {
    if (btBroadphaseProxy* bp = o->getBroadphaseHandle()) {
      getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(bp, m_dispatcher1);
      getBroadphase()->destroyProxy(bp, m_dispatcher1);
      o->setBroadphaseHandle(nullptr);
    }
  }
};

struct Physics3DWorld {
  // Shapes shared by value (boxes, spheres, capsules of one size) and by
  // mesh asset.
  struct ShapeCache {
    std::map<std::tuple<float, float, float>, std::shared_ptr<btCollisionShape>> boxes;
    std::map<float, std::shared_ptr<btCollisionShape>> spheres;
    std::map<std::pair<float, float>, std::shared_ptr<btCollisionShape>> capsules;
    struct MeshEntry {
      std::weak_ptr<const CollisionMesh> asset;
      std::unique_ptr<btTriangleIndexVertexArray> arrays;
      std::shared_ptr<btBvhTriangleMeshShape> shape;
    };
    std::map<const CollisionMesh*, MeshEntry> meshes;
  };

  struct Body {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<Handle> children;  // collider handles, in compound child order
    std::vector<std::shared_ptr<btCollisionShape>> child_shapes;
    std::set<Handle> members;      // colliders that belong to this body
    bool dirty = true;
    bool in_world = false;
    glm::vec3 com{0};              // centre of mass in the object's frame
    glm::vec3 pos{0};
    glm::quat rot{1, 0, 0, 0};     // object pose last written or read
    glm::vec3 pre_velocity{0};     // before the step, for impact speeds
    float mass = -1;
    bool kinematic = false;
    // Wheels
    std::set<Handle> wheels;
    std::vector<Handle> wheel_order;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    bool wheels_dirty = false;
  };

  struct Single {  // a static solid or a trigger: one collider, one object
    std::unique_ptr<btCollisionObject> object;
    std::shared_ptr<btCollisionShape> shape;
    bool in_world = false;
  };

  // Static solids are grouped by ground cell (and surface) into one compound
  // object each: the broadphase holds a few hundred chunks, not every tile.
  struct Chunk {
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<Handle> children;  // in compound child order
    std::vector<std::shared_ptr<btCollisionShape>> shapes;
    bool in_world = false;
    bool dirty = false;
    bool shrunk = false;  // a child left since the last refresh
  };
  using ChunkKey = std::tuple<int, int, float, float>;  // cell x, cell z, friction, bounciness
  struct StaticRef {
    Chunk* chunk = nullptr;
    int index = 0;
  };
  static constexpr float kChunkSize = 32;

  struct JointRec {
    std::unique_ptr<btTypedConstraint> constraint;
    Handle body_a, body_b;  // Rigidbody handles it was built between (b may be empty)
  };

  struct PairInfo {
    glm::vec3 point{0}, normal{0};  // normal from the second towards the first
  };

  Physics3DWorld();
  ~Physics3DWorld();

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  StaticAwareWorld world{&dispatcher, &broadphase, &solver, &config};
  ShapeCache shapes;
  std::map<Handle, Body> bodies;           // by Rigidbody
  std::map<ChunkKey, Chunk> chunks;
  std::unordered_map<Handle, StaticRef, HandleHash> statics;  // by collider (solid, no body)
  bool chunks_dirty = false;
  void refresh_chunks();
  std::map<Handle, Single> triggers;       // by collider
  std::map<Handle, Handle> owner;          // collider → Rigidbody it belongs to
  std::map<Handle, JointRec> joints;       // by joint
  std::map<Handle, Handle> wheel_owner;    // wheel → Rigidbody
  bool locked = false;
  float last_dt = 0.02f;

  // Contact state between steps.
  using Pair = std::pair<Handle, Handle>;
  std::map<Pair, PairInfo> solid_now, solid_before;
  std::set<Pair> trigger_now, trigger_before;
  struct Event {
    enum Kind { CollisionEnter, TriggerEnter, TriggerStay, TriggerExit } kind;
    Pair pair;
    PairInfo info;
    glm::vec3 relative_velocity{0};
  };
  std::vector<Event> events;

  // Deferred while locked.
  std::vector<std::pair<bool, Handle>> pending_colliders;  // (attach?, collider)
  // Colliders without a body wait for the next sync, so the fields set right
  // after adding the component shape them.
  std::vector<Handle> pending_singles;
  void flush_singles();

  // ---- shapes ----
  std::shared_ptr<btCollisionShape> shape_for(const Collider3D& c, glm::vec3 scale);

  // ---- membership ----
  void add_collider(Collider3D& c);
  void remove_collider(Handle h);
  void make_single(Collider3D& c);
  void drop_single(Handle h);
  void add_body(Rigidbody& rb);
  void remove_body(Handle h);
  void remove_joints_of(const btRigidBody* body);
  void drop_vehicle(Body& b);

  // ---- per step ----
  void sync_all(float dt, bool stepping);
  void rebuild_body(Handle h, Body& b, Rigidbody& rb);
  void sync_body(Handle h, Body& b, Rigidbody& rb, float dt, bool stepping);
  void sync_vehicle(Body& b, Rigidbody& rb);
  void sync_joints();
  void place_single(Single& s, const Collider3D& c);
  void write_back();
  void gather_contacts();

  // ---- lookups ----
  // The collider behind a contact or hit: `part` -1 means `index` is a
  // compound child; otherwise (a mesh triangle) the child is found by `point`.
  Collider3D* collider_of(const btCollisionObject* o, int part, int index, const glm::vec3& point) const;
  Body* body_record(const Rigidbody& rb);
  btRigidBody* ensure_body(Rigidbody& rb);
};

// Conversions.
inline btVector3 bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion bt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::vec3 gl(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline glm::quat gl(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace engine
