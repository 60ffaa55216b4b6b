/*
 * Turns queued input events into one frame's state and answers queries on it. The feed calls only
 * append to the queue; begin_frame drains it, sets the edge flags and held sets, merges the edges
 * into the set kept for fixed steps and then smooths the axes. The key, pointer and middle-button
 * queries choose between frame edges and step edges through step_edges(), so the same call works
 * in either place. A capture is latched once per frame into withheld_, which silences these
 * queries while the state underneath keeps being tracked.
 */
#include "engine/input.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/object.h"

namespace engine {

namespace {
// Null when no engine exists; the queries then fall back to plain per-frame edges.
const Time* engine_time() {
  Engine* e = Engine::current_or_null();
  return e ? &e->time() : nullptr;
}
}  // namespace

const Input::StepEdges* Input::step_edges() const {
  const Time* t = engine_time();
  if (!t || !t->in_fixed_step()) return nullptr;
  // A later step of the same gathering: the first one has read them.
  static const StepEdges kNone;
  // The gathered edges count as unread only while the step count equals the one stored when
  // gathering began. With 7 stored, a step running at count 7 gets them and one at 8 gets the
  // empty set.
  return t->fixed_step_count() == step_edges_since_ ? &step_edges_ : &kNone;
}

bool Input::key_down(std::string_view k) const {
  if (withheld_) return false;
  const StepEdges* s = step_edges();
  const auto& keys = s ? s->keys_down : keys_down_;
  return keys.find(k) != keys.end();
}
bool Input::key_held(std::string_view k) const {
  if (withheld_) return false;
  // The second lookup below matters for a key pressed and released between two steps: it has
  // already left keys_held_, yet the step still sees it held.
  if (keys_held_.find(k) != keys_held_.end()) return true;
  const StepEdges* s = step_edges();
  return s && s->keys_down.find(k) != s->keys_down.end();
}
bool Input::key_up(std::string_view k) const {
  if (withheld_) return false;
  const StepEdges* s = step_edges();
  const auto& keys = s ? s->keys_up : keys_up_;
  return keys.find(k) != keys.end();
}
bool Input::pointer_down() const {
  const StepEdges* s = step_edges();
  return !withheld_ && (s ? s->pointer_down : pointer_down_);
}
bool Input::pointer_held() const {
  const StepEdges* s = step_edges();
  return !withheld_ && (pointer_held_ || (s && s->pointer_down));
}
bool Input::pointer_up() const {
  const StepEdges* s = step_edges();
  return !withheld_ && (s ? s->pointer_up : pointer_up_);
}
bool Input::middle_down() const {
  const StepEdges* s = step_edges();
  return !withheld_ && (s ? s->middle_down : middle_down_);
}
bool Input::middle_held() const {
  const StepEdges* s = step_edges();
  return !withheld_ && (middle_held_ || (s && s->middle_down));
}
bool Input::middle_up() const {
  const StepEdges* s = step_edges();
  return !withheld_ && (s ? s->middle_up : middle_up_);
}
bool Input::captured_key_down(std::string_view k) const {
  // Reads the frame's own edges even inside a fixed step, and answers only while key_down is
  // silenced.
  return withheld_ && keys_down_.find(k) != keys_down_.end();
}

float Input::axis_raw(std::string_view name) const {
  auto held = [this](const char* a, const char* b) { return key_held(a) || key_held(b); };
  // Opposite keys held together cancel to 0. Going through key_held also makes the axis 0 during a
  // capture.
  if (name == "Horizontal") return (held("right", "d") ? 1.0f : 0.0f) - (held("left", "a") ? 1.0f : 0.0f);
  if (name == "Vertical") return (held("up", "w") ? 1.0f : 0.0f) - (held("down", "s") ? 1.0f : 0.0f);
  return 0.0f;
}

float Input::axis(std::string_view name) const {
  // Looks up without inserting, so an unknown name, or any name before the first begin_frame,
  // reads 0.
  auto it = smoothed_.find(std::string(name));
  return withheld_ || it == smoothed_.end() ? 0.0f : it->second;
}

void Input::begin_capture(const GameObject& view) {
  for (const Ref<GameObject>& r : captures_)
    if (r.get() == &view) return;
  // One entry per view, however often it begins. withheld_ is left alone here, so the current
  // frame's readings don't change midway.
  captures_.emplace_back(&view);
}

void Input::end_capture(const GameObject& view) {
  std::erase_if(captures_, [&](const Ref<GameObject>& r) { return r.get() == &view || !r.get(); });
}

bool Input::inside_capture(const GameObject* g) const {
  // Starts at `g` itself, so the capturing view counts as inside; a null `g` gives false.
  for (; g; g = g->parent_object())
    for (const Ref<GameObject>& r : captures_)
      if (r.get() == g) return true;
  return false;
}

void Input::feed_pointer_down(glm::vec2 pos) { queue_.push_back({Event::Down, pos, {}, true}); }
void Input::feed_pointer_move(glm::vec2 pos) { queue_.push_back({Event::Move, pos, {}, false}); }
void Input::feed_pointer_up(glm::vec2 pos) { queue_.push_back({Event::Up, pos, {}, false}); }
void Input::feed_middle(bool down) { queue_.push_back({Event::Middle, {}, {}, down}); }
void Input::feed_scroll(float notches) {
  Event e{Event::Scroll, {}, {}, false};
  // The notch count travels in pos.y, where begin_frame picks it up.
  e.pos.y = notches;
  queue_.push_back(std::move(e));
}
void Input::feed_key(std::string key, bool down) { queue_.push_back({Event::Key, {}, std::move(key), down}); }

void Input::begin_frame(float dt) {
  // A view destroyed without ending its capture ends it by going.
  std::erase_if(captures_, [](const Ref<GameObject>& r) { return !r.get(); });
  // Must follow the purge above, or a destroyed view would keep input withheld for another frame.
  withheld_ = !captures_.empty();
  pointer_down_ = pointer_up_ = false;
  middle_down_ = middle_up_ = false;
  scroll_ = 0;
  pointer_path_.clear();
  keys_down_.clear();
  keys_up_.clear();
  bool pointer_changed = false;
  bool middle_changed = false;
  std::set<std::string, std::less<>> keys_changed;
  while (!queue_.empty()) {
    Event& e = queue_.front();
    if (e.kind == Event::Move) {
      pointer_pos_ = e.pos;
      pointer_path_.push_back(e.pos);
    } else if (e.kind == Event::Scroll) {
      scroll_ += e.pos.y;  // every notch of the frame adds up
    } else if (e.kind == Event::Down || e.kind == Event::Up) {
      // Breaking leaves this event and everything behind it queued, which keeps the order. Down
      // and Up fed together give a press this frame and the release in the next.
      if (pointer_changed) break;  // the next transition waits for the next frame
      const bool down = e.kind == Event::Down;
      pointer_pos_ = e.pos;
      pointer_path_.push_back(e.pos);
      // A repeated Down or Up still moves the pointer but raises no edge.
      if (down != pointer_held_) {
        pointer_held_ = down;
        (down ? pointer_down_ : pointer_up_) = true;
        pointer_changed = true;
      }
    } else if (e.kind == Event::Middle) {
      if (middle_changed) break;
      if (e.down != middle_held_) {
        middle_held_ = e.down;
        (e.down ? middle_down_ : middle_up_) = true;
        middle_changed = true;
      }
    } else {
      // The limit is per key: "a" and "b" can both go down in one frame, but "a" down then up
      // takes two.
      if (keys_changed.count(e.key)) break;
      const bool held = keys_held_.find(e.key) != keys_held_.end();
      // A repeated down for a held key matches neither branch and is dropped, so auto-repeat makes
      // no new edge.
      if (e.down && !held) {
        keys_held_.insert(e.key);
        keys_down_.insert(e.key);
        keys_changed.insert(e.key);
      } else if (!e.down && held) {
        keys_held_.erase(keys_held_.find(e.key));
        keys_up_.insert(e.key);
        keys_changed.insert(e.key);
      }
    }
    // `e` refers to the front element, so it is popped only after its last use.
    queue_.pop_front();
  }
  // This frame's edges join those the next fixed step reads; the ones a step
  // has read since they began to gather go first.
  if (const Time* t = engine_time(); !t || t->fixed_step_count() != step_edges_since_) {
    step_edges_ = StepEdges{};
    // Without an engine the set restarts every frame, with -1 as the count.
    step_edges_since_ = t ? t->fixed_step_count() : -1;
  }
  // Merged with |= rather than assigned, so a press in a frame that ran no step survives later
  // frames until a step reads it.
  step_edges_.pointer_down |= pointer_down_;
  step_edges_.pointer_up |= pointer_up_;
  step_edges_.middle_down |= middle_down_;
  step_edges_.middle_up |= middle_up_;
  step_edges_.keys_down.insert(keys_down_.begin(), keys_down_.end());
  step_edges_.keys_up.insert(keys_up_.begin(), keys_up_.end());
  // Axis smoothing: towards the raw value at 3 units/s, snapping through zero.
  for (const char* name : {"Horizontal", "Vertical"}) {
    const float raw = axis_raw(name);
    float& v = smoothed_[name];
    const float rate = 3.0f * dt;
    // With dt 0.1 the rate is 0.3: holding right gives 0.3, 0.6, 0.9, then 1. Reversing at 0.6
    // drops to 0 first and reaches -0.3 in the same frame.
    if (raw != 0 && v != 0 && (raw > 0) != (v > 0)) v = 0;
    // Snapping within one stride prevents overshoot and jitter around the target.
    if (std::fabs(raw - v) <= rate) {
      v = raw;
    } else {
      v += raw > v ? rate : -rate;
    }
  }
}

void Input::reset() {
  // Held keys and buttons vanish without a release edge, and events still queued are lost.
  // Captures, withheld_ and the pointer position are kept.
  queue_.clear();
  pointer_down_ = pointer_held_ = pointer_up_ = false;
  middle_down_ = middle_held_ = middle_up_ = false;
  scroll_ = 0;
  keys_held_.clear();
  keys_down_.clear();
  keys_up_.clear();
  smoothed_.clear();
  step_edges_ = StepEdges{};
}

Input& input() { return Engine::current().input(); }

}  // namespace engine
