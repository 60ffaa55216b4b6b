// The animation state of a skeleton: tracks playing named animations, looped
// or once, with a completion event at the end of every pass. Track 0 is laid
// on the setup pose and each higher track mixes over it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/render2d/skeleton.h"

namespace engine {

struct TrackEntry {
  std::string animation;                        // name asked for
  const SkeletonAnimationData* data = nullptr;  // null: the name is unknown (holds the setup pose)
  bool loop = false;
  float duration = 0;              // seconds of one pass
  float time = 0;                  // seconds since it started
  float alpha = 1;                 // how much it covers the tracks below
  int passes = 0;                  // completed passes so far
  std::function<void()> Complete;  // raised at the end of every pass

  // Time inside the current pass (a finished single pass holds its end).
  float pass_time() const;
};

class SkeletonAnimationState {
 public:
  explicit SkeletonAnimationState(std::shared_ptr<const SkeletonData> data = nullptr) : data_(std::move(data)) {}

  // Starts `name` on `track`, replacing what played there. The entry stays
  // valid until the track is set again or cleared.
  TrackEntry& SetAnimation(int track, const std::string& name, bool loop);
  TrackEntry* GetCurrent(int track);
  const TrackEntry* GetCurrent(int track) const;
  void ClearTrack(int track);
  void ClearTracks() { tracks_.clear(); }

  // Moves every track on by `dt` seconds, raising completion events; an
  // event handler may set tracks again.
  void Update(float dt);
  // Poses `skeleton`: setup pose, then each track in order.
  void Apply(Skeleton& skeleton) const;

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::map<int, std::shared_ptr<TrackEntry>> tracks_;
};

}  // namespace engine
