// SkeletonAnimation: a stand-in for the skeletal animation runtime's skeleton
// component. It plays named animations on tracks as tween presets of its
// object ("pop", "idle", "wiggle", "jump", "spin", "bounce"; any other name
// holds still for one second) and raises a completion event at the end of
// every pass, looping or not. The real runtime replaces the inside; the
// track-entry interface is the one the skeleton helpers use. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/object.h"

namespace puzzle {

class SkeletonAnimation : public engine::Behaviour<SkeletonAnimation> {
 public:
  struct TrackEntry {
    std::string animation;
    bool loop = false;
    float duration = 0;  // seconds of one pass
    int passes = 0;      // completed passes so far
    std::function<void()> Complete;  // raised at the end of every pass
  };

  // Starts `name` on `track` (replacing what played there). Returns the track
  // entry (valid until the track is set again).
  TrackEntry& SetAnimation(int track, const std::string& name, bool loop);
  const TrackEntry* Current(int track) const;
  // Seconds of one pass of a named animation.
  static float Duration(const std::string& name);

  void awake() override;

 private:
  void StartPass(int track);
  std::map<int, TrackEntry> tracks_;
  std::map<int, uint64_t> generation_;
  glm::vec3 rest_scale_{1.0f};
  glm::vec3 rest_position_{0.0f};
  bool rest_known_ = false;
};

}  // namespace puzzle
