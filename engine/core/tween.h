// Value tweens bound to a target object: position, local position, scale,
// local rotation, colour, floats and vectors, paths through points. A tween
// dies with its target. Main thread only; the frame loop advances them after
// routines and before late update.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/easing.h"
#include "engine/core/handle.h"

namespace engine {

class GameObject;

// Components whose colour a colour tween can drive (sprites, images, texts).
class Tintable {
 public:
  virtual ~Tintable() = default;
  virtual glm::vec4 tint() const = 0;
  virtual void set_tint(const glm::vec4& rgba) = 0;
};

namespace detail {
struct TweenRecord {
  uint64_t id = 0;
  Handle target;
  float duration = 0;
  float delay = 0;
  float elapsed = 0;
  Ease curve = Ease::OutQuad;
  bool realtime = false;
  bool from = false;
  bool started = false;
  bool dead = false;
  // begin(from): capture the start value (from = swap start and end);
  // apply(t): write the value for eased progress t. Plain functions over the
  // record's own fields, so a tween costs no allocation once records are
  // recycled (the manager keeps finished ones).
  void (*begin)(TweenRecord&, bool) = nullptr;
  void (*apply)(TweenRecord&, float) = nullptr;
  glm::vec4 from_value{0}, to_value{0};  // up to four floats (a quaternion as x, y, z, w)
  glm::vec4 end_value{0};                // the value asked for, before a set_from swap
  std::vector<glm::vec3> points;         // a path's
  bool local = false;                    // a path in local space
  std::function<void(float)> on_float;
  std::function<void(const glm::vec3&)> on_vec3;
  std::function<void(const glm::vec4&)> on_vec4;
  std::function<void()> on_complete;
};
}  // namespace detail

// Returned by every tween call; set options right after creating the tween.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(uint64_t id) : id_(id) {}
  TweenHandle& set_ease(Ease e);
  TweenHandle& set_delay(float seconds);
  TweenHandle& on_complete(std::function<void()> fn);
  // Runs on real time, so it plays while the time scale is 0.
  TweenHandle& set_ignore_time_scale(bool on = true);
  // Plays from the given end value back to the current one.
  TweenHandle& set_from();
  void cancel();
  bool active() const;
  uint64_t id() const { return id_; }

 private:
  detail::TweenRecord* record() const;
  uint64_t id_ = 0;
};

class Tweens {
 public:
  Tweens();
  // A record to fill and add: a finished one when there is one.
  std::unique_ptr<detail::TweenRecord> acquire();
  uint64_t add(std::unique_ptr<detail::TweenRecord> r);
  detail::TweenRecord* find(uint64_t id) const;
  void cancel(uint64_t id);
  void cancel_target(Handle target);
  bool is_tweening(Handle target) const;
  // Advances game-time tweens by dt and real-time tweens by unscaled_dt.
  void update(float dt, float unscaled_dt);
  size_t count() const;
  void clear() { records_.clear(); }

 private:
  // Clears the record's callbacks and keeps it for acquire; leaves `r` empty.
  void recycle(std::unique_ptr<detail::TweenRecord>& r);
  std::vector<std::unique_ptr<detail::TweenRecord>> records_;  // empty slots only inside update
  std::vector<std::unique_ptr<detail::TweenRecord>> spare_;
  uint64_t next_id_ = 1;
};

namespace tween {
TweenHandle move(GameObject& target, const glm::vec3& to, float duration);
TweenHandle move_local(GameObject& target, const glm::vec3& to, float duration);
TweenHandle scale(GameObject& target, const glm::vec3& to, float duration);
// Local rotation to the given Euler angles (degrees), the short way round.
TweenHandle rotate_local(GameObject& target, const glm::vec3& euler_to, float duration);
// Colour of the target's first Tintable component.
TweenHandle color(GameObject& target, const glm::vec4& to, float duration);
TweenHandle value(GameObject& owner, float from, float to, float duration, std::function<void(float)> on_update);
TweenHandle value(GameObject& owner, const glm::vec3& from, const glm::vec3& to, float duration,
                  std::function<void(const glm::vec3&)> on_update);
TweenHandle value(GameObject& owner, const glm::vec4& from, const glm::vec4& to, float duration,
                  std::function<void(const glm::vec4&)> on_update);
// World-space path through every point (a Catmull-Rom curve); the first point
// is where it starts.
TweenHandle path(GameObject& target, std::vector<glm::vec3> points, float duration, bool local = false);
// Removes every tween of the object.
void cancel(GameObject& target);
bool is_tweening(const GameObject& target);
}  // namespace tween

// Point on a Catmull-Rom curve through `points` at progress t in [0, 1].
glm::vec3 catmull_rom_path(const std::vector<glm::vec3>& points, float t);

}  // namespace engine
