// SkeletonAnimation: the skeleton component. Owns a posed Skeleton and its
// animation state, moves them on every frame and draws the pose into the
// object's VectorPicture; image attachments are child sprites named
// "SlotImage <slot>", drawn above the shapes. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render2d/skeleton.h"
#include "engine/render2d/skeleton_state.h"

namespace engine {

class SkeletonAnimation : public Behaviour<SkeletonAnimation> {
 public:
  std::string skeleton_path;  // resource of the skeleton JSON (without ".json")

  // Loads `skeleton_path` (or keeps `data` when already given) and starts from
  // the setup pose with no tracks. With `overwrite`, reloads even when loaded.
  void Initialize(bool overwrite);
  void set_data(std::shared_ptr<const SkeletonData> data);
  bool valid() const { return data_ != nullptr; }
  const std::shared_ptr<const SkeletonData>& data() const { return data_; }

  Skeleton& skeleton() { return skeleton_; }
  SkeletonAnimationState& state() { return state_; }

  // Poses the skeleton for the current track times and draws it.
  void refresh();

  void awake() override;
  void update() override;

 private:
  void place_images(int sorting_order);

  std::shared_ptr<const SkeletonData> data_;
  Skeleton skeleton_;
  SkeletonAnimationState state_;
  std::vector<SkeletonImage> images_;  // reused every frame
};

}  // namespace engine
