/*
 * Runs timed changes of object properties and of values passed to callbacks. A builder fills a
 * record with two closures, begin and apply, and hands it to the current engine's tween list; the
 * caller gets back only an id. Each update counts down the delay, calls begin once to fix the end
 * points, then apply with eased progress until the time is up. Cancelling and finishing only mark
 * a record dead, and the end of update erases it. Several tweens may drive one property; the last
 * applied in a frame wins.
 */
#include "engine/tween.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/math.h"

namespace engine {

// ---- handle ----
detail::TweenRecord* TweenHandle::record() const {
  // Looked up by id on each call, so a handle may outlive its tween: once the record is erased
  // this gives null and the setters do nothing.
  Engine* e = Engine::current_or_null();
  return e ? e->tweens().find(id_) : nullptr;
}
TweenHandle& TweenHandle::set_ease(Ease c) {
  if (auto* r = record()) r->curve = c;
  return *this;
}
TweenHandle& TweenHandle::set_delay(float s) {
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
  // Read once, when the tween begins; setting it after that changes nothing.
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
uint64_t Tweens::add(std::unique_ptr<detail::TweenRecord> r) {
  // Ids start at 1, so a default handle with id 0 matches no record.
  r->id = next_id_++;
  const uint64_t id = r->id;
  records_.push_back(std::move(r));
  return id;
}

detail::TweenRecord* Tweens::find(uint64_t id) const {
  // Newest first, because options are usually set right after the tween is added.
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    if ((*it)->id == id) return it->get();
  return nullptr;
}

void Tweens::cancel(uint64_t id) {
  // Marked, not erased: a callback may cancel while update is walking the list by index.
  if (auto* r = find(id)) r->dead = true;
}

void Tweens::cancel_target(Handle target) {
  for (auto& r : records_)
    if (r->target == target) r->dead = true;
}

bool Tweens::is_tweening(Handle target) const {
  for (auto& r : records_)
    if (!r->dead && r->target == target) return true;
  return false;
}

size_t Tweens::count() const {
  return static_cast<size_t>(std::count_if(records_.begin(), records_.end(), [](auto& r) { return !r->dead; }));
}

void Tweens::update(float dt, float unscaled_dt) {
  // The count is taken before the loop, so tweens added by callbacks take their first step in the
  // next update.
  const size_t n = records_.size();
  for (size_t i = 0; i < n; ++i) {
    detail::TweenRecord* r = records_[i].get();
    if (r->dead) continue;
    // A tween whose target is gone ends here without calling on_complete.
    if (!detail::resolve_handle(r->target)) {
      r->dead = true;
      continue;
    }
    float step = r->realtime ? unscaled_dt : dt;
    if (r->delay > 0) {
      r->delay -= step;
      if (r->delay > 0) continue;
      // With 0.05 s of delay left and a step of 0.08, delay becomes -0.03 and the tween starts
      // with 0.03 s already played.
      step = -r->delay;  // what is left of this frame after the delay
      r->delay = 0;
    }
    if (!r->started) {
      r->started = true;
      // Begin waits for the delay to pass, so the start value is the one the object has now, not
      // the one it had when the tween was created.
      r->begin(r->from);
    }
    r->elapsed += step;
    // A duration of zero or less finishes in its first step; the cap at 1 keeps a long frame from
    // overshooting the end.
    const float t = r->duration <= 0 ? 1.0f : std::min(1.0f, r->elapsed / r->duration);
    r->apply(ease(r->curve, t));
    if (t >= 1.0f) {
      // Marked before the callback runs, so code inside it already sees this tween as inactive.
      r->dead = true;
      if (r->on_complete) {
        auto done = std::move(r->on_complete);
        done();  // may add tweens: records_ can grow, r stays valid (unique_ptr)
      }
    }
  }
  records_.erase(std::remove_if(records_.begin(), records_.end(), [](auto& r) { return r->dead; }), records_.end());
}

// ---- builders ----
namespace {

// Shared builder for property tweens: get reads the current value, set writes one and mix blends
// two. An object at 2 with a target of 10 runs from 2 to 10, or from 10 to 2 when from is set.
template <class V, class Get, class Set, class Mix>
TweenHandle make(GameObject& target, V to, float duration, Get get, Set set, Mix mix) {
  auto r = std::make_unique<detail::TweenRecord>();
  r->target = target.handle();
  r->duration = duration;
  struct Span {
    V a, b;
  };
  // Held by shared_ptr so that begin and apply, two separate closures, work on the same end
  // points.
  auto span = std::make_shared<Span>(Span{to, to});
  Ref<GameObject> ref(&target);
  r->begin = [span, ref, get, set, to](bool from) {
    GameObject* g = ref.get();
    if (!g) return;
    const V now = get(*g);
    if (from) {
      span->a = to;
      span->b = now;
      set(*g, to);
    } else {
      span->a = now;
      span->b = to;
    }
  };
  r->apply = [span, ref, set, mix](float t) {
    if (GameObject* g = ref.get()) set(*g, mix(span->a, span->b, t));
  };
  return TweenHandle(Engine::current().tweens().add(std::move(r)));
}

auto vmix = [](const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; };
auto cmix = [](const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * t; };

// The first match in component order is used, so an object with two tintable components has only
// one of them coloured.
Tintable* tintable_of(GameObject& g) {
  for (auto& c : g.components())
    if (auto* t = dynamic_cast<Tintable*>(c.get())) return t;
  return nullptr;
}

}  // namespace

namespace tween {

TweenHandle move(GameObject& g, const glm::vec3& to, float d) {
  return make(
      g, to, d, [](GameObject& o) { return o.transform().position(); },
      [](GameObject& o, const glm::vec3& v) { o.transform().set_position(v); }, vmix);
}

TweenHandle move_local(GameObject& g, const glm::vec3& to, float d) {
  return make(
      g, to, d, [](GameObject& o) { return o.transform().local_position(); },
      [](GameObject& o, const glm::vec3& v) { o.transform().set_local_position(v); }, vmix);
}

TweenHandle scale(GameObject& g, const glm::vec3& to, float d) {
  return make(
      g, to, d, [](GameObject& o) { return o.transform().local_scale(); },
      [](GameObject& o, const glm::vec3& v) { o.transform().set_local_scale(v); }, vmix);
}

TweenHandle rotate_local(GameObject& g, const glm::vec3& euler_to, float d) {
  const glm::quat to = euler_to_quat(euler_to);
  return make(
      g, to, d, [](GameObject& o) { return o.transform().local_rotation(); },
      [](GameObject& o, const glm::quat& q) { o.transform().set_local_rotation(q); },
      [](const glm::quat& a, const glm::quat& b, float t) { return glm::slerp(a, b, t); });
}

TweenHandle color(GameObject& g, const glm::vec4& to, float d) {
  return make(
      g, to, d,
      [](GameObject& o) {
        // Without a tintable component the tween reads white and writes nothing, but still runs
        // its time and completes.
        Tintable* t = tintable_of(o);
        return t ? t->tint() : glm::vec4(1);
      },
      [](GameObject& o, const glm::vec4& c) {
        if (Tintable* t = tintable_of(o)) t->set_tint(c);
      },
      cmix);
}

// Unlike make, both ends are given by the caller, so begin only has to swap them when from is set.
// The owner's value is never touched; it just limits the tween's life.
template <class V, class Mix>
static TweenHandle value_tween(GameObject& owner, V from, V to, float d, std::function<void(const V&)> cb, Mix mix) {
  auto r = std::make_unique<detail::TweenRecord>();
  r->target = owner.handle();
  r->duration = d;
  auto span = std::make_shared<std::pair<V, V>>(from, to);
  r->begin = [span, from, to](bool swap) {
    if (swap) *span = {to, from};
  };
  r->apply = [span, cb, mix](float t) {
    if (cb) cb(mix(span->first, span->second, t));
  };
  return TweenHandle(Engine::current().tweens().add(std::move(r)));
}

TweenHandle value(GameObject& owner, float from, float to, float d, std::function<void(float)> cb) {
  std::function<void(const float&)> wrapped = [cb](const float& v) {
    if (cb) cb(v);
  };
  return value_tween<float>(owner, from, to, d, wrapped, [](float a, float b, float t) { return a + (b - a) * t; });
}

TweenHandle value(GameObject& owner, const glm::vec3& from, const glm::vec3& to, float d,
                  std::function<void(const glm::vec3&)> cb) {
  return value_tween<glm::vec3>(owner, from, to, d, std::move(cb), vmix);
}

TweenHandle value(GameObject& owner, const glm::vec4& from, const glm::vec4& to, float d,
                  std::function<void(const glm::vec4&)> cb) {
  return value_tween<glm::vec4>(owner, from, to, d, std::move(cb), cmix);
}

TweenHandle path(GameObject& g, std::vector<glm::vec3> points, float d, bool local) {
  auto r = std::make_unique<detail::TweenRecord>();
  r->target = g.handle();
  r->duration = d;
  auto pts = std::make_shared<std::vector<glm::vec3>>(std::move(points));
  Ref<GameObject> ref(&g);
  // The object's current position plays no part: it jumps to the first point, or to the last one
  // when from reverses the list.
  r->begin = [pts](bool from) {
    if (from) std::reverse(pts->begin(), pts->end());
  };
  r->apply = [pts, ref, local](float t) {
    GameObject* o = ref.get();
    if (!o || pts->empty()) return;
    const glm::vec3 p = catmull_rom_path(*pts, t);
    if (local) {
      o->transform().set_local_position(p);
    } else {
      o->transform().set_position(p);
    }
  };
  return TweenHandle(Engine::current().tweens().add(std::move(r)));
}

void cancel(GameObject& g) { Engine::current().tweens().cancel_target(g.handle()); }
bool is_tweening(const GameObject& g) { return Engine::current().tweens().is_tweening(g.handle()); }

}  // namespace tween

// Progress is split evenly between segments whatever their length, so speed varies with the
// spacing of the points. With 4 points and t = 0.5, f is 1.5: segment 1, halfway between p[1] and
// p[2].
glm::vec3 catmull_rom_path(const std::vector<glm::vec3>& p, float t) {
  if (p.empty()) return glm::vec3(0);
  if (p.size() == 1) return p[0];
  t = clamp01(t);
  const int segments = static_cast<int>(p.size()) - 1;
  const float f = t * static_cast<float>(segments);
  // At t = 1, f equals the segment count; the cap keeps i on the last segment with u = 1, so p[i +
  // 1] stays in range.
  const int i = std::min(static_cast<int>(f), segments - 1);
  const float u = f - static_cast<float>(i);
  const glm::vec3& p1 = p[i];
  const glm::vec3& p2 = p[i + 1];
  // The ends lack an outer neighbour, so one is mirrored across the end point. Points 0 and 10 get
  // -10 and 20, which makes a two-point path a straight, even line.
  const glm::vec3 p0 = i > 0 ? p[i - 1] : p1 + (p1 - p2);
  const glm::vec3 p3 = i + 2 < static_cast<int>(p.size()) ? p[i + 2] : p2 + (p2 - p1);
  const float u2 = u * u, u3 = u2 * u;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

}  // namespace engine
