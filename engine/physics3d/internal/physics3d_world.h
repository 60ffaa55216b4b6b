// Inside of the 3D physics world: the Bullet objects kept under component
// handles. Only engine/physics3d*.cpp include this. Main thread only.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "engine/core/handle.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/internal/physics3d_chunk.h"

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

// World poses of many colliders in a row (the statics one sync adds):
// siblings, as a city's tiles are, share their parent's world transform,
// walked up to once. Valid while no transform changes.
struct WorldPoses {
  const Transform* parent = nullptr;
  glm::mat4 to_world{1};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1};
  // The values of t.transform_point(local), t.rotation(), t.lossy_scale().
  void of(const Transform& t, const glm::vec3& local, glm::vec3& point, glm::quat& rot, glm::vec3& lossy);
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
    std::vector<std::shared_ptr<btCollisionShape>> child_shapes;  // as Chunk::Member::own
    std::set<Handle> members;      // colliders that belong to this body
    bool dirty = true;
    bool in_world = false;
    glm::vec3 com{0};              // centre of mass in the object's frame
    glm::vec3 pos{0};
    glm::quat rot{1, 0, 0, 0};     // object pose last written or read
    glm::vec3 pre_velocity{0};     // before the step, for impact speeds
    glm::vec3 move_velocity{0};    // of a direct move stopped at a contact, until the next step
    float mass = -1;
    bool kinematic = false;
    bool holds_moving = false;     // a joint ties it to a moving body
    // Wheels
    std::set<Handle> wheels;
    std::vector<Handle> wheel_order;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    bool wheels_dirty = false;
    // Switched off: out of the world, with its body, shapes and members
    // kept, so switching it on again (a pool's spawn) makes nothing.
    bool parked = false;
    btVector3 inertia{0, 0, 0};  // local, at the body's mass; made with the compound
  };

  struct Single {  // a trigger: one collider, one object
    std::unique_ptr<btCollisionObject> object;
    std::shared_ptr<btCollisionShape> own;  // as Chunk::Member::own
    bool in_world = false;
    // The pose last given to the object, its collider's centre then and the
    // transforms' stamp when it was read: a trigger that has not moved is
    // neither worked out again nor touched in the broadphase.
    glm::vec3 placed_at{0};
    glm::quat placed_rot{1, 0, 0, 0};
    glm::vec3 placed_center{0};
    uint64_t placed_stamp = 0;
    bool placed = false;
  };

  // Static solids are grouped by ground cell (and surface) into one compound
  // object each: the broadphase holds a few hundred chunks, not every tile.
  // Members join and leave in O(1); the compound and the chunk's broadphase
  // entry are made again once per sync that changed them (refresh_chunks), so
  // a city's worth of tiles costs one tree build per chunk, and a city's
  // teardown touches no tree at all.
  struct ChunkKey {
    int x = 0, z = 0;  // ground cell
    float friction = 0, bounciness = 0;
    friend bool operator==(const ChunkKey&, const ChunkKey&) = default;
  };
  struct ChunkKeyHash {
    size_t operator()(const ChunkKey& k) const {
      uint32_t f, b;
      std::memcpy(&f, &k.friction, sizeof f);
      std::memcpy(&b, &k.bounciness, sizeof b);
      uint64_t h = (uint64_t(uint32_t(k.x)) << 32) ^ uint32_t(k.z);
      h ^= (uint64_t(f) << 29) ^ (uint64_t(b) << 7);
      h *= 0x9e3779b97f4a7c15ull;
      return static_cast<size_t>(h ^ (h >> 32));
    }
  };
  struct Chunk {
    struct Member {  // small: a city has tens of thousands
      Handle collider;  // null: it left; the slot goes at the next refresh
      btCollisionShape* shape = nullptr;
      glm::vec3 position{0};
      glm::quat rotation{1, 0, 0, 0};
    };
    ChunkKey key;
    std::vector<Member> members;  // compound child order, up to the compound's child count
    // Shapes the cache does not keep (scaled meshes), held until the compound
    // no longer uses them; cached shapes live as long as the world, so
    // members point at them bare.
    std::vector<std::shared_ptr<btCollisionShape>> owned;
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<StaticCompound> compound;  // built afresh whenever the members change
    int left = 0;  // members that left since the last refresh
    bool in_world = false;
    bool dirty = false;
  };
  struct StaticRef {
    Chunk* chunk = nullptr;
    int index = 0;
  };
  // Side of a chunk's ground cell: 8 x 8 of the ride's 20 m tiles, so a
  // 400 x 200 city is about 1,250 chunks.
  static constexpr float kChunkSize = 160;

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
  std::vector<std::unique_ptr<Chunk>> chunks;  // in order of creation; never freed before the world
  std::unordered_map<ChunkKey, Chunk*, ChunkKeyHash> chunk_index;
  Chunk* last_chunk = nullptr;  // neighbouring tiles mostly share one: skips the lookup
  ChunkKey last_key;
  std::vector<Chunk*> dirty_chunks;  // in order of first change, for a repeatable world
  std::unordered_map<Handle, StaticRef, HandleHash> statics;  // by collider (solid, no body)
  Chunk& chunk_for(const ChunkKey& key);
  void refresh_chunks();
  void rebuild_chunk(Chunk& ch);
  std::map<Handle, Single> triggers;       // by collider
  std::map<Handle, Handle> owner;          // collider → Rigidbody it belongs to
  std::map<Handle, JointRec> joints;       // by joint
  std::map<Handle, Handle> wheel_owner;    // wheel → Rigidbody
  // Moving bodies in the order their poses go back to their objects: a body
  // under another (a ragdoll's limbs) after the one above it. Kept between
  // steps so the step does not allocate.
  std::vector<std::pair<int, Handle>> write_order;
  bool locked = false;
  float last_dt = 0.02f;

  // Contact state between steps: sorted by pair, one entry a pair, in
  // containers kept from step to step so a step does not allocate.
  using Pair = std::pair<Handle, Handle>;
  struct SolidContact {
    Pair pair;
    PairInfo info;
    int order = 0;  // of the contact point in the step: the first one found speaks for its pair
  };
  std::vector<SolidContact> solid_now, solid_before;
  std::vector<Pair> trigger_now, trigger_before;
  struct Event {
    enum Kind { CollisionEnter, TriggerEnter, TriggerStay, TriggerExit } kind;
    Pair pair;
    PairInfo info;
    glm::vec3 relative_velocity{0};
  };
  std::vector<Event> events;
  std::vector<Event> dispatching;  // the events being delivered; swapped with `events`
  std::vector<std::pair<bool, Handle>> pending_work;  // swapped with pending_colliders after a step

  // Deferred while locked.
  std::vector<std::pair<bool, Handle>> pending_colliders;  // (attach?, collider)
  // Colliders without a body wait for the next sync, so the fields set right
  // after adding the component shape them.
  std::vector<Handle> pending_singles;
  void flush_singles();

  // ---- shapes ----
  // The shape for `c` at `scale`; `own` gets it too when the cache does not
  // keep it (the caller holds it as long as it is used).
  btCollisionShape* shape_for(const Collider3D& c, glm::vec3 scale, std::shared_ptr<btCollisionShape>& own);

  // ---- membership ----
  void add_collider(Collider3D& c);
  void remove_collider(Handle h);
  void make_single(Collider3D& c, WorldPoses* poses = nullptr);
  void drop_single(Handle h);
  void add_body(Rigidbody& rb);
  void remove_body(Handle h);
  // Switching a body off parks it; the next flush settles it: a parked body
  // whose colliders stayed on gives them up as statics (remove_body), one
  // switched on again drops the members that went meanwhile.
  void park_body(Handle h);
  void settle_parked();
  std::vector<Handle> park_checks;
  // Puts a built body into the world at its object's pose (from_park: reset
  // to a new body's activation and forces).
  void enter_world(Body& b, Rigidbody& rb, bool from_park);
  void remove_joints_of(const btRigidBody* body);
  void drop_vehicle(Body& b);

  // ---- per step ----
  void sync_all(float dt, bool stepping);
  void rebuild_body(Handle h, Body& b, Rigidbody& rb);
  void sync_body(Handle h, Body& b, Rigidbody& rb, float dt, bool stepping);
  void sync_vehicle(Body& b, Rigidbody& rb);
  void sync_joints();
  // Gives the trigger its collider's pose, if that changed since it was last placed.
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
