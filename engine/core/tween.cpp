/*
 * Animates object properties, callback values and paths over time. A builder in the tween
 * namespace takes a record from the manager, fills in its target, values and a pair of begin and
 * apply functions, and adds it; the returned handle holds only the id. Each update spends the
 * delay, calls begin once, then calls apply with the eased progress until the duration is reached.
 * Finished or cancelled records are marked dead, taken out at the end of the update and kept as
 * spares for later tweens.
 */
#include "engine/core/tween.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace engine {

// ---- handle ----
detail::TweenRecord* TweenHandle::record() const {
  // Looked up by id on each call, because records are reused and a kept pointer could come to mean
  // another tween. Once the id is gone the setters do nothing.
  Engine* e = Engine::current_or_null();
  return e ? e->tweens().find(id_) : nullptr;
}
TweenHandle& TweenHandle::set_ease(Ease c) {
  if (auto* r = record()) r->curve = c;
  return *this;
}
TweenHandle& TweenHandle::set_delay(float s) {
  // update checks the delay on every step, so setting it on a running tween holds that tween still
  // for the given time.
  if (auto* r = record()) r->delay = s;
  return *this;
}
TweenHandle& TweenHandle::on_complete(std::function<void()> fn) {
  if (auto* r = record()) r->on_complete = std::move(fn);
  return *this;
}
TweenHandle& TweenHandle::set_ignore_time_scale(bool on) {
  if (auto* r = record()) r->realtime = on;
  return *this;
}
TweenHandle& TweenHandle::set_from() {
  // Read when the tween begins, so it has no effect after the first step past the delay.
  if (auto* r = record()) r->from = true;
  return *this;
}
void TweenHandle::cancel() {
  if (Engine* e = Engine::current_or_null()) e->tweens().cancel(id_);
}
bool TweenHandle::active() const {
  auto* r = record();
  return r && !r->dead;
}

// ---- manager ----
// Room for the usual number of tweens at once, so the lists do not grow on
// the frame two loops happen to restart together.
Tweens::Tweens() {
  records_.reserve(64);
  spare_.reserve(64);
}

// Drops the callbacks at once, so whatever they captured is released now and not when the record
// is next used. Up to 256 spares are kept; beyond that the record is freed. The caller's slot is
// empty afterwards.
void Tweens::recycle(std::unique_ptr<detail::TweenRecord>& r) {
  r->on_float = nullptr;
  r->on_vec3 = nullptr;
  r->on_vec4 = nullptr;
  r->on_complete = nullptr;
  if (spare_.size() < 256) spare_.push_back(std::move(r));
  r.reset();
}

std::unique_ptr<detail::TweenRecord> Tweens::acquire() {
  if (spare_.empty()) return std::make_unique<detail::TweenRecord>();
  std::unique_ptr<detail::TweenRecord> r = std::move(spare_.back());
  spare_.pop_back();
  // As new, keeping the room of its containers.
  std::vector<glm::vec3> points = std::move(r->points);
  points.clear();
  r->on_float = nullptr;
  r->on_vec3 = nullptr;
  r->on_vec4 = nullptr;
  r->on_complete = nullptr;
  *r = detail::TweenRecord{};
  r->points = std::move(points);
  return r;
}

uint64_t Tweens::add(std::unique_ptr<detail::TweenRecord> r) {
  r->id = next_id_++;
  // Copied out first, because r is null after the move.
  const uint64_t id = r->id;
  records_.push_back(std::move(r));
  return id;
}

detail::TweenRecord* Tweens::find(uint64_t id) const {
  // Goes from the newest back, so a setter chained onto a builder finds its record at once. Slots
  // can be empty while update is running.
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    if (*it && (*it)->id == id) return it->get();
  return nullptr;
}

void Tweens::cancel(uint64_t id) {
  // Marked and not erased, since a callback may cancel while update is walking the list by index.
  // update skips marked records and takes them out when it packs the list.
  if (auto* r = find(id)) r->dead = true;
}

void Tweens::cancel_target(Handle target) {
  for (auto& r : records_)
    if (r && r->target == target) r->dead = true;
}

bool Tweens::is_tweening(Handle target) const {
  for (auto& r : records_)
    if (r && !r->dead && r->target == target) return true;
  return false;
}

size_t Tweens::count() const {
  return static_cast<size_t>(std::count_if(records_.begin(), records_.end(), [](auto& r) { return r && !r->dead; }));
}

// Ordinary tweens advance by dt, those with realtime set by unscaled_dt.
void Tweens::update(float dt, float unscaled_dt) {
  // Tweens added by callbacks lie beyond n and take their first step in the next update.
  const size_t n = records_.size();
  for (size_t i = 0; i < n; ++i) {
    detail::TweenRecord* r = records_[i].get();
    if (r->dead) continue;
    // A tween whose target is gone ends without calling on_complete.
    if (!detail::resolve_handle(r->target)) {
      r->dead = true;
      continue;
    }
    float step = r->realtime ? unscaled_dt : dt;
    if (r->delay > 0) {
      r->delay -= step;
      if (r->delay > 0) continue;
      // With a delay of 0.05 and steps of 0.02, the third step brings the delay to -0.01, so 0.01
      // of it goes to the animation.
      step = -r->delay;  // what is left of this frame after the delay
      r->delay = 0;
    }
    // Begin waits until the delay is over, so a property tween starts from the value the object
    // has then, not from the one it had when the tween was made.
    if (!r->started) {
      r->started = true;
      r->begin(*r, r->from);
    }
    r->elapsed += step;
    // A duration of zero or less finishes on its first step and avoids the division. The cap at 1
    // makes a long frame end on the final value instead of passing it.
    const float t = r->duration <= 0 ? 1.0f : std::min(1.0f, r->elapsed / r->duration);
    r->apply(*r, ease(r->curve, t));
    if (t >= 1.0f) {
      r->dead = true;
      if (r->on_complete) {
        // Taken out before recycle, which clears the record's callbacks. From there on r must not
        // be used: the record may be freed or already serve a new tween.
        auto done = std::move(r->on_complete);
        // Spare before the call: the tween a loop starts from here takes this
        // record instead of needing a second one. Its slot stays empty (the
        // other lists skip empty slots) until the list is packed below.
        recycle(records_[i]);
        done();  // may add tweens: records_ can grow
      }
    }
  }
  // Finished records are kept for the next tweens (their callbacks let go now).
  size_t keep = 0;
  // Runs over the whole list, not just the first n, so tweens added by callbacks are kept. Live
  // records move down in order: from A, an empty slot, a dead C and D, the list becomes A and D.
  for (size_t i = 0; i < records_.size(); ++i) {
    if (!records_[i]) continue;
    if (!records_[i]->dead) {
      if (keep != i) records_[keep] = std::move(records_[i]);
      ++keep;
      continue;
    }
    recycle(records_[i]);
  }
  records_.resize(keep);
}

// ---- builders ----
namespace {

// How each kind of value sits in the record's four floats.
template <class V>
glm::vec4 pack(const V& v);
// float has no unpack of its own, because float_apply reads the x component directly.
template <class V>
V unpack(const glm::vec4& v);
template <>
glm::vec4 pack(const float& v) { return {v, 0, 0, 0}; }
template <>
glm::vec4 pack(const glm::vec3& v) { return {v, 0}; }
template <>
glm::vec3 unpack(const glm::vec4& v) { return glm::vec3(v); }
template <>
glm::vec4 pack(const glm::vec4& v) { return v; }
template <>
glm::vec4 unpack(const glm::vec4& v) { return v; }
template <>
glm::vec4 pack(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// glm::quat takes w first, while pack stores it last.
template <>
glm::quat unpack(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

GameObject* target_of(const detail::TweenRecord& r) { return static_cast<GameObject*>(detail::resolve_handle(r.target)); }

// The first component that implements Tintable wins; null when there is none.
Tintable* tintable_of(GameObject& g) {
  for (auto& c : g.components())
    if (auto* t = dynamic_cast<Tintable*>(c.get())) return t;
  return nullptr;
}

// A property of the target object: Ops gives get, set and mix.
template <class V, class Ops>
void property_begin(detail::TweenRecord& r, bool from) {
  GameObject* g = target_of(r);
  if (!g) return;
  const V to = unpack<V>(r.end_value);
  const V now = Ops::get(*g);
  // An object at 5 with a given value of 2 normally runs from 5 to 2. With from set it jumps to 2
  // here and runs back to 5.
  if (from) {
    r.from_value = pack(to);
    r.to_value = pack(now);
    Ops::set(*g, to);
  } else {
    r.from_value = pack(now);
    r.to_value = pack(to);
  }
}
template <class V, class Ops>
void property_apply(detail::TweenRecord& r, float t) {
  if (GameObject* g = target_of(r)) Ops::set(*g, Ops::mix(unpack<V>(r.from_value), unpack<V>(r.to_value), t));
}

// The object is not read here; property_begin fills in the real start and end later from
// end_value.
template <class V, class Ops>
TweenHandle make(GameObject& target, const V& to, float duration) {
  Tweens& tweens = Engine::current().tweens();
  std::unique_ptr<detail::TweenRecord> r = tweens.acquire();
  r->target = target.handle();
  r->duration = duration;
  r->end_value = r->from_value = r->to_value = pack(to);
  // The value type and property are fixed in these two function pointers, so update can run every
  // kind of tween without knowing either.
  r->begin = &property_begin<V, Ops>;
  r->apply = &property_apply<V, Ops>;
  return TweenHandle(tweens.add(std::move(r)));
}

// t is not clamped: going from 0 to 10, a curve that gives 1.1 yields 11, so an overshooting ease
// shows.
glm::vec3 vmix(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }
glm::vec4 cmix(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * t; }

struct Position {
  static glm::vec3 get(GameObject& o) { return o.transform().position(); }
  static void set(GameObject& o, const glm::vec3& v) { o.transform().set_position(v); }
  static glm::vec3 mix(const glm::vec3& a, const glm::vec3& b, float t) { return vmix(a, b, t); }
};
struct LocalPosition {
  static glm::vec3 get(GameObject& o) { return o.transform().local_position(); }
  static void set(GameObject& o, const glm::vec3& v) { o.transform().set_local_position(v); }
  static glm::vec3 mix(const glm::vec3& a, const glm::vec3& b, float t) { return vmix(a, b, t); }
};
struct LocalScale {
  static glm::vec3 get(GameObject& o) { return o.transform().local_scale(); }
  static void set(GameObject& o, const glm::vec3& v) { o.transform().set_local_scale(v); }
  static glm::vec3 mix(const glm::vec3& a, const glm::vec3& b, float t) { return vmix(a, b, t); }
};
struct LocalRotation {
  static glm::quat get(GameObject& o) { return o.transform().local_rotation(); }
  static void set(GameObject& o, const glm::quat& q) { o.transform().set_local_rotation(q); }
  // slerp takes the shorter way round, so a target one full turn away causes no visible motion.
  static glm::quat mix(const glm::quat& a, const glm::quat& b, float t) { return glm::slerp(a, b, t); }
};
struct Colour {
  static glm::vec4 get(GameObject& o) {
    Tintable* t = tintable_of(o);
    // Without a Tintable the tween reads white and set does nothing, yet it still runs its time
    // and completes.
    return t ? t->tint() : glm::vec4(1);
  }
  static void set(GameObject& o, const glm::vec4& c) {
    if (Tintable* t = tintable_of(o)) t->set_tint(c);
  }
  static glm::vec4 mix(const glm::vec4& a, const glm::vec4& b, float t) { return cmix(a, b, t); }
};

// Values handed to a callback.
void value_begin(detail::TweenRecord& r, bool swap) {
  // Both ends are known from the start, so set_from only swaps them: 0 to 1 becomes 1 to 0.
  if (swap) std::swap(r.from_value, r.to_value);
}
void float_apply(detail::TweenRecord& r, float t) {
  // From 2 to 6 at t 0.25 the callback gets 3.
  if (r.on_float) r.on_float(r.from_value.x + (r.to_value.x - r.from_value.x) * t);
}
void vec3_apply(detail::TweenRecord& r, float t) {
  if (r.on_vec3) r.on_vec3(vmix(glm::vec3(r.from_value), glm::vec3(r.to_value), t));
}
void vec4_apply(detail::TweenRecord& r, float t) {
  if (r.on_vec4) r.on_vec4(cmix(r.from_value, r.to_value, t));
}

// The owner is not changed by the tween; it only bounds its life, as update drops the record once
// the handle no longer resolves. The caller still has to set the callback and add the record.
std::unique_ptr<detail::TweenRecord> value_record(GameObject& owner, const glm::vec4& from, const glm::vec4& to,
                                                  float d, void (*apply)(detail::TweenRecord&, float)) {
  std::unique_ptr<detail::TweenRecord> r = Engine::current().tweens().acquire();
  r->target = owner.handle();
  r->duration = d;
  r->from_value = from;
  r->to_value = to;
  r->begin = &value_begin;
  r->apply = apply;
  return r;
}

// A path does not start from the object's current position: the first step puts it on the curve
// through the given points, or on the same curve walked backwards when from is set.
void path_begin(detail::TweenRecord& r, bool from) {
  if (from) std::reverse(r.points.begin(), r.points.end());
}
void path_apply(detail::TweenRecord& r, float t) {
  GameObject* o = target_of(r);
  if (!o || r.points.empty()) return;
  const glm::vec3 p = catmull_rom_path(r.points, t);
  if (r.local) {
    o->transform().set_local_position(p);
  } else {
    o->transform().set_position(p);
  }
}

}  // namespace

namespace tween {

TweenHandle move(GameObject& g, const glm::vec3& to, float d) { return make<glm::vec3, Position>(g, to, d); }
TweenHandle move_local(GameObject& g, const glm::vec3& to, float d) { return make<glm::vec3, LocalPosition>(g, to, d); }
TweenHandle scale(GameObject& g, const glm::vec3& to, float d) { return make<glm::vec3, LocalScale>(g, to, d); }
TweenHandle rotate_local(GameObject& g, const glm::vec3& euler_to, float d) {
  // Converted once here, so the tween blends whole rotations and not the three angles separately.
  return make<glm::quat, LocalRotation>(g, euler_to_quat(euler_to), d);
}
TweenHandle color(GameObject& g, const glm::vec4& to, float d) { return make<glm::vec4, Colour>(g, to, d); }

TweenHandle value(GameObject& owner, float from, float to, float d, std::function<void(float)> cb) {
  auto r = value_record(owner, pack(from), pack(to), d, &float_apply);
  r->on_float = std::move(cb);
  return TweenHandle(Engine::current().tweens().add(std::move(r)));
}

TweenHandle value(GameObject& owner, const glm::vec3& from, const glm::vec3& to, float d,
                  std::function<void(const glm::vec3&)> cb) {
  auto r = value_record(owner, pack(from), pack(to), d, &vec3_apply);
  r->on_vec3 = std::move(cb);
  return TweenHandle(Engine::current().tweens().add(std::move(r)));
}

TweenHandle value(GameObject& owner, const glm::vec4& from, const glm::vec4& to, float d,
                  std::function<void(const glm::vec4&)> cb) {
  auto r = value_record(owner, from, to, d, &vec4_apply);
  r->on_vec4 = std::move(cb);
  return TweenHandle(Engine::current().tweens().add(std::move(r)));
}

TweenHandle path(GameObject& g, std::vector<glm::vec3> points, float d, bool local) {
  Tweens& tweens = Engine::current().tweens();
  std::unique_ptr<detail::TweenRecord> r = tweens.acquire();
  r->target = g.handle();
  r->duration = d;
  // Copied and not moved in, so the room that acquire kept in the record's vector is used again.
  r->points.assign(points.begin(), points.end());
  r->local = local;
  r->begin = &path_begin;
  r->apply = &path_apply;
  return TweenHandle(tweens.add(std::move(r)));
}

// Also stops value tweens that have g as their owner, since both kinds store it as the target.
void cancel(GameObject& g) { Engine::current().tweens().cancel_target(g.handle()); }
bool is_tweening(const GameObject& g) { return Engine::current().tweens().is_tweening(g.handle()); }

}  // namespace tween

// Evaluates a Catmull-Rom spline that passes through every point. Each segment gets an equal share
// of t whatever its length, so widely spaced points are crossed faster. No points give the origin,
// a single point gives itself.
glm::vec3 catmull_rom_path(const std::vector<glm::vec3>& p, float t) {
  if (p.empty()) return glm::vec3(0);
  if (p.size() == 1) return p[0];
  // Clamped, so an easing curve that overshoots stops at the ends of the path.
  t = clamp01(t);
  const int segments = static_cast<int>(p.size()) - 1;
  const float f = t * static_cast<float>(segments);
  // Four points make three segments: t 0.5 gives f 1.5, so segment 1 at u 0.5. At t 1, f is 3 and
  // the cap selects segment 2 with u 1, which is the last point; without it p[i + 1] would lie
  // past the end.
  const int i = std::min(static_cast<int>(f), segments - 1);
  const float u = f - static_cast<float>(i);
  const glm::vec3& p1 = p[i];
  const glm::vec3& p2 = p[i + 1];
  // The end segments lack an outer neighbour, so one is made by mirroring the inner point. With
  // only two points the curve becomes a straight line.
  const glm::vec3 p0 = i > 0 ? p[i - 1] : p1 + (p1 - p2);
  const glm::vec3 p3 = i + 2 < static_cast<int>(p.size()) ? p[i + 2] : p2 + (p2 - p1);
  const float u2 = u * u, u3 = u2 * u;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

}  // namespace engine
