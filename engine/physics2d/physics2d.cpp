/*
 * Runs one Box2D world and keeps it in line with the engine's objects. Enabling a collider adds a
 * record under its handle; each sync pushes what changed on the objects into Box2D and makes
 * bodies still missing. A step syncs, simulates and writes poses and velocities back, while a
 * listener counts trigger contacts. dispatch_callbacks turns those counts into enter and exit
 * calls after the simulation, when Box2D again allows bodies to change. Queries sync first, then
 * find colliders by the handle in each fixture's user data.
 */
#include "engine/physics2d/physics2d.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include <box2d/box2d.h>

#include "engine/core/contact_delivery.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// The generation takes the upper 32 bits and the index the lower, so uintptr_t must have 64: index
// 5, generation 2 becomes 0x200000005.
uintptr_t pack(Handle h) { return (static_cast<uintptr_t>(h.generation) << 32) | h.index; }
Handle unpack(uintptr_t p) { return Handle{static_cast<uint32_t>(p & 0xffffffffu), static_cast<uint32_t>(p >> 32)}; }

// Null without a current engine, for a handle that no longer resolves, and for an object that is
// not a Collider2D.
Collider2D* resolve_collider(Handle h) {
  Engine* e = Engine::current_or_null();
  if (!e) return nullptr;
  return dynamic_cast<Collider2D*>(e->objects().resolve(h));
}

b2BodyType to_b2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Dynamic: return b2_dynamicBody;
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: break;
  }
  return b2_staticBody;
}

bool same_shape(const Collider2D::ShapeSpec& a, const Collider2D::ShapeSpec& b) {
  return a.kind == b.kind && a.center == b.center && a.half_size == b.half_size && a.radius == b.radius &&
         a.points == b.points;
}

bool is_prefix(const std::vector<glm::vec2>& prefix, const std::vector<glm::vec2>& whole) {
  return prefix.size() <= whole.size() && std::equal(prefix.begin(), prefix.end(), whole.begin());
}

// Angle about z of a rotation, radians (the x axis turned into the xy plane).
float z_angle(const glm::quat& q) {
  const glm::vec3 x = q * glm::vec3(1, 0, 0);
  return std::atan2(x.y, x.x);
}

using Pair = std::pair<Handle, Handle>;
Pair make_pair_sorted(Handle a, Handle b) { return b < a ? Pair{b, a} : Pair{a, b}; }

void deliver(GameObject& to, Collider2D& other, bool enter) {
  deliver_to_components(to, "trigger", [&](Component& c) {
    if (enter) {
      c.on_trigger_enter_2d(other);
    } else {
      c.on_trigger_exit_2d(other);
    }
  });
}

}  // namespace

struct Physics2D::World {
  // What Box2D was last given, or gave back, for one collider. sync_one compares the object with
  // it, so changing a field without the matching Box2D call hides that change. The body owns the
  // fixtures.
  struct Record {
    b2Body* body = nullptr;
    std::vector<b2Fixture*> fixtures;
    glm::vec2 pos{0};
    float angle = 0;
    glm::vec2 scale{1};
    bool trigger = false;
    Collider2D::ShapeSpec shape;
    // Segments: the last vertex that ended a segment (scaled, local).
    glm::vec2 last_vertex{0};
    bool has_vertex = false;
    b2BodyType type = b2_staticBody;
    float gravity_scale = 1;
    bool fixed_rotation = false;
    bool writes_back = false;  // the Rigidbody2D sits on the collider's own object
    glm::vec2 velocity{0};
    // Switched off: its body is disabled (out of the world, contacts ended)
    // and kept with its fixtures for when it is switched on again.
    bool parked = false;
  };

  struct Listener final : b2ContactListener {
    World* world = nullptr;
    void BeginContact(b2Contact* c) override { world->touch(c, +1); }
    void EndContact(b2Contact* c) override { world->touch(c, -1); }
  };

  b2World b2{b2Vec2(0.0f, -9.81f)};
  Listener listener;
  std::map<Handle, Record> records;
  std::map<Pair, int> touching;  // trigger contacts per collider pair (one per fixture pair)
  std::set<Pair> reported;       // pairs whose enter was delivered

  World() {
    listener.world = this;
    b2.SetContactListener(&listener);
  }
  ~World() {
    // Unhooked first, so that contacts ended by destroying the bodies no longer reach touch.
    b2.SetContactListener(nullptr);
    for (auto& [h, r] : records)
      if (r.body) b2.DestroyBody(r.body);
  }

  // An edge collider has one fixture per segment, so a box across two segments counts 2, and
  // leaving one of them leaves 1: still touching. The entry goes at zero, because
  // dispatch_callbacks reads a missing key as the end of the overlap. Two solid fixtures are not
  // counted.
  void touch(b2Contact* c, int delta) {
    b2Fixture* a = c->GetFixtureA();
    b2Fixture* b = c->GetFixtureB();
    if (!a->IsSensor() && !b->IsSensor()) return;
    const Pair key = make_pair_sorted(unpack(a->GetUserData().pointer), unpack(b->GetUserData().pointer));
    if (key.first == key.second) return;
    int& n = touching[key];
    n += delta;
    if (n <= 0) touching.erase(key);
  }

  void destroy_body(Record& r) {
    if (r.body) b2.DestroyBody(r.body);
    r.body = nullptr;
    r.fixtures.clear();
    r.has_vertex = false;
  }

  // CreateFixture copies the shape, so callers may pass one from the stack. The owner's handle
  // goes into the user data, where touch and the queries look for it.
  b2Fixture* add_fixture(Record& r, const b2Shape& shape, Handle owner) {
    b2FixtureDef def;
    def.shape = &shape;
    def.isSensor = r.trigger;
    def.density = 1.0f;
    def.friction = 0.4f;
    def.userData.pointer = pack(owner);
    b2Fixture* f = r.body->CreateFixture(&def);
    r.fixtures.push_back(f);
    return f;
  }

  // Adds segments for shape points from index `from` on.
  void add_segments(Record& r, const Collider2D::ShapeSpec& shape, size_t from, Handle owner) {
    const float slop = b2_linearSlop;
    const float skin = b2_polygonRadius + shape.radius * std::max(std::fabs(r.scale.x), std::fabs(r.scale.y));
    // A skipped vertex leaves last_vertex in place, so small steps add up: x = 0, 0.002, 0.004,
    // 0.006 at scale 1 with a slop of 0.005 gives one edge from 0 to 0.006. last_vertex also
    // outlives the call, which joins appended points to the old end.
    for (size_t i = from; i < shape.points.size(); ++i) {
      const glm::vec2 v = (shape.points[i] + shape.center) * r.scale;
      if (!r.has_vertex) {
        r.last_vertex = v;
        r.has_vertex = true;
        continue;
      }
      if (glm::length(v - r.last_vertex) <= slop) continue;  // merged with the previous vertex
      b2EdgeShape edge;
      edge.SetTwoSided(b2Vec2(r.last_vertex.x, r.last_vertex.y), b2Vec2(v.x, v.y));
      edge.m_radius = skin;
      add_fixture(r, edge, owner);
      r.last_vertex = v;
    }
  }

  // Destroying the old fixtures ends their contacts at once; the new ones begin theirs in the next
  // Step. dispatch_callbacks compares only the state it finds, so an overlap that is back by then
  // causes no exit and enter.
  void build_shapes(Record& r, const Collider2D::ShapeSpec& shape, Handle owner) {
    for (b2Fixture* f : r.fixtures) r.body->DestroyFixture(f);
    r.fixtures.clear();
    r.has_vertex = false;
    const glm::vec2 s = r.scale;
    const float slop = b2_linearSlop;
    switch (shape.kind) {
      case Collider2D::ShapeSpec::Box: {
        // Absolute values, since a mirrored object has a negative scale and the box needs positive
        // half sizes: 0.5 × -2 gives 1.
        const float hx = std::fabs(shape.half_size.x * s.x);
        const float hy = std::fabs(shape.half_size.y * s.y);
        if (hx < slop || hy < slop) break;  // too thin to make a polygon
        b2PolygonShape box;
        const glm::vec2 c = shape.center * s;
        box.SetAsBox(hx, hy, b2Vec2(c.x, c.y), 0.0f);
        add_fixture(r, box, owner);
        break;
      }
      case Collider2D::ShapeSpec::Circle: {
        const float rad = shape.radius * std::max(std::fabs(s.x), std::fabs(s.y));
        if (rad <= 0) break;
        b2CircleShape circle;
        const glm::vec2 c = shape.center * s;
        circle.m_p.Set(c.x, c.y);
        circle.m_radius = rad;
        add_fixture(r, circle, owner);
        break;
      }
      case Collider2D::ShapeSpec::Segments:
        add_segments(r, shape, 0, owner);
        break;
    }
    // Remembered even if the shape was too small for a fixture, so the same spec is not tried
    // again at each sync.
    r.shape = shape;
  }

  void sync_one(Handle h, Record& r, Collider2D& c) {
    Rigidbody2D* rb = c.attached_rigidbody();
    const b2BodyType type = rb ? to_b2(rb->body_type) : b2_staticBody;
    const float gscale = rb ? rb->gravity_scale : 1.0f;
    const bool fixed_rot = rb ? rb->freeze_rotation : false;
    const Transform& t = c.transform();
    const glm::vec3 p3 = t.position();
    const glm::vec2 pos(p3.x, p3.y);
    const float angle = z_angle(t.rotation());
    const glm::vec3 ls = t.lossy_scale();
    const glm::vec2 scale(ls.x, ls.y);
    Collider2D::ShapeSpec shape = c.shape_spec();
    // A collider below the Rigidbody2D has a body of its own, which takes type, gravity scale and
    // rotation lock from it but exchanges neither velocity nor simulated pose.
    r.writes_back = rb && &rb->game_object() == &c.game_object();

    if (!r.body) {
      b2BodyDef def;
      def.type = type;
      def.position.Set(pos.x, pos.y);
      def.angle = angle;
      def.gravityScale = gscale;
      def.fixedRotation = fixed_rot;
      // A resting trigger must still notice what moves into it.
      def.allowSleep = false;
      r.body = b2.CreateBody(&def);
      r.type = type;
      r.gravity_scale = gscale;
      r.fixed_rotation = fixed_rot;
      r.pos = pos;
      r.angle = angle;
      r.scale = scale;
      r.trigger = c.is_trigger;
      build_shapes(r, shape, h);
      if (rb && r.writes_back) {
        r.body->SetLinearVelocity(b2Vec2(rb->velocity.x, rb->velocity.y));
        r.velocity = rb->velocity;
      }
      return;
    }
    if (type != r.type) {
      r.body->SetType(type);
      r.type = type;
    }
    if (gscale != r.gravity_scale) {
      r.body->SetGravityScale(gscale);
      r.gravity_scale = gscale;
    }
    if (fixed_rot != r.fixed_rotation) {
      r.body->SetFixedRotation(fixed_rot);
      r.fixed_rotation = fixed_rot;
    }
    // The record holds the object's pose as last read or written, so a difference means something
    // other than the simulation moved the object; the body jumps there.
    if (pos != r.pos || angle != r.angle) {
      r.body->SetTransform(b2Vec2(pos.x, pos.y), angle);
      r.body->SetAwake(true);
      r.pos = pos;
      r.angle = angle;
    }
    const bool trigger = c.is_trigger;
    if (scale != r.scale || trigger != r.trigger || !same_shape(shape, r.shape)) {
      // A polyline that only grew at its end keeps its fixtures and their contacts: going from 3
      // points to 5, only those at index 3 and 4 are added. A new centre, radius, scale or trigger
      // flag rebuilds everything.
      const bool append = scale == r.scale && trigger == r.trigger && shape.kind == Collider2D::ShapeSpec::Segments &&
                          r.shape.kind == shape.kind && shape.center == r.shape.center && shape.radius == r.shape.radius &&
                          is_prefix(r.shape.points, shape.points);
      r.scale = scale;
      r.trigger = trigger;
      if (append) {
        const size_t from = r.shape.points.size();
        add_segments(r, shape, from, h);
        r.shape = std::move(shape);
      } else {
        build_shapes(r, shape, h);
      }
    }
    if (rb && r.writes_back && rb->velocity != r.velocity) {
      r.body->SetLinearVelocity(b2Vec2(rb->velocity.x, rb->velocity.y));
      r.velocity = rb->velocity;
    }
  }

  void sync_all() {
    // Collected first, because erasing inside the loop would invalidate its iterator.
    std::vector<Handle> gone;
    for (auto& [h, r] : records) {
      Collider2D* c = resolve_collider(h);
      if (!c) {
        gone.push_back(h);
        continue;
      }
      // Comes after resolving, so the record of a destroyed collider goes even while parked.
      if (r.parked) continue;
      sync_one(h, r, *c);
    }
    for (Handle h : gone) {
      auto it = records.find(h);
      if (it == records.end()) continue;
      destroy_body(it->second);
      records.erase(it);
    }
  }

  // Simulated poses of dynamic and kinematic bodies go back to their objects.
  void write_back() {
    for (auto& [h, r] : records) {
      if (!r.body || r.parked || !r.writes_back || r.type == b2_staticBody) continue;
      Collider2D* c = resolve_collider(h);
      if (!c) continue;
      Rigidbody2D* rb = c->attached_rigidbody();
      const b2Vec2 p = r.body->GetPosition();
      const float a = r.body->GetAngle();
      const b2Vec2 v = r.body->GetLinearVelocity();
      Transform& t = c->transform();
      if (p.x != r.pos.x || p.y != r.pos.y) {
        const glm::vec3 old = t.position();
        t.set_position(glm::vec3(p.x, p.y, old.z));
        r.pos = {p.x, p.y};
      }
      if (a != r.angle) {
        t.set_rotation(glm::angleAxis(a - r.angle, glm::vec3(0, 0, 1)) * t.rotation());
        // z_angle stays within -π..π while a body's angle can grow past it: 3.2 reads back as
        // about -3.083. Record and body both take the value read back, or the next sync would see
        // a turn that nobody made and set the pose again.
        r.angle = z_angle(t.rotation());
        r.body->SetTransform(r.body->GetPosition(), r.angle);
      }
      if (rb) {
        rb->velocity = {v.x, v.y};
        // Recorded too, or the next sync would take the simulated velocity for one set by game
        // code.
        r.velocity = rb->velocity;
      }
    }
  }

  Record* find(const Collider2D& c) {
    auto it = records.find(c.handle());
    return it == records.end() || it->second.parked ? nullptr : &it->second;
  }
};

// ---- colliders ----

Rigidbody2D* Collider2D::attached_rigidbody() const { return game_object().get_component_in_parent<Rigidbody2D>(); }

// Only registers the collider; its body is made at the next sync, so fields set right after
// enabling still shape it.
void Collider2D::on_enable() { Engine::current().physics2d().attach(*this); }
void Collider2D::on_disable() {
  if (Engine* e = Engine::current_or_null()) e->physics2d().detach(*this);
}

bool Collider2D::overlap_point(glm::vec2 world_point) const {
  Physics2D& p = Engine::current().physics2d();
  p.sync();
  return p.collider_contains(*this, world_point);
}

Bounds2D Collider2D::bounds() const {
  Physics2D& p = Engine::current().physics2d();
  p.sync();
  Bounds2D b;
  if (!p.collider_bounds(*this, b)) {
    const glm::vec3 pos = transform().position();
    b.min = b.max = glm::vec2(pos.x, pos.y);
  }
  return b;
}

Collider2D::ShapeSpec BoxCollider2D::shape_spec() const {
  ShapeSpec s;
  s.kind = ShapeSpec::Box;
  s.center = offset;
  s.half_size = size * 0.5f;
  return s;
}

Collider2D::ShapeSpec CircleCollider2D::shape_spec() const {
  ShapeSpec s;
  s.kind = ShapeSpec::Circle;
  s.center = offset;
  s.radius = radius;
  return s;
}

Collider2D::ShapeSpec EdgeCollider2D::shape_spec() const {
  ShapeSpec s;
  s.kind = ShapeSpec::Segments;
  s.center = offset;
  s.radius = edge_radius;
  s.points = points_;
  return s;
}

// ---- the world ----

Physics2D::Physics2D() : world_(std::make_unique<World>()) {}
Physics2D::~Physics2D() = default;

glm::vec2 Physics2D::gravity() const {
  const b2Vec2 g = world_->b2.GetGravity();
  return {g.x, g.y};
}
void Physics2D::set_gravity(glm::vec2 g) { world_->b2.SetGravity(b2Vec2(g.x, g.y)); }

void Physics2D::attach(Collider2D& collider) {
  // An existing record is kept, so a collider switched off and on gets its old body back. A parked
  // record has a body, because detach erases those without one.
  World::Record& r = world_->records.try_emplace(collider.handle()).first->second;
  if (!r.parked) return;
  // Back as a new body would start: the next sync sets its pose and velocity.
  r.parked = false;
  r.body->SetEnabled(true);
  r.body->SetAngularVelocity(0);
  r.body->SetLinearVelocity(b2Vec2(0, 0));
  r.velocity = glm::vec2(0);
}

void Physics2D::detach(Collider2D& collider) {
  auto it = world_->records.find(collider.handle());
  if (it == world_->records.end()) return;
  if (!it->second.body) {
    world_->records.erase(it);
    return;
  }
  // Disabling ends its contacts as destroying did: exits follow at the next dispatch.
  it->second.body->SetEnabled(false);
  it->second.parked = true;
}

void Physics2D::sync() { world_->sync_all(); }

int Physics2D::body_count() const {
  int n = 0;
  for (auto& [h, r] : world_->records)
    if (r.body && !r.parked) ++n;
  return n;
}

// Objects go in first, so that changes by game code take part in this step. The 8 and 3 are
// Box2D's velocity and position iterations.
void Physics2D::step(float dt) {
  world_->sync_all();
  world_->b2.Step(dt, 8, 3);
  world_->write_back();
}

// Compares the overlaps that exist now with those already reported: a new one gives an enter, a
// missing one an exit. One that began and ended since the last call gives neither, and one that
// lasts is not repeated.
void Physics2D::dispatch_callbacks() {
  struct Event {
    Pair pair;
    bool enter;
  };
  std::vector<Event> events;
  for (auto& [pair, n] : world_->touching)
    if (n > 0 && !world_->reported.count(pair)) events.push_back({pair, true});
  for (const Pair& pair : world_->reported)
    if (!world_->touching.count(pair)) events.push_back({pair, false});
  // All of reported is updated before the first callback, so contacts that callbacks change are
  // left for the next dispatch.
  for (const Event& e : events) {
    if (e.enter) {
      world_->reported.insert(e.pair);
    } else {
      world_->reported.erase(e.pair);
    }
  }
  // Callbacks may move, disable or destroy colliders; each event checks again.
  for (const Event& e : events) {
    Collider2D* a = resolve_collider(e.pair.first);
    Collider2D* b = resolve_collider(e.pair.second);
    if (!a || !b) continue;
    // An enter is dropped if either collider has been switched off meanwhile; an exit goes on,
    // since disabling is itself a way to cause one.
    if (e.enter && (!a->is_active_and_enabled() || !b->is_active_and_enabled())) continue;
    GameObject& ga = a->game_object();
    GameObject& gb = b->game_object();
    deliver(ga, *b, e.enter);
    // Resolved again, because callbacks on the first object may have destroyed either collider.
    if (resolve_collider(e.pair.first) && resolve_collider(e.pair.second)) deliver(gb, *a, e.enter);
  }
}

bool Physics2D::collider_bounds(const Collider2D& collider, Bounds2D& out) const {
  const World::Record* r = world_->find(collider);
  if (!r || !r->body || r->fixtures.empty()) return false;
  bool first = true;
  for (b2Fixture* f : r->fixtures) {
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, r->body->GetTransform(), 0);
    // Polygons and edges carry Box2D's collision skin; the bounds are the shape's own.
    const float skin = f->GetType() == b2Shape::e_circle ? 0.0f : b2_polygonRadius;
    const glm::vec2 lo(box.lowerBound.x + skin, box.lowerBound.y + skin);
    const glm::vec2 hi(box.upperBound.x - skin, box.upperBound.y - skin);
    if (first) {
      out.min = lo;
      out.max = hi;
      first = false;
    } else {
      out.min = glm::min(out.min, lo);
      out.max = glm::max(out.max, hi);
    }
  }
  return true;
}

bool Physics2D::collider_contains(const Collider2D& collider, glm::vec2 point) const {
  const World::Record* r = world_->find(collider);
  if (!r || !r->body) return false;
  for (b2Fixture* f : r->fixtures)
    if (f->TestPoint(b2Vec2(point.x, point.y))) return true;
  return false;
}

namespace {
bool in_mask(const Collider2D& c, unsigned mask) {
  const int layer = c.game_object().layer;
  // A layer outside 0..31 matches no mask, not even kAllLayers, and the range test keeps the shift
  // defined. Layer 3 needs the bit worth 8.
  return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

// Box2D reports fixtures by their padded broadphase boxes, so TestPoint makes the real decision.
// Returning true moves on to the next fixture in either case.
struct PointQuery final : b2QueryCallback {
  b2Vec2 point;
  unsigned mask = kAllLayers;
  std::vector<Collider2D*> found;
  bool ReportFixture(b2Fixture* f) override {
    if (!f->TestPoint(point)) return true;
    Collider2D* c = resolve_collider(unpack(f->GetUserData().pointer));
    if (c && in_mask(*c, mask) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return true;
  }
};

// Fixtures arrive in no order of distance. After a hit at fraction 0.6 the ray is cut there, so
// later reports can only be nearer. best_fraction starts above 1, so the first accepted hit is
// taken.
struct RayQuery final : b2RayCastCallback {
  unsigned mask = kAllLayers;
  RaycastHit2D best;
  float best_fraction = 2.0f;
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    Collider2D* c = resolve_collider(unpack(f->GetUserData().pointer));
    if (!c || !in_mask(*c, mask)) return -1.0f;  // look past it
    if (fraction < best_fraction) {
      best_fraction = fraction;
      best.collider = c;
      best.point = {point.x, point.y};
      best.normal = {normal.x, normal.y};
      best.fraction = fraction;
    }
    return fraction;  // only nearer hits from now on
  }
};
}  // namespace

std::vector<Collider2D*> Physics2D::overlap_point_all(glm::vec2 point, unsigned layer_mask) {
  world_->sync_all();
  PointQuery q;
  q.point = b2Vec2(point.x, point.y);
  q.mask = layer_mask;
  b2AABB box;
  const float e = 1e-4f;
  box.lowerBound.Set(point.x - e, point.y - e);
  box.upperBound.Set(point.x + e, point.y + e);
  world_->b2.QueryAABB(&q, box);
  return q.found;
}

Collider2D* Physics2D::overlap_point(glm::vec2 point, unsigned layer_mask) {
  std::vector<Collider2D*> all = overlap_point_all(point, layer_mask);
  return all.empty() ? nullptr : all.front();
}

RaycastHit2D Physics2D::raycast(glm::vec2 origin, glm::vec2 direction, float distance, unsigned layer_mask) {
  RaycastHit2D hit;
  const float len = glm::length(direction);
  // This call also syncs the world for the cast below. distance and fraction stay 0, and the
  // normal points back along the ray: direction (2, 0) gives (-1, 0).
  if (Collider2D* inside = overlap_point(origin, layer_mask)) {
    hit.collider = inside;
    hit.point = origin;
    hit.normal = len > 0 ? -direction / len : glm::vec2(0);
    return hit;
  }
  if (len <= 0 || !(distance > 0)) return hit;
  const glm::vec2 dir = direction / len;
  const float reach = std::isfinite(distance) ? distance : 1e6f;
  const glm::vec2 end = origin + dir * reach;
  RayQuery q;
  q.mask = layer_mask;
  world_->b2.RayCast(&q, b2Vec2(origin.x, origin.y), b2Vec2(end.x, end.y));
  if (q.best.collider) {
    hit = q.best;
    // dir has unit length, so this is in world units: fraction 0.25 of a reach of 8 is 2. It must
    // precede the reset of fraction.
    hit.distance = hit.fraction * reach;
    if (!std::isfinite(distance)) hit.fraction = 0;
  }
  return hit;
}

}  // namespace engine
