/*
 * Keeps a Bullet dynamics world in step with the engine's colliders, rigid bodies, wheels and
 * joints, and answers ray, sweep and overlap queries against it. Solid colliders without a body
 * are packed into per-cell compounds, those of a body into one compound around its centre of mass,
 * and triggers become objects of their own. Changes mostly just mark records as dirty; a sync
 * before a step or a query does the building. A step syncs, simulates under a lock, writes poses
 * back to the transforms and compares the new contact pairs with the last ones to make events,
 * which are delivered by a separate call. Records are keyed by handle and resolved at the moment
 * of use, because the object behind one may be gone by then.
 */
#include "engine/physics3d/physics3d.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/contact_delivery.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics3d/internal/physics3d_world.h"

namespace engine {

namespace {

// Contacts closer than this count as touching (Bullet keeps points a little
// apart for a while before it drops them).
constexpr float kTouchDistance = 0.01f;

// Packs the kind and both halves of the handle into the object's three user indices, for handle_of
// to put together again. Static chunks do not come through here: they carry a user pointer
// instead.
void tag(btCollisionObject& o, ObjectKind kind, Handle h) {
  o.setUserIndex(kind);
  o.setUserIndex2(static_cast<int>(h.index));
  o.setUserIndex3(static_cast<int>(h.generation));
}
// Gives a meaningful handle only for an object that went through tag, so collider_of deals with
// chunks before it calls this.
Handle handle_of(const btCollisionObject* o) {
  return Handle{static_cast<uint32_t>(o->getUserIndex2()), static_cast<uint32_t>(o->getUserIndex3())};
}

// Null when there is no engine, when the handle is null, or when what it resolves to is of another
// type, so one test by the caller covers these cases.
template <class T>
T* resolve_as(Handle h) {
  Engine* e = Engine::current_or_null();
  if (!e || h.is_null()) return nullptr;
  return dynamic_cast<T*>(e->objects().resolve(h));
}

// The range test comes before the shift, since shifting by a negative amount or by 32 and more is
// undefined. A layer outside 0 to 31 therefore matches no mask; layer 3 matches a mask with the
// bit of value 8.
bool in_mask(const Collider3D& c, unsigned mask) {
  const int layer = c.game_object().layer;
  return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

btTransform pose(const glm::vec3& p, const glm::quat& q) { return btTransform(bt(q), bt(p)); }

// The volume serves as a weight when rebuild_body averages the centre of mass. Its rules for
// applying the scale have to stay the same as those in shape_for, or the weights would belong to
// other shapes than the ones simulated.
float volume_of(const Collider3D::ShapeSpec& s, glm::vec3 scale) {
  const glm::vec3 a = glm::abs(scale);
  switch (s.kind) {
    case Collider3D::ShapeSpec::Box: return 8 * s.half_size.x * s.half_size.y * s.half_size.z * a.x * a.y * a.z;
    case Collider3D::ShapeSpec::Sphere: {
      // A sphere stays round, so the largest axis counts: radius 0.5 under scale (1, 2, 1) becomes
      // 1, a volume of about 4.19.
      const float r = s.radius * std::max({a.x, a.y, a.z});
      return 4.18879f * r * r * r;
    }
    case Collider3D::ShapeSpec::Capsule: {
      const float r = s.radius * std::max(a.x, a.z);
      // The height includes both caps. Radius 0.5 and height 2 leave a cylinder of height 1, so
      // the volume is 0.785 + 0.524, about 1.31.
      const float h = std::max(0.0f, s.height * a.y - 2 * r);
      return 3.14159f * r * r * h + 4.18879f * r * r * r;
    }
    // A mesh weighs nothing here; a body made of meshes alone gets its centre of mass at its own
    // origin.
    case Collider3D::ShapeSpec::Mesh: break;
  }
  return 0;
}

// The receivers of a collider's events: its own object, and its body's object
// when that is another one.
struct Receivers {
  GameObject* list[2] = {nullptr, nullptr};
  int count = 0;
  GameObject* const* begin() const { return list; }
  GameObject* const* end() const { return list + count; }
};
Receivers receivers(Collider3D& c) {
  Receivers out;
  out.list[out.count++] = &c.game_object();
  // Compared by address, so a collider that sits on the body's own object does not get the same
  // event twice.
  if (Rigidbody* rb = c.attached_rigidbody(); rb && &rb->game_object() != &c.game_object())
    out.list[out.count++] = &rb->game_object();
  return out;
}

// Wheels see the ground, not their own chassis, and never triggers.
struct WheelRaycaster final : btVehicleRaycaster {
  btDynamicsWorld* world;
  const btCollisionObject* chassis;
  WheelRaycaster(btDynamicsWorld* w, const btCollisionObject* c) : world(w), chassis(c) {}
  // Null tells the vehicle that the wheel hangs in the air. Otherwise the result holds the world
  // point, the unit normal and the fraction of the way between the two ends.
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Cb final : btCollisionWorld::ClosestRayResultCallback {
      const btCollisionObject* skip;
      Cb(const btVector3& a, const btVector3& b, const btCollisionObject* s) : ClosestRayResultCallback(a, b), skip(s) {
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
      }
      // Rejected here, before the shape is tested, so that neither the chassis nor a trigger can
      // shorten the ray and hide the ground behind it.
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == skip || o->getUserIndex() == kKindTrigger) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
      }
    } cb(from, to, chassis);
    world->rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }
};

// A ball rolling over a flat mesh touches the triangle ahead at its edge
// before it is over it; Bullet reports that as a contact whose normal leans
// back against the motion, and every internal edge and every seam between
// tiles laid edge to edge becomes a bump. A contact with a triangle whose
// normal leans less than this from the triangle's own face is made a contact
// with the face's plane (the edge of a flat or nearly flat continuation); a
// real step (a kerb's edge leans 45 degrees and more) keeps its normal.
constexpr float kCosFaceContact = 0.866f;  // 30 degrees

// Bullet calls this for a new contact of an object that carries the custom material flag. It
// rewrites the point in place and returns true; each path that returns false leaves the point as
// Bullet made it.
bool face_contact(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int, const btCollisionObjectWrapper* b,
                  int, int) {
  const bool tri_a = a->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE;
  const bool tri_b = b->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE;
  // Exactly one side must be a triangle: with none or two there is no single face to correct
  // towards.
  if (tri_a == tri_b) return false;
  const btCollisionObjectWrapper* w = tri_b ? b : a;
  const btCollisionObjectWrapper* other = tri_b ? a : b;
  // The supporting point used below exists only for convex shapes, and the cast further down
  // relies on this test.
  if (!other->getCollisionShape()->isConvex()) return false;
  const auto* tri = static_cast<const btTriangleShape*>(w->getCollisionShape());
  const btTransform& tw = w->getWorldTransform();
  btVector3 face =
      tw.getBasis() * (tri->m_vertices1[1] - tri->m_vertices1[0]).cross(tri->m_vertices1[2] - tri->m_vertices1[0]);
  // A triangle squeezed to a line has no normal, and normalising a near-zero vector would give
  // nonsense.
  if (face.length2() < 1e-12f) return false;
  face.normalize();
  // The face as seen from the other shape (Bullet's normal points from B
  // towards A).
  const btVector3 towards_other = tri_b ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
  // The winding decides which way the cross product points, so the face is flipped to the side the
  // other shape touches.
  if (face.dot(towards_other) < 0) face = -face;
  const float c = face.dot(towards_other);
  // The value is the cosine of the lean. At 10 degrees it is 0.985 and the contact is replaced; at
  // 45 degrees it is 0.707 and the edge stays; within about a quarter of a degree there is nothing
  // worth changing.
  if (c >= 0.99999f || c < kCosFaceContact) return false;
  // The other shape's deepest point against the plane, and its foot on it:
  // a contact on the far side of the edge would turn a rolling ball's spin
  // into a kick upwards.
  const btTransform& to = other->getWorldTransform();
  const auto* convex = static_cast<const btConvexShape*>(other->getCollisionShape());
  // The search direction, straight into the face, is turned into the shape's own frame by the
  // transposed basis, and the point found is carried back to world space.
  const btVector3 deep = to(convex->localGetSupportingVertex(to.getBasis().transpose() * -face));
  // Signed distance to the plane, negative when sunk in: a ball of radius 0.5 whose centre is 0.49
  // above the face gives -0.01. A different corner of the triangle would give the same, as they
  // share the plane.
  const float dist = (deep - tw(tri->m_vertices1[0])).dot(face);
  const btVector3 foot = deep - face * dist;
  cp.m_distance1 = dist;
  // Bullet's normal points from B towards A, so the face normal goes in as it is when the triangle
  // is B and reversed when it is A. The two world points change places in the same way.
  if (tri_b) {
    cp.m_normalWorldOnB = face;
    cp.m_positionWorldOnA = deep;
    cp.m_positionWorldOnB = foot;
  } else {
    cp.m_normalWorldOnB = -face;
    cp.m_positionWorldOnA = foot;
    cp.m_positionWorldOnB = deep;
  }
  // Bullet keeps the points in the frames of the collision objects.
  cp.m_localPointA = a->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnA);
  // Bullet works out the world points and the distance again from these local ones when it
  // refreshes the manifold, so stale ones would undo the correction. The collision object's
  // transform is used because a wrapper may stand for a child of a compound with a pose of its
  // own.
  cp.m_localPointB = b->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnB);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- the world

Physics3DWorld::Physics3DWorld() {
  // The starting value, until set_gravity replaces it. sync_body hands the current one to the
  // bodies that use gravity.
  world.setGravity(btVector3(0, -9.81f, 0));
  // Contacts with static chunks' triangles pass through face_contact.
  gContactAddedCallback = face_contact;
  // Only moving things need new boxes each step; statics keep theirs.
  world.setForceUpdateAllAabbs(false);
  // The resting set (every static) is not re-balanced a little each step.
  broadphase.m_fupdates = 0;
  // New proxies find their pairs in the next step's sweep, not one by one.
  broadphase.m_deferedcollide = true;
}

// The Bullet world holds bare pointers to what the maps own, so things are taken out before their
// owners are destroyed. Joints go first, since removing one still touches both of its bodies, and
// a body's vehicle goes before the body.
Physics3DWorld::~Physics3DWorld() {
  for (auto& [h, j] : joints)
    if (j.constraint) world.removeConstraint(j.constraint.get());
  for (auto& [h, b] : bodies) {
    drop_vehicle(b);
    if (b.in_world) world.removeRigidBody(b.body.get());
  }
  for (auto& ch : chunks)
    if (ch->in_world) world.removeStatic(ch->object.get());
  for (auto& [h, s] : triggers)
    if (s.in_world) world.removeCollisionObject(s.object.get());
}

// Returns a borrowed pointer into the shape caches, or null for a mesh with nothing to collide
// with. Only a scaled mesh fills own; the caller must then keep own for as long as the pointer is
// in use.
btCollisionShape* Physics3DWorld::shape_for(const Collider3D& c, glm::vec3 scale,
                                            std::shared_ptr<btCollisionShape>& own) {
  own.reset();
  const Collider3D::ShapeSpec s = c.shape_spec();
  const glm::vec3 a = glm::abs(scale);
  switch (s.kind) {
    case Collider3D::ShapeSpec::Box: {
      // The cache key is the size after scaling, so half size 1 at scale 2 and half size 2 at
      // scale 1 share one shape. The floor of a millimetre keeps a flat box from having no
      // thickness at all.
      const glm::vec3 h = glm::max(s.half_size * a, glm::vec3(0.001f));
      auto& slot = shapes.boxes[{h.x, h.y, h.z}];
      if (!slot) slot = std::make_shared<btBoxShape>(bt(h));
      return slot.get();
    }
    case Collider3D::ShapeSpec::Sphere: {
      // The largest axis decides, as in volume_of, because a Bullet sphere cannot be squashed.
      const float r = std::max(0.001f, s.radius * std::max({a.x, a.y, a.z}));
      auto& slot = shapes.spheres[r];
      if (!slot) slot = std::make_shared<btSphereShape>(r);
      return slot.get();
    }
    case Collider3D::ShapeSpec::Capsule: {
      const float r = std::max(0.001f, s.radius * std::max(a.x, a.z));
      // Bullet wants the length between the centres of the caps, not the full height. A height
      // shorter than two radii gives 0, which leaves a plain ball.
      const float h = std::max(0.0f, s.height * a.y - 2 * r);
      auto& slot = shapes.capsules[{r, h}];
      if (!slot) slot = std::make_shared<btCapsuleShape>(r, h);
      return slot.get();
    }
    case Collider3D::ShapeSpec::Mesh: {
      // The bounding box below starts from the first vertex, so an empty vertex list has to be
      // turned away here, along with a mesh that has less than one triangle.
      if (!s.mesh || s.mesh->indices.size() < 3 || s.mesh->vertices.empty()) return nullptr;
      // Keyed by the asset's address and shared by the colliders that use it. The address cannot
      // pass to another mesh while the entry's shape keeps this one alive.
      auto& e = shapes.meshes[s.mesh.get()];
      if (!e.shape || e.asset.expired()) {
        e.asset = s.mesh;
        const CollisionMesh& m = *s.mesh;
        btIndexedMesh part;
        // Bullet reads the asset's own arrays in place, without a copy. The integer division drops
        // indices left over at the end: 10 indices make 3 triangles.
        part.m_numTriangles = static_cast<int>(m.indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m.indices.data());
        part.m_triangleIndexStride = 3 * sizeof(uint32_t);
        part.m_numVertices = static_cast<int>(m.vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(m.vertices.data());
        part.m_vertexStride = sizeof(glm::vec3);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        e.arrays = std::make_unique<btTriangleIndexVertexArray>();
        e.arrays->addIndexedMesh(part, PHY_INTEGER);
        // The box in one pass over the vertices: Bullet would find it by
        // walking every triangle six times, and once more for the tree.
        btVector3 lo = bt(m.vertices.front()), hi = lo;
        for (const glm::vec3& v : m.vertices) {
          lo.setMin(bt(v));
          hi.setMax(bt(v));
        }
        e.arrays->setPremadeAabb(lo, hi);
        // The shape keeps a pointer to the arrays, which keep pointers into the
        // asset: the entry holds the asset alive through the shape's deleter.
        // Its tree is not quantised: built in about two thirds of the time,
        // for a few megabytes more across a city's art.
        auto keep = s.mesh;
        e.shape = std::shared_ptr<btBvhTriangleMeshShape>(new btBvhTriangleMeshShape(e.arrays.get(), false, lo, hi),
                                                          [keep](btBvhTriangleMeshShape* p) { delete p; });
      }
      // Unscaled colliders use the shared shape directly. Others get a thin scaling wrapper, so
      // the costly tree is built once per mesh whatever the number of scales.
      if (a == glm::vec3(1.0f)) return e.shape.get();
      auto base = e.shape;
      // The wrapper points at the base shape, and its deleter holds a reference so that the base
      // cannot go first.
      own = std::shared_ptr<btCollisionShape>(new btScaledBvhTriangleMeshShape(base.get(), bt(a)),
                                              [base](btCollisionShape* p) { delete p; });
      return own.get();
    }
  }
  return nullptr;
}

// Brings a trigger's Bullet object to its collider's pose. A cheap stamp test comes first and an
// exact comparison second, so a resting trigger costs little at each sync.
void Physics3DWorld::place_single(Single& s, const Collider3D& c) {
  const Transform& t = c.transform();
  // Nothing up its chain changed and the same centre: it is where it was
  // placed, found without working out its world pose.
  if (s.placed && c.center == s.placed_center && !t.moved_since(s.placed_stamp)) return;
  // Renewed even if the pose then proves unchanged, for instance after a parent moved away and
  // back, so that the cheap test can succeed next time.
  s.placed_stamp = Transform::stamp();
  s.placed_center = c.center;
  const glm::vec3 centre = t.transform_point(c.center);
  const glm::quat rot = t.rotation();
  if (s.placed && centre == s.placed_at && rot == s.placed_rot) return;
  s.placed_at = centre;
  s.placed_rot = rot;
  s.placed = true;
  const btTransform tr = pose(centre, rot);
  s.object->setWorldTransform(tr);
  s.object->setInterpolationWorldTransform(tr);
  // The broadphase box has to follow at once, as a query between steps would otherwise look for
  // the trigger at its old place. Before the first add there is no box to update.
  if (s.in_world) world.updateSingleAabb(s.object.get());
}

// Finds or creates the chunk of a cell and surface. The last answer is remembered because
// neighbours tend to arrive one after another.
Physics3DWorld::Chunk& Physics3DWorld::chunk_for(const ChunkKey& key) {
  if (last_chunk && last_key == key) return *last_chunk;
  Chunk*& slot = chunk_index[key];
  if (!slot) {
    // Each chunk is allocated on its own so that its address survives growth of the list; the
    // index, the statics table and the Bullet object's user pointer hold on to it.
    chunks.push_back(std::make_unique<Chunk>());
    slot = chunks.back().get();
    slot->key = key;
    slot->members.reserve(64);  // a chunk's worth of the ride's tiles
  }
  last_chunk = slot;
  last_key = key;
  return *slot;
}

// Works out a collider's world centre, rotation and scale, remembering the last parent's so that a
// row of siblings walks up the chain once. The memory is not told when a parent moves, so an
// instance must not outlive a batch in which nothing moves.
void WorldPoses::of(const Transform& t, const glm::vec3& local, glm::vec3& point, glm::quat& rot,
                    glm::vec3& lossy) {
  // The same products in the same order as Transform's own, so the pose is
  // the one it would give.
  const glm::mat4 own = glm::translate(glm::mat4(1), t.local_position()) * glm::mat4_cast(t.local_rotation()) *
                        glm::scale(glm::mat4(1), t.local_scale());
  const Transform* p = t.parent();
  if (!p) {
    point = glm::vec3(own * glm::vec4(local, 1));
    rot = t.local_rotation();
    lossy = t.local_scale();
    return;
  }
  // Null never reaches this test, so a fresh instance with no parent stored fills itself on the
  // first child.
  if (p != parent) {
    parent = p;
    to_world = p->local_to_world();
    rotation = p->rotation();
    scale = p->lossy_scale();
  }
  point = glm::vec3((to_world * own) * glm::vec4(local, 1));
  rot = rotation * t.local_rotation();
  lossy = scale * t.local_scale();
}

// Turns a collider outside a body into a chunk member or, for a trigger, into an object of its
// own. The pose of a solid one is baked in here and sync_all does not follow it, so after a move
// it has to pass through sync_static. A collider without a usable shape is registered nowhere.
void Physics3DWorld::make_single(Collider3D& c, WorldPoses* poses) {
  const bool trigger = c.is_trigger;
  WorldPoses fresh;
  glm::vec3 centre, scale;
  glm::quat rotation;
  (poses ? poses : &fresh)->of(c.transform(), c.center, centre, rotation, scale);
  std::shared_ptr<btCollisionShape> own;
  btCollisionShape* shape = shape_for(c, scale, own);
  if (!shape) return;
  if (!trigger) {
    // Rounding down, not towards zero, keeps cells equal in size across the origin: in cells 10
    // wide, x = -1 belongs to cell -1 and x = 1 to cell 0. Height plays no part in the key.
    const ChunkKey key{static_cast<int>(std::floor(centre.x / kChunkSize)),
                       static_cast<int>(std::floor(centre.z / kChunkSize)), c.material.friction,
                       c.material.bounciness};
    Chunk& ch = chunk_for(key);
    ch.members.push_back({c.handle(), shape, centre, rotation});
    // The chunk takes over the scaled wrapper, because the member holds a bare pointer to it.
    if (own) ch.owned.push_back(std::move(own));
    // The flag keeps a chunk from being queued twice, however many members join or leave before
    // the next refresh.
    if (!ch.dirty) {
      ch.dirty = true;
      dirty_chunks.push_back(&ch);
    }
    // Records where the member sits, so that drop_single finds it without a search; rebuild_chunk
    // corrects the index when members shift.
    statics[c.handle()] = StaticRef{&ch, static_cast<int>(ch.members.size()) - 1};
    return;
  }
  Single s;
  s.own = std::move(own);
  s.object = std::make_unique<btCollisionObject>();
  s.object->setCollisionShape(shape);
  s.object->setFriction(c.material.friction);
  s.object->setRestitution(c.material.bounciness);
  tag(*s.object, kKindTrigger, c.handle());
  // Overlaps are reported but push nothing apart.
  s.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
  // Bullet tests a pair only if one of the two is awake. With the trigger kept awake, a body that
  // sleeps inside it is still tested.
  s.object->setActivationState(DISABLE_DEACTIVATION);
  // A trigger that moves with a body meets everything; a resting one only
  // what moves.
  const int mask = c.attached_rigidbody() ? btBroadphaseProxy::AllFilter
                                          : btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter ^
                                                btBroadphaseProxy::SensorTrigger;
  // Placed before it joins the world, so that its first broadphase box is already the right one.
  place_single(s, c);
  world.addCollisionObject(s.object.get(), btBroadphaseProxy::SensorTrigger, mask);
  s.in_world = true;
  // Moving the record leaves the Bullet object where it is, behind its unique pointer, so the
  // pointer the world was just given stays good.
  triggers[c.handle()] = std::move(s);
}

// Closes the gaps left by dropped members and builds the compound anew. The chunk's object must be
// out of the world by now, since the shape it points at is freed on the first line.
void Physics3DWorld::rebuild_chunk(Chunk& ch) {
  ch.compound.reset();  // out of the world already; its children's shapes are not touched
  if (ch.left > 0) {
    size_t n = 0;
    for (size_t i = 0; i < ch.members.size(); ++i) {
      if (ch.members[i].collider.is_null()) continue;
      // From members A, gone, C, D, C moves to place 1 and D to place 2, and the statics table is
      // told of both. Without that a later drop would mark the wrong neighbour.
      if (i != n) {
        ch.members[n] = std::move(ch.members[i]);
        statics[ch.members[n].collider].index = static_cast<int>(n);
      }
      ++n;
    }
    ch.members.resize(n);
    ch.left = 0;
    // Shapes only the members that left used go now.
    std::erase_if(ch.owned, [&ch](const std::shared_ptr<btCollisionShape>& s) {
      // Compared with the members that remain, so this has to run after the gaps are closed.
      // Shared shapes from the caches are not in this list.
      return std::none_of(ch.members.begin(), ch.members.end(), [&s](const Chunk::Member& m) { return m.shape == s.get(); });
    });
  }
  // The chunk's record stays for later members of the same cell; without an object, refresh_chunks
  // leaves it out of the world.
  if (ch.members.empty()) {
    ch.object.reset();
    return;
  }
  ch.compound = std::make_unique<StaticCompound>(static_cast<int>(ch.members.size()));
  // Children go in in member order. collider_of depends on it: the child number Bullet reports is
  // used directly as an index into members.
  for (const Chunk::Member& m : ch.members) ch.compound->add(pose(m.position, m.rotation), m.shape);
  ch.compound->build_tree();
  // Made once and kept over later rebuilds, which change only its shape.
  if (!ch.object) {
    ch.object = std::make_unique<btCollisionObject>();
    // Every member shares the chunk's surface: it is part of the key.
    ch.object->setFriction(ch.key.friction);
    ch.object->setRestitution(ch.key.bounciness);
    // The custom material flag is what makes Bullet call face_contact for contacts with this
    // chunk.
    ch.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // Asleep, so the world's per-step box update passes it by.
    ch.object->setActivationState(ISLAND_SLEEPING);
    ch.object->setUserIndex(kKindChunk);
    ch.object->setUserPointer(&ch);
  }
  // Needed on each rebuild, because the compound the object pointed at before is gone.
  ch.object->setCollisionShape(ch.compound.get());
}

// Rebuilds the chunks that changed, each one taken out of the world, rebuilt and put back in that
// order. Many changes to one chunk thus cost a single rebuild.
void Physics3DWorld::refresh_chunks() {
  if (dirty_chunks.empty()) return;
  auto dirty = std::move(dirty_chunks);
  dirty_chunks.clear();
  for (Chunk* ch : dirty) {
    ch->dirty = false;
    if (ch->in_world) {
      world.removeStatic(ch->object.get());
      ch->in_world = false;
    }
    rebuild_chunk(*ch);
    if (!ch->object) continue;
    // The mask leaves out other statics, so chunks that touch do not form pairs with each other.
    world.addStatic(ch->object.get(), btBroadphaseProxy::StaticFilter,
                    btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    ch->in_world = true;
  }
}

// Takes a collider out of whichever table holds it. A trigger leaves the world at once, while a
// static member is only marked and its chunk queued. An unknown handle does nothing.
void Physics3DWorld::drop_single(Handle h) {
  auto t = triggers.find(h);
  if (t != triggers.end()) {
    if (t->second.in_world) world.removeCollisionObject(t->second.object.get());
    triggers.erase(t);
  }
  auto it = statics.find(h);
  if (it == statics.end()) return;
  Chunk& ch = *it->second.chunk;
  Chunk::Member& m = ch.members[static_cast<size_t>(it->second.index)];
  // The chunk and the member are looked up first, because erasing the entry ends the iterator they
  // come from.
  statics.erase(it);
  // Marked only: the chunk closes the gap at the next refresh, before any
  // step or query can see it.
  m.collider = Handle{};
  // Tells rebuild_chunk that there are gaps to close; at zero it skips that work.
  ++ch.left;
  if (!ch.dirty) {
    ch.dirty = true;
    dirty_chunks.push_back(&ch);
  }
}

// Decides whether a collider moves with a body or stands alone. One whose body is not registered
// yet waits with the singles, and add_body claims it later.
void Physics3DWorld::add_collider(Collider3D& c) {
  Rigidbody* rb = c.attached_rigidbody();
  const bool mesh = c.shape_spec().kind == Collider3D::ShapeSpec::Mesh;
  // Bullet's triangle meshes cannot be the shape of a moving dynamic body, so a mesh joins a body
  // only if that body is kinematic. Otherwise it is queued as a single, as triggers are.
  if (rb && !c.is_trigger && bodies.count(rb->handle()) && !(mesh && !rb->is_kinematic)) {
    Body& b = bodies[rb->handle()];
    if (b.members.count(c.handle()) && owner.count(c.handle())) return;  // kept while the body was parked
    b.members.insert(c.handle());
    // The compound is rebuilt at the next sync, so adding ten colliders in a row costs one
    // rebuild.
    b.dirty = true;
    owner[c.handle()] = rb->handle();
    return;
  }
  pending_singles.push_back(c.handle());
}

// Brings the colliders that stand outside bodies up to date. Parked bodies are settled first
// because removing one can turn its colliders into new chunk members, and the chunks are refreshed
// last to take in both sources.
void Physics3DWorld::flush_singles() {
  settle_parked();
  if (pending_singles.empty()) {
    refresh_chunks();
    return;
  }
  auto pending = std::move(pending_singles);
  pending_singles.clear();
  // A large batch, such as a level being loaded, would make the table rehash several times on the
  // way.
  if (pending.size() > 256) {
    statics.reserve(statics.size() + pending.size());
  }
  // Shared over the whole batch, which is valid because nothing in the loop moves a transform.
  WorldPoses poses;
  for (Handle h : pending) {
    auto* c = resolve_as<Collider3D>(h);
    // Much can happen between queueing and now: the collider may be destroyed, switched off,
    // claimed by a body or queued a second time.
    if (!c || !c->is_active_and_enabled() || owner.count(h) || statics.count(h) || triggers.count(h)) continue;
    make_single(*c, &poses);
  }
  refresh_chunks();
}

// Takes a collider away from its body or from the singles. One still waiting in pending_singles is
// left there, and flush_singles skips it if it is no longer enabled.
void Physics3DWorld::remove_collider(Handle h) {
  auto o = owner.find(h);
  if (o != owner.end()) {
    auto b = bodies.find(o->second);
    if (b != bodies.end() && b->second.parked) return;  // goes with its body; settled at the next flush
    if (b != bodies.end()) {
      b->second.members.erase(h);
      b->second.dirty = true;
    }
    owner.erase(o);
    return;
  }
  drop_single(h);
}

// Takes a disabled body out of the world but keeps its record, compound and members, so that
// switching it on again needs no rebuild. What becomes of the members is decided in settle_parked,
// once it is known which colliders went off too.
void Physics3DWorld::park_body(Handle h) {
  auto it = bodies.find(h);
  if (it == bodies.end() || it->second.parked) return;
  Body& b = it->second;
  drop_vehicle(b);
  // The joint records stay without a constraint, and sync_joints makes new ones when the bodies
  // are back.
  remove_joints_of(b.body.get());
  if (b.in_world) world.removeRigidBody(b.body.get());
  b.in_world = false;
  b.parked = true;
  park_checks.push_back(h);
}

// Decides the fate of bodies that were parked or brought back since the last flush. It waits until
// then because the colliders of an object are switched on and off in calls of their own, before or
// after the body's.
void Physics3DWorld::settle_parked() {
  if (park_checks.empty()) return;
  for (size_t i = 0; i < park_checks.size(); ++i) {
    const Handle h = park_checks[i];
    auto it = bodies.find(h);
    if (it == bodies.end()) continue;
    Body& b = it->second;
    auto* rb = resolve_as<Rigidbody>(h);
    // True for a collider that is still there, enabled and attached to this same body.
    auto belongs = [rb](Handle m) {
      auto* c = resolve_as<Collider3D>(m);
      return c && c->is_active_and_enabled() && c->attached_rigidbody() == rb;
    };
    if (!rb) {
      remove_body(h);
    } else if (b.parked) {
      // An enabled collider means that the body alone was switched off, so the record goes and its
      // colliders become singles. If they all went off together, the body stays parked as a whole.
      if (std::any_of(b.members.begin(), b.members.end(), belongs)) remove_body(h);
    } else {
      for (auto m = b.members.begin(); m != b.members.end();) {
        if (belongs(*m)) {
          ++m;
          continue;
        }
        // The body came back without this collider, so its compound has to be built again.
        owner.erase(*m);
        m = b.members.erase(m);
        b.dirty = true;
      }
    }
  }
  park_checks.clear();
}

// Registers an enabled body, or wakes its parked record, and gathers the colliders and wheels
// below it that were enabled earlier. The Bullet body enters the world at the next sync.
void Physics3DWorld::add_body(Rigidbody& rb) {
  if (auto parked = bodies.find(rb.handle()); parked != bodies.end() && parked->second.parked) {
    // Its colliders come back with their own on_enable; the next flush
    // drops those that did not.
    parked->second.parked = false;
    park_checks.push_back(rb.handle());
    return;
  }
  Body& b = bodies[rb.handle()];
  // Made without a shape, which rebuild_body supplies. Until then the dirty flag keeps the body
  // from being used.
  b.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(rb.mass, nullptr, nullptr));
  tag(*b.body, kKindBody, rb.handle());
  b.dirty = true;
  // Colliders already enabled below it now move with it.
  for (Collider3D* c : rb.game_object().get_components_in_children<Collider3D>()) {
    // A collider further down may belong to a nearer body of its own, so being below this object
    // is not enough.
    if (!c->is_active_and_enabled() || c->attached_rigidbody() != &rb) continue;
    if (owner.count(c->handle())) continue;
    // Removed as a single first, or the same collider would exist both as a fixed piece and as
    // part of the moving body.
    drop_single(c->handle());
    add_collider(*c);
  }
  for (WheelCollider* w : rb.game_object().get_components_in_children<WheelCollider>()) {
    // As with the colliders, a wheel that answers to a nearer body is left to that one.
    if (!w->is_active_and_enabled() || w->attached_rigidbody() != &rb) continue;
    b.wheels.insert(w->handle());
    wheel_owner[w->handle()] = rb.handle();
    b.wheels_dirty = true;
  }
}

// Harmless when there is no vehicle. The raycaster is released after the vehicle, which holds a
// pointer to it.
void Physics3DWorld::drop_vehicle(Body& b) {
  if (b.vehicle) world.removeAction(b.vehicle.get());
  b.vehicle.reset();
  b.raycaster.reset();
}

// Removes the constraints but leaves the joint records, so that sync_joints can connect them
// again. It has to run before the body is freed, as the constraints refer to it.
void Physics3DWorld::remove_joints_of(const btRigidBody* body) {
  for (auto& [h, j] : joints) {
    if (!j.constraint) continue;
    if (&j.constraint->getRigidBodyA() == body || &j.constraint->getRigidBodyB() == body) {
      world.removeConstraint(j.constraint.get());
      j.constraint.reset();
    }
  }
}

// Takes a body out for good and hands its enabled colliders back to the singles. An unknown handle
// does nothing.
void Physics3DWorld::remove_body(Handle h) {
  auto it = bodies.find(h);
  if (it == bodies.end()) return;
  Body& b = it->second;
  drop_vehicle(b);
  remove_joints_of(b.body.get());
  if (b.in_world) world.removeRigidBody(b.body.get());
  // Copied because erasing the record on the way destroys the set. The loop below needs the record
  // gone, with each collider free of its owner before it becomes a single.
  std::vector<Handle> members(b.members.begin(), b.members.end());
  for (auto w : b.wheels) wheel_owner.erase(w);
  bodies.erase(it);
  // Its colliders stay, now static.
  for (Handle m : members) {
    owner.erase(m);
    if (auto* c = resolve_as<Collider3D>(m); c && c->is_active_and_enabled()) make_single(*c);
  }
}

// Null for a parked body as well as an unknown one, so callers treat a switched-off body as
// absent.
Physics3DWorld::Body* Physics3DWorld::body_record(const Rigidbody& rb) {
  auto it = bodies.find(rb.handle());
  return it == bodies.end() || it->second.parked ? nullptr : &it->second;
}

// Makes a body ready for something that must attach to it now. sync_joints needs the final centre
// of mass and pose, since the joint frames are measured from them.
btRigidBody* Physics3DWorld::ensure_body(Rigidbody& rb) {
  Body* b = body_record(rb);
  if (!b) return nullptr;
  if (b->dirty) {
    rebuild_body(rb.handle(), *b, rb);
  } else if (!b->in_world) {
    enter_world(*b, rb, true);
  }
  return b->body.get();
}

// Builds the body's compound, mass, inertia and surface from its current members and puts it back
// into the world. Child poses are baked in relative to the body, so this is also where a
// collider's offset and scale take effect.
void Physics3DWorld::rebuild_body(Handle h, Body& b, Rigidbody& rb) {
  const Transform& t = rb.transform();
  const glm::vec3 rb_pos = t.position();
  const glm::quat rb_rot = t.rotation();
  const glm::quat inv = glm::inverse(rb_rot);
  // Shape, mass and the broadphase group may all change, so the body leaves the world for the
  // rebuild.
  if (b.in_world) {
    world.removeRigidBody(b.body.get());
    b.in_world = false;
  }
  struct Child {
    Handle h;
    btCollisionShape* shape;
    std::shared_ptr<btCollisionShape> own;
    glm::vec3 pos;
    glm::quat rot;
    float volume;
    const Collider3D* c;
  };
  std::vector<Child> kids;
  for (Handle m : b.members) {
    auto* c = resolve_as<Collider3D>(m);
    if (!c) continue;
    const Transform& ct = c->transform();
    const glm::vec3 scale = ct.lossy_scale();
    std::shared_ptr<btCollisionShape> own;
    btCollisionShape* shape = shape_for(*c, scale, own);
    if (!shape) continue;
    const glm::vec3 centre = ct.transform_point(c->center);
    // Position and rotation are expressed in the body's unrotated frame: a child 2 units ahead of
    // the body stays at 2 ahead whichever way the body faces.
    kids.push_back({m, shape, std::move(own), inv * (centre - rb_pos), inv * ct.rotation(), volume_of(c->shape_spec(), scale), c});
  }
  glm::vec3 com(0);
  // A centre set by the caller is kept. Otherwise it is the mean weighted by volume: volume 3 at x
  // = 0 and volume 1 at x = 4 put it at x = 1.
  if (rb.center_of_mass_set_) {
    com = rb.center_of_mass_;
  } else {
    float total = 0;
    for (auto& k : kids) {
      com += k.pos * k.volume;
      total += k.volume;
    }
    com = total > 0 ? com / total : glm::vec3(0);
    // Stored for readers of the component. The set flag stays off, so the next rebuild works the
    // centre out again.
    rb.center_of_mass_ = com;
  }
  b.com = com;
  b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(kids.size()));
  b.children.clear();
  b.child_shapes.clear();
  for (auto& k : kids) {
    // Bullet turns a body about its origin, so the children are shifted until the centre of mass
    // lies there.
    b.compound->addChildShape(pose(k.pos - com, k.rot), k.shape);
    // This list runs parallel to the compound's children, which lets collider_of turn a child
    // number into a collider.
    b.children.push_back(k.h);
    b.child_shapes.push_back(std::move(k.own));
  }
  btRigidBody& body = *b.body;
  body.setCollisionShape(b.compound.get());
  const bool kinematic = rb.is_kinematic;
  // Bullet takes a mass of zero to mean immovable. That is wanted for a kinematic body, while a
  // dynamic one is held above zero.
  const float mass = kinematic ? 0.0f : std::max(1e-4f, rb.mass);
  btVector3 inertia(0, 0, 0);
  if (!kinematic) {
    if (kids.empty()) {
      // One sixth of the mass is the inertia of a solid cube with sides of 1; mass 12 gives 2.
      // Without it a body that has no shape could not be turned.
      inertia = btVector3(mass / 6, mass / 6, mass / 6);
    } else {
      b.compound->calculateLocalInertia(mass, inertia);
    }
  }
  body.setMassProps(mass, inertia);
  body.updateInertiaTensor();
  if (!kinematic && !kids.empty()) {
    // Kept for sync_body, which derives the inverse inertia from it at each sync in order to apply
    // the rotation freezes.
    b.compound->calculateLocalInertia(body.getMass(), b.inertia);
  } else {
    b.inertia = btVector3(0, 0, 0);
  }
  // Setting a zero mass makes Bullet mark the body as static, so both marks are cleared before the
  // kinematic one is set.
  int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  // A compound has one surface for the whole body, and the first child's material supplies it.
  if (!kids.empty()) {
    const PhysicsMaterial3D& m = kids.front().c->material;
    body.setFriction(m.friction);
    body.setRestitution(m.bounciness);
    if (m.friction_scale != glm::vec3(1.0f)) {
      body.setAnisotropicFriction(bt(m.friction_scale), btCollisionObject::CF_ANISOTROPIC_FRICTION);
    } else {
      body.setAnisotropicFriction(btVector3(1, 1, 1), btCollisionObject::CF_ANISOTROPIC_FRICTION_DISABLED);
    }
  }
  // Bullet's own damping is off because sync_body applies the drag itself, and both together would
  // slow the body twice.
  body.setDamping(0, 0);
  body.setSleepingThresholds(rb.sleep_speed, rb.sleep_angular_speed);
  // The values this build was made from. sync_body compares them with the component and rebuilds
  // when they differ.
  b.mass = rb.mass;
  b.kinematic = kinematic;
  b.dirty = false;
  enter_world(b, rb, false);
  (void)h;
}

// Places a built body at its object's pose and adds it to the world. from_park marks a body that
// returns without a rebuild and may still carry forces and sleep state from before.
void Physics3DWorld::enter_world(Body& b, Rigidbody& rb, bool from_park) {
  btRigidBody& body = *b.body;
  const bool kinematic = b.kinematic;
  const Transform& t = rb.transform();
  const glm::vec3 rb_pos = t.position();
  const glm::quat rb_rot = t.rotation();
  // The Bullet body sits at the centre of mass, not at the object's origin: an unrotated object at
  // height 1 with its centre at 0.5 gives a body at height 1.5.
  const btTransform tr = pose(rb_pos + rb_rot * b.com, rb_rot);
  body.setWorldTransform(tr);
  body.setInterpolationWorldTransform(tr);
  if (from_park) {
    // It starts as a new body would: awake, no forces.
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
    body.clearForces();
    body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  }
  // Remembered so that the next sync does not take this placement for a move.
  b.pos = rb_pos;
  b.rot = rb_rot;
  const int group = kinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
  const int mask = kinematic ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter ^
                                   btBroadphaseProxy::KinematicFilter
                             : btBroadphaseProxy::AllFilter;
  world.addRigidBody(&body, group, mask);
  // A kinematic body is driven from outside and must not fall asleep between two moves.
  if (kinematic) {
    body.setActivationState(DISABLE_DEACTIVATION);
  } else if (body.getActivationState() == DISABLE_DEACTIVATION) {
    // Kinematic before (a ragdoll's limb going limp): it may sleep again once it lies still.
    body.forceActivationState(ACTIVE_TAG);
  }
  b.in_world = true;
  // The component's velocities carry a dynamic body over the rebuild. A kinematic one starts at
  // zero, as it moves by its transform.
  body.setLinearVelocity(kinematic ? btVector3(0, 0, 0) : bt(rb.velocity_));
  body.setAngularVelocity(kinematic ? btVector3(0, 0, 0) : bt(rb.angular_velocity_));
  rb.velocity_dirty_ = false;
  b.wheels_dirty = true;  // the vehicle's connection points hang off the centre of mass
}

// Carries one body's settings from its component into Bullet. Queries call it too, with stepping
// false; drag and the move velocity are then left alone, or each ray cast in a frame would slow
// the bodies a little.
void Physics3DWorld::sync_body(Handle h, Body& b, Rigidbody& rb, float dt, bool stepping) {
  if (b.dirty || rb.mass != b.mass || rb.is_kinematic != b.kinematic) {
    rebuild_body(h, b, rb);
  } else if (!b.in_world) {
    enter_world(b, rb, true);
  }
  // A kinematic body without colliders that holds no moving body by a joint
  // touches nothing (an animated person's limb): it takes its object's pose
  // only when it is rebuilt with a shape or starts to move, so its world pose
  // is not looked up every step.
  if (b.kinematic && b.members.empty() && b.wheels.empty() && !b.holds_moving) return;
  btRigidBody& body = *b.body;
  const Transform& t = rb.transform();
  const glm::vec3 p = t.position();
  const glm::quat q = t.rotation();
  if (p != b.pos || q != b.rot) {
    // Moved by its object (a teleport, or a kinematic body's own motion).
    const btTransform tr = pose(p + q * b.com, q);
    body.setWorldTransform(tr);
    // A kinematic body keeps its old interpolation pose, because Bullet derives its velocity from
    // the difference between the two. For a dynamic body the move is a jump and should not look
    // like speed.
    if (!b.kinematic) body.setInterpolationWorldTransform(tr);
    body.activate(true);
    // Done at once so that a query before the next step finds the body at its new place.
    world.updateSingleAabb(&body);
    b.pos = p;
    b.rot = q;
  }
  const btVector3 g = world.getGravity();
  if (!b.kinematic) {
    const int f = body.getFlags();
    if (rb.use_gravity) {
      body.setFlags(f & ~BT_DISABLE_WORLD_GRAVITY);
      // Repeated at each sync, so that a change of the world's gravity or of use_gravity reaches
      // the body.
      body.setGravity(g);
    } else {
      // The flag stops Bullet from giving the body the world's gravity again when it is next
      // added.
      body.setFlags(f | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(btVector3(0, 0, 0));
    }
    const unsigned c = rb.constraints;
    // These freezes work along the world's axes, unlike the rotation freezes further down.
    body.setLinearFactor(btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1, c & kFreezePositionZ ? 0 : 1));
    // Rotation freezes hold the body's own axes (a bike kept from rolling
    // still pitches and turns): the frozen axes get no inverse inertia.
    btVector3 inv_inertia(0, 0, 0);
    if (b.compound && b.compound->getNumChildShapes() > 0) {
      // Made with the compound: it changes only with the shape or the mass (a rebuild).
      const btVector3& inertia = b.inertia;
      // An axis without inertia gets an inverse of zero, which locks it, and not a division by
      // zero.
      for (int i = 0; i < 3; ++i) inv_inertia[i] = inertia[i] > 0 ? 1.0f / inertia[i] : 0.0f;
    } else {
      // The counterpart of the unit cube's inertia used for a body without shapes: mass 3 has
      // inertia 0.5 and so an inverse of 2.
      inv_inertia = btVector3(1, 1, 1) * (6.0f * body.getInvMass());
    }
    if (c & kFreezeRotationX) inv_inertia[0] = 0;
    if (c & kFreezeRotationY) inv_inertia[1] = 0;
    if (c & kFreezeRotationZ) inv_inertia[2] = 0;
    body.setInvInertiaDiagLocal(inv_inertia);
    body.updateInertiaTensor();
    // A zero inverse inertia stops new spin but not spin the body already has. The velocity is
    // turned into the body's frame, cleared on the frozen axes and turned back.
    if (c & kFreezeRotation) {
      const btMatrix3x3& basis = body.getWorldTransform().getBasis();
      btVector3 local = basis.transpose() * body.getAngularVelocity();
      if (c & kFreezeRotationX) local[0] = 0;
      if (c & kFreezeRotationY) local[1] = 0;
      if (c & kFreezeRotationZ) local[2] = 0;
      body.setAngularVelocity(basis * local);
    }
    // Velocities set on the component replace Bullet's, once. Linear and angular go in together;
    // write_back refreshes both after each step, so the one that was not touched goes back as the
    // step left it.
    if (rb.velocity_dirty_) {
      body.setLinearVelocity(bt(rb.velocity_));
      body.setAngularVelocity(bt(rb.angular_velocity_));
      body.activate(true);
      rb.velocity_dirty_ = false;
    }
    // Drag 0.5 with a step of 0.02 leaves 0.99 of the velocity. The floor at zero makes a very
    // large drag stop the body where it would otherwise reverse it.
    if (stepping) {
      // Drag as a per-step fraction of the velocity.
      const float lin = std::max(0.0f, 1.0f - rb.drag * dt);
      const float ang = std::max(0.0f, 1.0f - rb.angular_drag * dt);
      body.setLinearVelocity(body.getLinearVelocity() * lin);
      body.setAngularVelocity(body.getAngularVelocity() * ang);
    }
  }
  // Taken before the step, so that collision events can report the speed of the approach and not
  // what is left after the bounce.
  b.pre_velocity = gl(body.getLinearVelocity());
  if (stepping) {
    // A direct move that stopped at a contact meets it at the move's speed.
    b.pre_velocity += b.move_velocity;
    // Used up by one stepping sync, so that a move counts for the step that follows it and no
    // more.
    b.move_velocity = glm::vec3(0);
  }
  if (b.wheels_dirty) sync_vehicle(b, rb);
  if (b.vehicle) {
    for (int i = 0; i < static_cast<int>(b.wheel_order.size()); ++i) {
      auto* w = resolve_as<WheelCollider>(b.wheel_order[i]);
      if (!w) continue;
      btWheelInfo& info = b.vehicle->getWheelInfo(i);
      info.m_suspensionStiffness = w->suspension_stiffness;
      info.m_wheelsDampingCompression = w->suspension_damping;
      info.m_wheelsDampingRelaxation = w->suspension_damping;
      info.m_frictionSlip = w->friction_slip;
      // The radius is a divisor for both engine force and brake, so it is kept above zero.
      const float r = std::max(0.01f, w->radius);
      // Torque over radius gives the force at the road: 100 on a wheel of radius 0.5 pushes with
      // 200.
      b.vehicle->applyEngineForce(w->motor_torque / r, i);
      // Bullet limits braking by an impulse per step, hence the factor dt: torque 100, radius 0.5
      // and a step of 0.02 give 4.
      b.vehicle->setBrake(std::max(0.0f, w->brake_torque) / r * dt, i);
      b.vehicle->setSteeringValue(w->steer_angle * kDeg2Rad, i);
    }
    if (std::any_of(b.wheel_order.begin(), b.wheel_order.end(), [](Handle wh) {
          auto* w = resolve_as<WheelCollider>(wh);
          return w && w->motor_torque != 0;
        }))
      body.activate(true);
  }
}

// Builds the body's vehicle from scratch out of its current wheels. It runs whenever the wheels or
// the centre of mass changed, since the connection points are fixed once a wheel is added.
void Physics3DWorld::sync_vehicle(Body& b, Rigidbody& rb) {
  drop_vehicle(b);
  b.wheels_dirty = false;
  // Its order is the vehicle's wheel numbering, and the loops in sync_body and write_back turn
  // wheel i into a component through it.
  b.wheel_order.clear();
  for (Handle w : b.wheels)
    if (resolve_as<WheelCollider>(w)) b.wheel_order.push_back(w);
  // A kinematic body gets no vehicle. enter_world marks the wheels dirty again, so one that later
  // turns dynamic is given one then.
  if (b.wheel_order.empty() || b.kinematic) return;
  btRaycastVehicle::btVehicleTuning tuning;
  b.raycaster = std::make_unique<WheelRaycaster>(&world, b.body.get());
  b.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body.get(), b.raycaster.get());
  // Axis numbers for right, up and forward: x, y and z.
  b.vehicle->setCoordinateSystem(0, 1, 2);
  const Transform& t = rb.transform();
  const glm::quat inv = glm::inverse(t.rotation());
  for (Handle wh : b.wheel_order) {
    auto* w = resolve_as<WheelCollider>(wh);
    // Measured from the centre of mass, because that is the origin of the Bullet body.
    const glm::vec3 local = inv * (w->transform().position() - t.position()) - b.com;
    tuning.m_suspensionStiffness = w->suspension_stiffness;
    tuning.m_suspensionDamping = w->suspension_damping;
    tuning.m_suspensionCompression = w->suspension_damping;
    tuning.m_frictionSlip = w->friction_slip;
    // Bullet takes the travel in centimetres: 0.3 becomes 30.
    tuning.m_maxSuspensionTravelCm = w->suspension_distance * 100;
    tuning.m_maxSuspensionForce = 1e6f;
    b.vehicle->addWheel(bt(local), btVector3(0, -1, 0), btVector3(-1, 0, 0), w->suspension_distance, w->radius,
                        tuning, false);
  }
  // The suspension and engine act as forces, which a sleeping body would not answer.
  b.body->setActivationState(DISABLE_DEACTIVATION);
  world.addAction(b.vehicle.get());
}

// Creates the constraint of each joint that has none yet and is not broken. A joint whose bodies
// are not ready is passed over and tried again at the next sync, so joints and bodies may be
// enabled in either order.
void Physics3DWorld::sync_joints() {
  for (auto& [h, j] : joints) {
    if (j.constraint) continue;
    auto* joint = resolve_as<Joint3D>(h);
    if (!joint || joint->broken_) continue;
    Rigidbody* a = joint->game_object().get_component<Rigidbody>();
    Rigidbody* bref = joint->connected_body.get();
    if (!a) continue;
    btRigidBody* ba = ensure_body(*a);
    btRigidBody* bb = bref ? ensure_body(*bref) : nullptr;
    // A named partner that is not available yet must be waited for; going on would tie the body to
    // the world instead.
    if (!ba || (bref && !bb)) continue;
    const Transform& jt = joint->transform();
    const glm::vec3 pivot = jt.transform_point(joint->anchor);
    const Joint3D::JointSpec def = joint->joint_spec();
    const glm::vec3 axis_w = glm::normalize(jt.rotation() * def.axis);
    // A joint frame whose x axis is the joint axis.
    const glm::quat frame_w = glm::rotation(glm::vec3(1, 0, 0), axis_w);
    const btTransform pivot_w = pose(pivot, frame_w);
    const btTransform fa = ba->getWorldTransform().inverse() * pivot_w;
    // Without a partner the joint holds on to Bullet's fixed body. That one stands at the world's
    // origin, so the pivot's world pose serves directly as its frame. In both cases the two frames
    // coincide at creation, which makes the present pose the rest pose.
    btRigidBody& other = bb ? *bb : btTypedConstraint::getFixedBody();
    const btTransform fb = bb ? bb->getWorldTransform().inverse() * pivot_w : pivot_w;
    std::unique_ptr<btTypedConstraint> c;
    switch (def.kind) {
      case Joint3D::JointSpec::Hinge: {
        // The hinge turns about its frames' z axis.
        const btTransform za = fa * btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
        // A quarter turn about y carries the z axis onto x, where the joint axis was put.
        const btTransform zb = fb * btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
        auto hinge = std::make_unique<btHingeConstraint>(*ba, other, za, zb);
        if (def.use_limits) hinge->setLimit(def.min_angle * kDeg2Rad, def.max_angle * kDeg2Rad);
        c = std::move(hinge);
        break;
      }
      case Joint3D::JointSpec::ConeTwist: {
        auto cone = std::make_unique<btConeTwistConstraint>(*ba, other, fa, fb);
        cone->setLimit(def.swing1 * kDeg2Rad, def.swing2 * kDeg2Rad, def.twist * kDeg2Rad);
        c = std::move(cone);
        break;
      }
      case Joint3D::JointSpec::Fixed:
        c = std::make_unique<btFixedConstraint>(*ba, other, fa, fb);
        break;
    }
    // Bullet compares an impulse, so the force is multiplied by the step's length: 500 with a step
    // of 0.02 breaks above 10. A force of 1e29 or more leaves the joint unbreakable.
    if (joint->break_force < 1e29f) c->setBreakingImpulseThreshold(joint->break_force * last_dt);
    if (joint->solver_iterations > 0) c->setOverrideNumSolverIterations(joint->solver_iterations);
    // The second argument switches off collisions between the two linked bodies, which usually
    // overlap at the pivot.
    world.addConstraint(c.get(), true);
    j.constraint = std::move(c);
    j.body_a = a->handle();
    j.body_b = bref ? bref->handle() : Handle{};
  }
}

// Brings the Bullet world up to date with the components. Colliders come first, then the bodies,
// then triggers, and joints last because they need the bodies' final poses.
void Physics3DWorld::sync_all(float dt, bool stepping) {
  flush_singles();
  for (auto& [h, b] : bodies) b.holds_moving = false;
  for (auto& [h, j] : joints) {
    if (!j.constraint) continue;
    auto a = bodies.find(j.body_a);
    auto c = bodies.find(j.body_b);
    // A joint to the world has a null second handle, which is not in the table, so it ends here.
    if (a == bodies.end() || c == bodies.end()) continue;
    // Tells sync_body that a kinematic body has to be followed even without colliders, because it
    // drags a dynamic one by a joint.
    if (!c->second.kinematic) a->second.holds_moving = true;
    if (!a->second.kinematic) c->second.holds_moving = true;
  }
  // Collected first and removed afterwards, since remove_body erases from the map being walked.
  std::vector<Handle> gone;
  for (auto& [h, b] : bodies) {
    auto* rb = resolve_as<Rigidbody>(h);
    if (!rb) {
      gone.push_back(h);
      continue;
    }
    if (b.parked) continue;
    sync_body(h, b, *rb, dt, stepping);
  }
  for (Handle h : gone) remove_body(h);
  for (auto& [h, s] : triggers)
    if (auto* c = resolve_as<Collider3D>(h)) place_single(s, *c);
  sync_joints();
}

// Copies the step's results back into transforms, velocities and wheels, and clears away joints
// that broke. Kinematic bodies are left out, as their pose comes from the transform in the first
// place.
void Physics3DWorld::write_back() {
  // Parents first: writing a body's pose moves the objects below it, so a
  // limb written before its parent limb would be dragged off its own pose.
  write_order.clear();
  for (auto& [h, b] : bodies) {
    if (!b.in_world || b.kinematic) continue;
    auto* rb = resolve_as<Rigidbody>(h);
    if (!rb) continue;
    int depth = 0;
    for (const Transform* p = rb->transform().parent(); p; p = p->parent()) ++depth;
    write_order.emplace_back(depth, h);
  }
  // By depth, then handle: the bodies' own order within a depth, as a stable
  // sort would keep it (which takes a buffer every step).
  std::sort(write_order.begin(), write_order.end());
  for (const auto& [depth, h] : write_order) {
    Body& b = bodies.find(h)->second;
    auto* rb = resolve_as<Rigidbody>(h);
    const btTransform& tr = b.body->getWorldTransform();
    const glm::quat q = gl(tr.getRotation());
    // Undoes the shift to the centre of mass: a body at height 1.5 with its centre at 0.5 puts the
    // object at height 1.
    const glm::vec3 p = gl(tr.getOrigin()) - q * b.com;
    Transform& t = rb->transform();
    t.set_position(p);
    t.set_rotation(q);
    // What the transform now holds, so the next sync sees no move.
    b.pos = t.position();
    b.rot = t.rotation();
    // Written straight to the fields without setting velocity_dirty_, so the next sync does not
    // feed Bullet its own values.
    rb->velocity_ = gl(b.body->getLinearVelocity());
    rb->angular_velocity_ = gl(b.body->getAngularVelocity());
    if (b.vehicle) {
      for (int i = 0; i < static_cast<int>(b.wheel_order.size()); ++i) {
        auto* w = resolve_as<WheelCollider>(b.wheel_order[i]);
        if (!w) continue;
        // Read the contact before the pose update clears it.
        w->grounded_ = b.vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
        b.vehicle->updateWheelTransform(i, false);
        const btWheelInfo& info = b.vehicle->getWheelInfo(i);
        w->pose_position_ = gl(info.m_worldTransform.getOrigin());
        w->pose_rotation_ = gl(info.m_worldTransform.getRotation());
        // The radians turned in this step, over its length, give the speed: 0.2 in 0.02 seconds is
        // 10 per second, about 95.5 turns a minute. The lower bound keeps a zero step from
        // dividing by zero.
        w->rpm_ = info.m_deltaRotation / std::max(1e-6f, last_dt) * 60.0f / 6.2831853f;
      }
    }
  }
  // Bullet disables a constraint whose impulse passed its threshold. The broken_ mark keeps
  // sync_joints from making it again.
  for (auto& [h, j] : joints) {
    if (j.constraint && !j.constraint->isEnabled()) {
      if (auto* joint = resolve_as<Joint3D>(h)) joint->broken_ = true;
      world.removeConstraint(j.constraint.get());
      j.constraint.reset();
    }
  }
}

// Translates a Bullet object with the part and index of a hit into the collider it stands for, or
// null. Contacts and queries share it, so it relies on chunks and bodies keeping their lists in
// the order of the compound's children.
Collider3D* Physics3DWorld::collider_of(const btCollisionObject* o, int part, int index, const glm::vec3& point) const {
  const int kind = o->getUserIndex();
  if (kind == kKindChunk) {
    const auto* ch = static_cast<const Chunk*>(o->getUserPointer());
    const int n = ch->compound ? ch->compound->getNumChildShapes() : 0;
    if (n == 0) return nullptr;
    // Part -1 is Bullet's sign that the index is a child's number. With a mesh child the index
    // counts triangles instead and cannot be used here.
    if (part == -1 && index >= 0 && index < n) return resolve_as<Collider3D>(ch->members[index].collider);
    // A triangle of a mesh child: the first child whose box, a little
    // enlarged, holds the point, found through the compound's tree.
    struct First final : btDbvt::ICollide {
      // The smallest index wins, so the answer does not depend on the order in which the tree
      // visits overlapping boxes. If nothing holds the point the value stays out of range and the
      // first member is taken.
      int index = std::numeric_limits<int>::max();
      void Process(const btDbvtNode* leaf) override { index = std::min(index, leaf->dataAsInt); }
    } first;
    const btDbvt* tree = ch->compound->getDynamicAabbTree();
    tree->collideTV(tree->m_root, btDbvtVolume::FromCR(bt(point), 0.05f), first);
    return resolve_as<Collider3D>(ch->members[first.index < n ? first.index : 0].collider);
  }
  const Handle h = handle_of(o);
  if (kind == kKindTrigger) return resolve_as<Collider3D>(h);
  if (kind != kKindBody) return nullptr;
  auto it = bodies.find(h);
  if (it == bodies.end()) return nullptr;
  const auto& kids = it->second.children;
  if (kids.empty()) return nullptr;
  // An index that names no child, as when Bullet reports none, falls back to the first one.
  if (index < 0 || index >= static_cast<int>(kids.size())) index = 0;
  return resolve_as<Collider3D>(kids[index]);
}

// Turns Bullet's manifolds into sorted lists of touching pairs and compares them with the previous
// step's to make events. A solid pair gives an event when it begins; a trigger pair gives one on
// entering, while it lasts and on leaving.
void Physics3DWorld::gather_contacts() {
  // The previous lists become the old state and their storage is used again for the new one.
  solid_before.swap(solid_now);
  trigger_before.swap(trigger_now);
  solid_now.clear();
  trigger_now.clear();
  int order = 0;
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* oa = m->getBody0();
    const btCollisionObject* ob = m->getBody1();
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > kTouchDistance) continue;
      Collider3D* ca = collider_of(oa, pt.m_partId0, pt.m_index0, gl(pt.getPositionWorldOnA()));
      Collider3D* cb = collider_of(ob, pt.m_partId1, pt.m_index1, gl(pt.getPositionWorldOnB()));
      if (!ca || !cb || ca == cb) continue;
      const bool trigger = oa->getUserIndex() == kKindTrigger || ob->getUserIndex() == kKindTrigger;
      // The smaller handle goes first, so a pair compares equal to last step's even if Bullet now
      // names the two objects the other way round.
      const bool swap = cb->handle() < ca->handle();
      const Pair key = swap ? Pair{cb->handle(), ca->handle()} : Pair{ca->handle(), cb->handle()};
      if (trigger) {
        trigger_now.push_back(key);
      } else {
        PairInfo info;
        info.point = gl(pt.getPositionWorldOnB());
        // Bullet's normal points from B towards A; the key's first is A unless swapped.
        info.normal = swap ? -gl(pt.m_normalWorldOnB) : gl(pt.m_normalWorldOnB);
        // The running number remembers the order of arrival, since the sort below does not keep
        // equal pairs in order by itself.
        solid_now.push_back({key, info, order++});
      }
    }
  }
  // One entry a pair, in pair order; a solid pair keeps its first contact.
  std::sort(trigger_now.begin(), trigger_now.end());
  trigger_now.erase(std::unique(trigger_now.begin(), trigger_now.end()), trigger_now.end());
  std::sort(solid_now.begin(), solid_now.end(), [](const SolidContact& a, const SolidContact& b) {
    return a.pair != b.pair ? a.pair < b.pair : a.order < b.order;
  });
  // Keeps the first of each run of equal pairs, which after the sort is the contact with the
  // lowest number.
  solid_now.erase(std::unique(solid_now.begin(), solid_now.end(),
                              [](const SolidContact& a, const SolidContact& b) { return a.pair == b.pair; }),
                  solid_now.end());
  // The binary searches here and in the next helper work because the old lists were sorted by the
  // step that made them.
  auto had_solid = [&](const Pair& key) {
    auto it = std::lower_bound(solid_before.begin(), solid_before.end(), key,
                               [](const SolidContact& c, const Pair& k) { return c.pair < k; });
    return it != solid_before.end() && it->pair == key;
  };
  auto has = [](const std::vector<Pair>& pairs, const Pair& key) {
    return std::binary_search(pairs.begin(), pairs.end(), key);
  };
  // Zero for a collider without a body, so a ball that hits the ground reports its own speed.
  auto body_velocity = [&](Handle collider) -> glm::vec3 {
    auto o = owner.find(collider);
    if (o == owner.end()) return glm::vec3(0);
    auto b = bodies.find(o->second);
    return b == bodies.end() ? glm::vec3(0) : b->second.pre_velocity;
  };
  // Events not yet taken by dispatch_callbacks are dropped here, so it has to run between two
  // steps for each event to arrive.
  events.clear();
  for (const SolidContact& sc : solid_now) {
    if (had_solid(sc.pair)) continue;
    // Speed of the first relative to the second. The delivery reverses the sign for the second.
    Event e{Event::CollisionEnter, sc.pair, sc.info,
            body_velocity(sc.pair.first) - body_velocity(sc.pair.second)};
    events.push_back(e);
  }
  for (const Pair& key : trigger_now)
    events.push_back({has(trigger_before, key) ? Event::TriggerStay : Event::TriggerEnter, key, {}, {}});
  // What was there last step and is missing now has ended, whether the two moved apart or one of
  // them was removed.
  for (const Pair& key : trigger_before)
    if (!has(trigger_now, key)) events.push_back({Event::TriggerExit, key, {}, {}});
}

// ---------------------------------------------------------------- Physics3D

Physics3D::Physics3D() : world_(std::make_unique<Physics3DWorld>()) {}
// Defined here, where Physics3DWorld is complete, as the unique pointer needs in order to delete
// it.
Physics3D::~Physics3D() = default;

bool Physics3D::locked() const { return world_->locked; }
glm::vec3 Physics3D::gravity() const { return gl(world_->world.getGravity()); }
void Physics3D::set_gravity(const glm::vec3& g) { world_->world.setGravity(bt(g)); }

void Physics3D::attach(Collider3D& c) {
  // While Bullet steps, its lists must not change, so the request is queued. step carries the
  // queue out in order afterwards.
  if (world_->locked) {
    world_->pending_colliders.push_back({true, c.handle()});
    return;
  }
  world_->add_collider(c);
}
void Physics3D::detach(Collider3D& c) {
  if (world_->locked) {
    world_->pending_colliders.push_back({false, c.handle()});
    return;
  }
  world_->remove_collider(c.handle());
}
void Physics3D::attach(Rigidbody& rb) {
  // Unlike a collider, a body is refused and not queued here, so it stays unregistered.
  if (world_->locked) {
    log_error("A Rigidbody was enabled while the 3D world steps");
    return;
  }
  world_->add_body(rb);
}
void Physics3D::detach(Rigidbody& rb) { world_->park_body(rb.handle()); }

void Physics3D::attach(WheelCollider& w) {
  Rigidbody* rb = w.attached_rigidbody();
  if (!rb) return;
  // If the body is not registered yet, nothing is recorded; add_body picks up the wheels that are
  // already enabled.
  auto it = world_->bodies.find(rb->handle());
  if (it == world_->bodies.end()) return;
  it->second.wheels.insert(w.handle());
  it->second.wheels_dirty = true;
  world_->wheel_owner[w.handle()] = rb->handle();
}
void Physics3D::detach(WheelCollider& w) {
  auto o = world_->wheel_owner.find(w.handle());
  if (o == world_->wheel_owner.end()) return;
  auto it = world_->bodies.find(o->second);
  if (it != world_->bodies.end()) {
    it->second.wheels.erase(w.handle());
    it->second.wheels_dirty = true;
    // Dropped at once, so that no step moves the removed wheel before the next sync builds a
    // vehicle from those that remain.
    world_->drop_vehicle(it->second);
  }
  world_->wheel_owner.erase(o);
}

// Creates an empty record and nothing more; sync_joints supplies the constraint.
void Physics3D::attach(Joint3D& j) { world_->joints[j.handle()]; }
void Physics3D::detach(Joint3D& j) {
  auto it = world_->joints.find(j.handle());
  if (it == world_->joints.end()) return;
  if (it->second.constraint) world_->world.removeConstraint(it->second.constraint.get());
  world_->joints.erase(it);
}

// Registers a static again after its pose, size or kind changed, since those are baked into its
// chunk. Colliders of bodies and triggers are not in this table and are left alone.
void Physics3D::sync_static(Collider3D& c) {
  auto it = world_->statics.find(c.handle());
  if (it == world_->statics.end()) return;
  world_->drop_single(c.handle());
  world_->make_single(c);
}

// Passes the last step's length, which sync_body and sync_joints still need for brakes and break
// limits although no time passes.
void Physics3D::sync() {
  if (world_->locked) return;
  world_->sync_all(world_->last_dt, false);
}

// Advances the world by dt. Poses are written back after the lock is lifted, and events are only
// gathered, so no callback runs from here.
void Physics3D::step(float dt) {
  Physics3DWorld& w = *world_;
  w.last_dt = dt;
  w.sync_all(dt, true);
  w.locked = true;
  // No substeps means that Bullet advances by exactly dt in one go, without saving up time or
  // interpolating poses.
  w.world.stepSimulation(dt, 0, dt);
  w.locked = false;
  w.write_back();
  w.gather_contacts();
  // Colliders switched on or off while the world was locked.
  std::vector<std::pair<bool, Handle>>& pending = w.pending_work;
  // The two lists trade storage, so both keep their capacity from step to step.
  pending.clear();
  pending.swap(w.pending_colliders);
  for (auto& [on, h] : pending) {
    if (on) {
      // Resolved now, because the collider may have been destroyed since it was queued.
      if (auto* c = resolve_as<Collider3D>(h)) w.add_collider(*c);
    } else {
      w.remove_collider(h);
    }
  }
}

// Delivers the gathered events, each to both sides. Callbacks may destroy objects, which is why
// colliders are looked up again between calls.
void Physics3D::dispatch_callbacks() {
  // Delivered from a list of their own, so a callback that steps the world
  // adds to the next list, not this one; both keep their capacity.
  std::vector<Physics3DWorld::Event> events;
  events.swap(world_->dispatching);
  events.clear();
  events.swap(world_->events);
  for (const auto& e : events) {
    auto* a = resolve_as<Collider3D>(e.pair.first);
    auto* b = resolve_as<Collider3D>(e.pair.second);
    if (!a || !b) continue;
    // A trigger's exit is delivered even when one of the two has been disabled, as that may be the
    // reason for it. The other kinds need both enabled.
    if (e.kind != Physics3DWorld::Event::TriggerExit && (!a->is_active_and_enabled() || !b->is_active_and_enabled()))
      continue;
    auto send = [&](Collider3D& to, Collider3D& other, bool first) {
      const Handle oh = other.handle();
      for (GameObject* g : receivers(to)) {
        deliver_to_components(*g, "physics", [&](Component& comp) {
          // An earlier component's callback may have destroyed the other collider, so it is
          // resolved for each component.
          auto* o = resolve_as<Collider3D>(oh);
          if (!o) return;
          switch (e.kind) {
            case Physics3DWorld::Event::CollisionEnter: {
              Collision3D col;
              col.collider = o;
              col.rigidbody = o->attached_rigidbody();
              col.point = e.info.point;
              // The normal points towards the receiver: for a ball on level ground the ball gets
              // (0, 1, 0) and the ground (0, -1, 0).
              col.normal = first ? e.info.normal : -e.info.normal;
              col.relative_velocity = first ? e.relative_velocity : -e.relative_velocity;
              col.relative_speed = glm::length(e.relative_velocity);
              comp.on_collision_enter(col);
              break;
            }
            case Physics3DWorld::Event::TriggerEnter: comp.on_trigger_enter(*o); break;
            case Physics3DWorld::Event::TriggerStay: comp.on_trigger_stay(*o); break;
            case Physics3DWorld::Event::TriggerExit: comp.on_trigger_exit(*o); break;
          }
        });
      }
    };
    send(*a, *b, true);
    // The callbacks of the first side may have destroyed either collider.
    a = resolve_as<Collider3D>(e.pair.first);
    b = resolve_as<Collider3D>(e.pair.second);
    if (a && b) send(*b, *a, false);
  }
  events.clear();
  world_->dispatching.swap(events);
}

// ---------------------------------------------------------------- queries

namespace {

// The shared test of the queries. It takes the null that collider_of returns for an object it
// cannot place, and lets triggers through only on request.
bool accept(const Collider3D* c, unsigned mask, bool hit_triggers) {
  return c && in_mask(*c, mask) && (hit_triggers || !c->is_trigger);
}

// Collects the hits of one ray. Without a list it keeps the nearest and shortens the ray as it
// goes; with one it leaves the ray at full length and stores each accepted hit.
struct RayAll final : btCollisionWorld::RayResultCallback {
  const Physics3DWorld* w;
  unsigned mask;
  bool triggers;
  bool closest_only;
  btVector3 from, to;
  std::vector<RaycastHit>* hits;  // every hit, unless closest_only
  RaycastHit closest;
  RayAll(const Physics3DWorld* world, unsigned m, bool t, std::vector<RaycastHit>* all, btVector3 a, btVector3 b)
      : w(world), mask(m), triggers(t), closest_only(all == nullptr), from(a), to(b), hits(all) {
    // The default caster loses precision against large boxes (a long road slab).
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider3D* c = w->collider_of(r.m_collisionObject, part, child, gl(from.lerp(to, r.m_hitFraction)));
    // The unchanged fraction means that a rejected object does not stop the ray, so a collider
    // behind it can still be found.
    if (!accept(c, mask, triggers)) return m_closestHitFraction;
    // The fraction starts at 1, so a first hit at the very end of the ray would count as no
    // closer. The test for an existing hit lets it in.
    if (closest_only && r.m_hitFraction >= m_closestHitFraction && closest) return m_closestHitFraction;
    RaycastHit h;
    h.collider = c;
    h.point = gl(from.lerp(to, r.m_hitFraction));
    // Bullet may report the normal in the object's frame, in which case it still has to be turned.
    const btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    h.normal = glm::normalize(gl(n));
    // The fraction runs from 0 to 1 over the ray: 0.25 of 100 is 25.
    h.distance = (to - from).length() * r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    if (closest_only) {
      closest = h;
      m_closestHitFraction = r.m_hitFraction;
    } else {
      hits->push_back(h);
    }
    return closest_only ? r.m_hitFraction : m_closestHitFraction;
  }
};

// Keeps the nearest accepted hit of a swept shape. Rejected colliders leave the fraction alone and
// so do not hide what lies behind them.
struct SweepClosest final : btCollisionWorld::ConvexResultCallback {
  const Physics3DWorld* w;
  unsigned mask;
  bool triggers;
  RaycastHit best;
  float length;
  SweepClosest(const Physics3DWorld* world, unsigned m, bool t, float len) : w(world), mask(m), triggers(t), length(len) {}
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider3D* c = w->collider_of(r.m_hitCollisionObject, part, child, gl(r.m_hitPointLocal));
    if (!accept(c, mask, triggers)) return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    best.collider = c;
    // Despite its name, Bullet gives this point in world space for a sweep, so it is not
    // transformed.
    best.point = gl(r.m_hitPointLocal);
    const btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    best.normal = glm::normalize(gl(n));
    // How far the shape travels before it touches, not the distance from its start to the point of
    // contact.
    best.distance = length * r.m_hitFraction;
    return r.m_hitFraction;
  }
};

// A body's swept collider: the closest hit that stands in the way.
struct SweepBlocking final : btCollisionWorld::ConvexResultCallback {
  const Physics3DWorld* w;
  const btCollisionObject* self;
  unsigned mask;
  btVector3 dir;
  float walkable_y;
  float length;
  RaycastHit best;
  SweepBlocking(const Physics3DWorld* world, const btCollisionObject* me, unsigned m, const btVector3& d, float walk,
                float len)
      : w(world), self(me), mask(m), dir(d), walkable_y(walk), length(len) {}
  // The body would otherwise hit itself at the start, and triggers do not stand in anyone's way.
  // Both are turned away before the costly test.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self || o->getUserIndex() == kKindTrigger) return false;
    return ConvexResultCallback::needsCollision(proxy);
  }
  // The tests for direction and slope come before the fraction is lowered, so that the ground
  // under a body cannot hide a wall further on. Head on, normal and motion give -1; closer than
  // about 1.1 degrees to the surface counts as running along it. With walkable_y at 0.7, slopes up
  // to about 45 degrees do not block.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() < 1e-12f) return m_closestHitFraction;
    n.normalize();
    // Left or run along, or ground to ride up: not in the way.
    if (n.dot(dir) > -0.02f || n.y() >= walkable_y) return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider3D* c = w->collider_of(r.m_hitCollisionObject, part, child, gl(r.m_hitPointLocal));
    if (!accept(c, mask, false)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    best.collider = c;
    best.point = gl(r.m_hitPointLocal);
    best.normal = gl(n);
    best.distance = length * r.m_hitFraction;
    return r.m_hitFraction;
  }
};

// Lists the colliders that a query shape touches, each one once.
struct OverlapAll final : btCollisionWorld::ContactResultCallback {
  const Physics3DWorld* w;
  const btCollisionObject* query;
  unsigned mask;
  bool triggers;
  std::vector<Collider3D*>& found;
  OverlapAll(const Physics3DWorld* world, const btCollisionObject* q, unsigned m, bool t, std::vector<Collider3D*>& out)
      : w(world), query(q), mask(m), triggers(t), found(out) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int part0, int index0,
                           const btCollisionObjectWrapper* b, int part1, int index1) override {
    // Bullet also reports points where the shapes are merely near each other; a positive distance
    // is a gap and does not count.
    if (cp.getDistance() > 0) return 0;
    // The query can arrive as either side, so the part, index and point are taken from the side
    // that is not the query.
    const bool a_is_query = a->getCollisionObject() == query;
    const btCollisionObject* other = a_is_query ? b->getCollisionObject() : a->getCollisionObject();
    Collider3D* c = a_is_query ? w->collider_of(other, part1, index1, gl(cp.getPositionWorldOnB()))
                               : w->collider_of(other, part0, index0, gl(cp.getPositionWorldOnA()));
    // A collider can touch at several points and would otherwise be listed for each of them.
    if (accept(c, mask, triggers) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
};

}  // namespace

// The common core of the ray queries. With a list given, the hits go there and the returned hit
// stays empty; without one, the nearest is returned.
RaycastHit Physics3D::cast_ray(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                unsigned layer_mask, bool hit_triggers, std::vector<RaycastHit>* all) {
  if (world_->locked) {
    log_error("A ray was cast while the 3D world steps");
    return {};
  }
  // Moves and changes made since the last step are brought in first, so the ray sees the scene as
  // it is now.
  sync();
  const float len = glm::length(direction);
  // Written as a negated comparison so that a distance that is not a number is refused too. A zero
  // direction would be divided by below.
  if (len <= 0 || !(max_distance > 0)) return {};
  // Bullet needs an end point, so an endless ray is given a long finite reach.
  const float reach = std::isfinite(max_distance) ? max_distance : 1e5f;
  const btVector3 from = bt(origin), to = bt(origin + direction / len * reach);
  RayAll cb(world_.get(), layer_mask, hit_triggers, all, from, to);
  world_->world.rayTest(from, to, cb);
  return cb.closest;
}

void Physics3D::raycast_all(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                            std::vector<RaycastHit>& hits, unsigned layer_mask, bool hit_triggers) {
  hits.clear();
  cast_ray(origin, direction, max_distance, layer_mask, hit_triggers, &hits);
  // Bullet reports hits in the order it meets the objects, not by distance.
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

std::vector<RaycastHit> Physics3D::raycast_all(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                               unsigned layer_mask, bool hit_triggers) {
  std::vector<RaycastHit> hits;
  raycast_all(origin, direction, max_distance, hits, layer_mask, hit_triggers);
  return hits;
}

RaycastHit Physics3D::raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                              unsigned layer_mask, bool hit_triggers) {
  return cast_ray(origin, direction, max_distance, layer_mask, hit_triggers, nullptr);
}

// Sweeps a ball along the direction and returns the first thing it touches. The distance in the
// hit is how far the centre travelled.
RaycastHit Physics3D::sphere_cast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                  float max_distance, unsigned layer_mask, bool hit_triggers) {
  if (world_->locked) {
    log_error("A sphere was cast while the 3D world steps");
    return {};
  }
  sync();
  const float len = glm::length(direction);
  if (len <= 0 || !(max_distance > 0) || radius <= 0) return {};
  const float reach = std::isfinite(max_distance) ? max_distance : 1e5f;
  btSphereShape sphere(radius);
  const btTransform from(btQuaternion::getIdentity(), bt(origin));
  const btTransform to(btQuaternion::getIdentity(), bt(origin + direction / len * reach));
  SweepClosest cb(world_.get(), layer_mask, hit_triggers, reach);
  world_->world.convexSweepTest(&sphere, from, to, cb);
  return cb.best;
}

// Tells what would stop the body on its way along the motion, without moving it. An empty hit also
// results when the world is locked, the motion is zero, or the body is parked or unknown.
RaycastHit Physics3D::sweep(const Rigidbody& body, const glm::vec3& motion, float walkable_y, unsigned layer_mask) {
  if (world_->locked) {
    log_error("A body was swept while the 3D world steps");
    return {};
  }
  sync();
  const float len = glm::length(motion);
  Physics3DWorld::Body* b = world_->body_record(body);
  if (!(len > 0) || !b || !b->in_world || !b->compound) return {};
  const btTransform& at = b->body->getWorldTransform();
  SweepBlocking cb(world_.get(), b->body.get(), layer_mask, bt(motion / len), walkable_y, len);
  // Each convex part along the same motion; the nearest hit of any stops the body.
  for (int i = 0; i < b->compound->getNumChildShapes(); ++i) {
    const btCollisionShape* shape = b->compound->getChildShape(i);
    // Bullet can sweep convex shapes only, so the mesh parts of a kinematic body are passed over.
    if (!shape->isConvex()) continue;
    const btTransform from = at * b->compound->getChildTransform(i);
    btTransform to = from;
    // The part is shifted and not turned: the sweep treats the motion as a straight line.
    to.setOrigin(from.getOrigin() + bt(motion));
    world_->world.convexSweepTest(static_cast<const btConvexShape*>(shape), from, to, cb);
  }
  return cb.best;
}

// Moves the body as far as the sweep allows and returns what stopped it. With a clear way it moves
// the full motion.
RaycastHit Physics3D::move_swept(Rigidbody& body, const glm::vec3& motion, float walkable_y, unsigned layer_mask) {
  // Into the solid by this much: Bullet makes no contact across a gap.
  constexpr float kBite = 0.003f;
  const RaycastHit hit = sweep(body, motion, walkable_y, layer_mask);
  const float len = glm::length(motion);
  if (!hit) {
    body.move_position(body.position() + motion);
    return hit;
  }
  // A motion of length 1 with a hit at 0.4 moves 0.403. The bite is capped so that the body does
  // not go further than asked. A hit implies a length above zero, so the division holds.
  body.move_position(body.position() + motion * (std::min(len, hit.distance + kBite) / len));
  // The contact made by this move should report the speed of the whole motion: 0.1 within a step
  // of 0.02 counts as 5. sync_body adds it at the next step.
  if (Physics3DWorld::Body* b = world_->body_record(body)) b->move_velocity = motion / world_->last_dt;
  return hit;
}

namespace {
// Tests a temporary object that does not join the world, so a query leaves no trace in the
// broadphase or the contact lists.
void overlap_with(Physics3DWorld& w, btCollisionShape& shape, const btTransform& tr, unsigned mask, bool triggers,
                  std::vector<Collider3D*>& found) {
  btCollisionObject query;
  query.setCollisionShape(&shape);
  query.setWorldTransform(tr);
  query.setUserIndex(kKindQuery);
  OverlapAll cb(&w, &query, mask, triggers, found);
  w.world.contactTest(&query, cb);
}
}  // namespace

// Fills the caller's list, which is emptied first. While the world steps it stays empty, and
// nothing is logged.
void Physics3D::overlap_sphere(const glm::vec3& center, float radius, std::vector<Collider3D*>& found,
                               unsigned layer_mask, bool hit_triggers) {
  found.clear();
  if (world_->locked) return;
  sync();
  btSphereShape sphere(std::max(radius, 1e-4f));
  overlap_with(*world_, sphere, btTransform(btQuaternion::getIdentity(), bt(center)), layer_mask, hit_triggers, found);
}

std::vector<Collider3D*> Physics3D::overlap_sphere(const glm::vec3& center, float radius, unsigned layer_mask,
                                                   bool hit_triggers) {
  std::vector<Collider3D*> found;
  overlap_sphere(center, radius, found, layer_mask, hit_triggers);
  return found;
}

void Physics3D::overlap_box(const glm::vec3& center, const glm::vec3& half_extents, std::vector<Collider3D*>& found,
                            const glm::quat& rotation, unsigned layer_mask, bool hit_triggers) {
  found.clear();
  if (world_->locked) return;
  sync();
  // Each side is held above zero, so that a flat or negative size still makes a valid box.
  btBoxShape box(bt(glm::max(half_extents, glm::vec3(1e-4f))));
  overlap_with(*world_, box, pose(center, rotation), layer_mask, hit_triggers, found);
}

std::vector<Collider3D*> Physics3D::overlap_box(const glm::vec3& center, const glm::vec3& half_extents,
                                                const glm::quat& rotation, unsigned layer_mask, bool hit_triggers) {
  std::vector<Collider3D*> found;
  overlap_box(center, half_extents, found, rotation, layer_mask, hit_triggers);
  return found;
}

// Parked bodies and those no sync has placed yet do not count.
int Physics3D::body_count() const {
  int n = 0;
  for (auto& [h, b] : world_->bodies)
    if (b.in_world) ++n;
  return n;
}
// Flushed first, so that colliders still waiting in the queue are counted and dropped ones are
// not. Triggers are included.
int Physics3D::static_count() const {
  world_->flush_singles();
  return static_cast<int>(world_->statics.size() + world_->triggers.size());
}
// Counts the distinct cached shapes. The scaling wrappers around meshes belong to single colliders
// and are not among them.
int Physics3D::shared_shape_count() const {
  return static_cast<int>(world_->shapes.boxes.size() + world_->shapes.spheres.size() +
                          world_->shapes.capsules.size() + world_->shapes.meshes.size());
}

// Folds pose and velocities of the bodies in the world into one number, so that two runs can be
// compared. The exact bits count, which makes even the smallest drift visible, and the bodies go
// in in the order of the map.
uint64_t Physics3D::state_hash() const {
  uint64_t h = 1469598103934665603ull;
  // Takes the float's bytes from the lowest up, by shifting and not by address, so the byte order
  // of the machine does not matter. Since -0 and 0 have different bits, they give different
  // results.
  auto mix = [&](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      h ^= (bits >> (8 * i)) & 0xffu;
      h *= 1099511628211ull;
    }
  };
  for (auto& [handle, b] : world_->bodies) {
    if (!b.in_world) continue;
    const btTransform& t = b.body->getWorldTransform();
    for (int i = 0; i < 3; ++i) mix(t.getOrigin()[i]);
    const btQuaternion q = t.getRotation();
    mix(q.x());
    mix(q.y());
    mix(q.z());
    mix(q.w());
    for (int i = 0; i < 3; ++i) mix(b.body->getLinearVelocity()[i]);
    for (int i = 0; i < 3; ++i) mix(b.body->getAngularVelocity()[i]);
  }
  return h;
}

}  // namespace engine
