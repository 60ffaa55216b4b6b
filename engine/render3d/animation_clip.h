// Clips of 3D animation: per target node (by name) keyframed translation,
// rotation and scale, read from glTF animations and sampled through the
// keyframe core the 2D skeletons use. Shared, read-only data; any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/keyframes.h"

namespace engine {

struct AnimationChannel {
  std::string target;  // the node's name
  Keyframes<glm::vec3> translation;
  Keyframes<glm::quat> rotation;
  Keyframes<glm::vec3> scale;
};

struct AnimationClip {
  std::string name;
  float duration = 0;  // seconds: the last key of any channel
  std::vector<AnimationChannel> channels;

  void recalculate_duration();
};

// The clips of one model, in file order.
struct AnimationClipSet {
  std::vector<std::shared_ptr<const AnimationClip>> clips;
  std::shared_ptr<const AnimationClip> find(std::string_view name) const;
};

}  // namespace engine
