/*
 * Takes a clip's length from the latest track end of its channels (0 without channels) and finds
 * clips by exact name, the first match winning.
 */
#include "engine/render3d/animation_clip.h"

#include <algorithm>

namespace engine {

void AnimationClip::recalculate_duration() {
  duration = 0;
  for (const AnimationChannel& c : channels)
    duration = std::max({duration, c.translation.end_time(), c.rotation.end_time(), c.scale.end_time()});
}

std::shared_ptr<const AnimationClip> AnimationClipSet::find(std::string_view name) const {
  for (const auto& c : clips)
    if (c->name == name) return c;
  return nullptr;
}

}  // namespace engine
