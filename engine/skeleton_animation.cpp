/*
 * Poses a skeleton from its animation state on each update and writes the result into a
 * VectorPicture on the same object.
 */
#include "engine/skeleton_animation.h"

#include "engine/render.h"
#include "engine/time.h"

namespace engine {

void SkeletonAnimation::set_data(std::shared_ptr<const SkeletonData> data) {
  data_ = std::move(data);
  skeleton_ = Skeleton(data_);
  state_ = SkeletonAnimationState(data_);
  refresh();
}

void SkeletonAnimation::Initialize(bool overwrite) {
  // Data set before awake is kept. With overwrite it is loaded again from the path, or started
  // afresh from the same data when the path is empty.
  if (data_ && !overwrite) return;
  if (!skeleton_path.empty()) {
    set_data(LoadSkeletonData(skeleton_path));
  } else {
    set_data(data_);
  }
}

void SkeletonAnimation::refresh() {
  if (!data_) return;  // nothing to pose: the picture keeps what it had
  state_.Apply(skeleton_);
  skeleton_.update_world_transform();
  VectorPicture* picture = get_component<VectorPicture>();
  if (!picture) picture = game_object().add_component<VectorPicture>();
  skeleton_.draw(picture->shapes);
}

void SkeletonAnimation::awake() { Initialize(false); }

void SkeletonAnimation::update() {
  if (!data_) return;
  state_.Update(time().delta_time());
  refresh();
}

}  // namespace engine
