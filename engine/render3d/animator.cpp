/*
 * Runs a small state machine over clips and writes the sampled pose into the local transforms of
 * the named objects. Each update() goes through advance(): pick state 0 if none is current, take
 * at most one transition, add the scaled time, then pose. play() skips the transitions and poses
 * at once. Both current_ and the transitions refer to states by index, so reordering or removing
 * entries of states changes what they mean. time_ runs on unwrapped; only apply_pose() folds it
 * into the clip.
 */
#include "engine/render3d/animator.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace engine {

namespace {

// The first object named `name` under `root` (depth first), itself included.
GameObject* find_named(Transform& root, std::string_view name) {
  if (root.game_object().name == name) return &root.game_object();
  for (int i = 0; i < root.child_count(); ++i)
    if (GameObject* g = find_named(*root.child(i), name)) return g;
  return nullptr;
}

}  // namespace

int Animator::add_state(std::string name, std::string_view clip, float state_speed, bool loop) {
  AnimatorState s;
  s.name = std::move(name);
  s.clip = clips ? clips->find(clip) : nullptr;
  s.speed = state_speed;
  s.loop = loop;
  states.push_back(std::move(s));
  return static_cast<int>(states.size()) - 1;
}

bool Animator::add_transition(std::string_view from, std::string_view to, std::string parameter,
                              AnimatorCondition::Mode mode, float threshold) {
  const int f = from.empty() ? -1 : find_state(from);
  const int t = find_state(to);
  // An empty `from` gives -1 on purpose, so only a name that was looked up and missed is refused;
  // nothing is added then.
  if ((!from.empty() && f < 0) || t < 0) return false;
  transitions.push_back({f, t, {{std::move(parameter), mode, threshold}}});
  return true;
}

int Animator::find_state(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::make_clip_states() {
  states.clear();
  // Transitions hold state indices, which mean nothing once the states are replaced; -1 makes the
  // next advance() start from state 0.
  transitions.clear();
  current_ = -1;
  if (!clips) return;
  for (const auto& c : clips->clips) add_state(c->name, c->name);
}

void Animator::set_float(std::string_view name, float value) {
  for (auto& [n, v] : parameters_)
    if (n == name) {
      v = value;
      return;
    }
  parameters_.emplace_back(std::string(name), value);
}

float Animator::get_float(std::string_view name) const {
  for (const auto& [n, v] : parameters_)
    if (n == name) return v;
  return 0;
}

const std::string& Animator::current_state_name() const {
  static const std::string none;
  return current_ >= 0 && current_ < static_cast<int>(states.size()) ? states[static_cast<size_t>(current_)].name
                                                                      : none;
}

float Animator::normalized_time() const {
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) return 0;
  const AnimatorState& s = states[static_cast<size_t>(current_)];
  const float length = s.clip ? s.clip->duration : 0.0f;
  // Not wrapped: 3 s into a looping 2 s clip gives 1.5.
  return length > 0 ? time_ / length : 0.0f;
}

bool Animator::play(std::string_view state, float normalized) {
  const int i = find_state(state);
  if (i < 0) return false;
  // NaN stands for no time given. A new state then starts at 0, while 0.25 on a 2 s clip sets 0.5
  // s.
  if (i != current_ || !std::isnan(normalized)) {
    const AnimatorState& s = states[static_cast<size_t>(i)];
    const float length = s.clip ? s.clip->duration : 0.0f;
    time_ = std::isnan(normalized) ? 0.0f : normalized * length;
  }
  current_ = i;
  apply_pose();
  return true;
}

void Animator::check_transitions() {
  for (const AnimatorTransition& t : transitions) {
    if (t.to == current_ || (t.from >= 0 && t.from != current_)) continue;
    if (t.to < 0 || t.to >= static_cast<int>(states.size())) continue;
    bool holds = true;
    for (const AnimatorCondition& c : t.conditions) {
      const float v = get_float(c.parameter);
      // An unset parameter reads 0, and both comparisons are strict, so a value equal to the
      // threshold satisfies neither mode.
      holds = holds && (c.mode == AnimatorCondition::Mode::Greater ? v > c.threshold : v < c.threshold);
    }
    // The first match in list order wins, and the return stops a chain of switches within one
    // advance().
    if (holds) {
      current_ = t.to;
      time_ = 0;
      return;
    }
  }
}

void Animator::advance(float dt) {
  if (states.empty()) return;
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) {
    current_ = 0;
    time_ = 0;
  }
  check_transitions();
  const AnimatorState& s = states[static_cast<size_t>(current_)];
  const float rate = speed * s.speed * (s.speed_parameter.empty() ? 1.0f : get_float(s.speed_parameter));
  time_ += dt * rate;
  apply_pose();
}

const Animator::Binding& Animator::binding_for(const std::shared_ptr<const AnimationClip>& clip) {
  for (const Binding& b : bindings_)
    if (b.clip == clip) return b;
  Binding b;
  b.clip = clip;
  // Targets run parallel to the clip's channels, and apply_pose() pairs them by index. The name
  // search runs once per clip, so objects renamed or added later are not picked up.
  for (const AnimationChannel& c : clip->channels) b.targets.emplace_back(find_named(transform(), c.target));
  bindings_.push_back(std::move(b));
  return bindings_.back();
}

void Animator::apply_pose() {
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) return;
  const AnimatorState& s = states[static_cast<size_t>(current_)];
  if (!s.clip) return;
  const AnimationClip& clip = *s.clip;
  float t = time_;
  if (clip.duration > 0) {
    if (s.loop) {
      t = std::fmod(t, clip.duration);
      // fmod keeps the sign, so time running backwards needs the shift: -0.5 s in a 2 s clip
      // becomes 1.5 s.
      if (t < 0) t += clip.duration;
    } else {
      t = std::clamp(t, 0.0f, clip.duration);
    }
  }
  const Binding& b = binding_for(s.clip);
  for (size_t i = 0; i < clip.channels.size(); ++i) {
    GameObject* g = b.targets[i].get();
    if (!g) continue;
    const AnimationChannel& c = clip.channels[i];
    Transform& tr = g->transform();
    if (!c.translation.empty()) tr.set_local_position(c.translation.sample(t));
    if (!c.rotation.empty()) tr.set_local_rotation(c.rotation.sample(t));
    if (!c.scale.empty()) tr.set_local_scale(c.scale.sample(t));
  }
}

void Animator::update() { advance(time().delta_time()); }

}  // namespace engine
