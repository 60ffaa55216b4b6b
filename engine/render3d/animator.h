// Animator: plays a character's clips as states. Each state names a clip, a
// speed (optionally times a float parameter) and whether it loops;
// transitions switch state when float parameters cross thresholds (the
// traffic's "moveSpeed" switches standing and walking). Every frame it moves
// the state's time on by the frame time x speed and poses the joints (the
// objects named by the clip's channels, found under this object). A state
// can be played at a normalised time, so a rider's legs can follow the crank
// with speed 0. Disabled, it leaves the joints where they are (a ragdoll).
// Main thread only.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render3d/animation_clip.h"
#include "engine/core/object.h"

namespace engine {

// The parameter the traffic and the rider set from their speed.
inline constexpr std::string_view kMoveSpeed = "moveSpeed";

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // null: holds the pose it finds
  float speed = 1;
  std::string speed_parameter;  // when set, the speed is multiplied by it
  bool loop = true;
};

struct AnimatorCondition {
  enum class Mode { Greater, Less };
  std::string parameter;
  Mode mode = Mode::Greater;
  float threshold = 0;
};

struct AnimatorTransition {
  int from = -1;  // -1: from any state
  int to = 0;
  std::vector<AnimatorCondition> conditions;  // all must hold
};

class Animator : public Behaviour<Animator> {
 public:
  // The model's clips (a loaded model sets them and one state per clip, in
  // file order; the first is the default state).
  std::shared_ptr<const AnimationClipSet> clips;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  float speed = 1;  // multiplies every state's speed

  // Adds a state playing `clip` (by name; an unknown name gives a state that
  // holds the pose) and returns its index.
  int add_state(std::string name, std::string_view clip, float state_speed = 1, bool loop = true);
  // A transition from `from` (a state name, or "" for any state) to `to` when
  // `parameter` is above (greater) or below `threshold`. False for an unknown state.
  bool add_transition(std::string_view from, std::string_view to, std::string parameter,
                      AnimatorCondition::Mode mode, float threshold);
  int find_state(std::string_view name) const;
  // One state per clip of `clips`, named as the clip (existing states are replaced).
  void make_clip_states();

  void set_float(std::string_view name, float value);
  float get_float(std::string_view name) const;  // 0 when never set

  // Switches to `state` (by name; false when unknown) at `normalized_time`
  // (0 .. 1 is one pass of its clip; a looping state wraps) and poses the
  // joints at once. Without a time a state already playing keeps its time.
  bool play(std::string_view state, float normalized_time = std::numeric_limits<float>::quiet_NaN());

  int current_state() const { return current_; }
  const std::string& current_state_name() const;
  // Seconds into the current state, and the same over its clip's length.
  float state_time() const { return time_; }
  float normalized_time() const;

  // Moves the current state on by `dt` (times the speeds), takes the first
  // transition whose conditions hold, and poses the joints. update() calls it
  // with the frame time.
  void advance(float dt);
  // Poses the joints for the current state and time.
  void apply_pose();

  void update() override;

 private:
  struct Binding {
    // Held, so a clip's address is never another's while it is bound.
    std::shared_ptr<const AnimationClip> clip;
    std::vector<Ref<GameObject>> targets;  // per channel (empty: not under this object)
  };
  const Binding& binding_for(const std::shared_ptr<const AnimationClip>& clip);
  void check_transitions();

  int current_ = -1;  // -1 until a state plays (the first on the first advance)
  float time_ = 0;
  std::vector<std::pair<std::string, float>> parameters_;
  std::vector<Binding> bindings_;
};

}  // namespace engine
