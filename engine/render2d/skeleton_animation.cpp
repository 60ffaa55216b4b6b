/*
 * Runs a skeleton as a component: each update advances the tracks, then refresh poses the bones,
 * computes world transforms, writes shapes to the VectorPicture and places child sprites for
 * images. Loading ends in the same refresh, so a pose is drawn at once. Without data, updating and
 * refreshing do nothing.
 */
#include "engine/render2d/skeleton_animation.h"

#include <string_view>

#include "engine/core/engine.h"
#include "engine/render2d/render.h"
#include "engine/core/time.h"

namespace engine {

// Skeleton and state are rebuilt from the same data, so their indices agree. The old tracks, their
// handlers and the chosen skin are dropped.
void SkeletonAnimation::set_data(std::shared_ptr<const SkeletonData> data) {
  data_ = std::move(data);
  skeleton_ = Skeleton(data_);
  state_ = SkeletonAnimationState(data_);
  refresh();
}

void SkeletonAnimation::Initialize(bool overwrite) {
  // Data given before awake is kept, since awake passes false.
  if (data_ && !overwrite) return;
  if (!skeleton_path.empty()) {
    set_data(LoadSkeletonData(skeleton_path));
  } else {
    // Restarts from the data already held; the by-value parameter keeps it alive while data_ is
    // reassigned.
    set_data(data_);
  }
}

void SkeletonAnimation::refresh() {
  if (!data_) return;  // nothing to pose: the picture keeps what it had
  // Apply first resets to the setup pose, so bone or slot values edited by hand before a refresh
  // are lost. It writes local values only, hence the world pass before drawing.
  state_.Apply(skeleton_);
  skeleton_.update_world_transform();
  VectorPicture* picture = get_component<VectorPicture>();
  if (!picture) picture = game_object().add_component<VectorPicture>();
  skeleton_.draw(picture->shapes);
  place_images(picture->sorting_order);
}

void SkeletonAnimation::place_images(int sorting_order) {
  skeleton_.draw_images(images_);
  constexpr std::string_view kPrefix = "SlotImage ";
  // Children are looked up by name (slot names may hold '/'), so a clone of
  // the object finds its own copies.
  std::vector<bool> shown(data_->slots.size(), false);
  for (const SkeletonImage& im : images_) {
    const std::string name = std::string(kPrefix) + data_->slots[static_cast<size_t>(im.slot)].name;
    GameObject* child = nullptr;
    for (int i = 0; i < transform().child_count() && !child; ++i) {
      GameObject& g = transform().child(i)->game_object();
      if (g.name == name) child = &g;
    }
    if (!child) child = create_object(name, &game_object());
    SpriteRenderer* sprite = child->get_component<SpriteRenderer>();
    if (!sprite) sprite = child->add_component<SpriteRenderer>();
    // The child may have been hidden by an earlier pose.
    child->set_active(true);
    child->transform().set_local_position({im.position, 0.0f});
    child->transform().set_local_euler_angles({0.0f, 0.0f, im.rotation});
    sprite->sprite = *im.sprite;
    sprite->size = im.size;
    sprite->flip_x = im.mirrored;
    sprite->color = im.color;
    // With a picture order of 5, slot 2 gets 8.
    sprite->sorting_order = sorting_order + 1 + im.slot;  // above the shapes, in slot order
    shown[static_cast<size_t>(im.slot)] = true;
  }
  // Slots that draw no image this pose hide theirs.
  for (int i = 0; i < transform().child_count(); ++i) {
    // Only children with the prefix are touched. They are hidden, not destroyed, so a later pose
    // can find and reuse them; one whose slot is not in the data is hidden too.
    GameObject& g = transform().child(i)->game_object();
    if (!std::string_view(g.name).starts_with(kPrefix) || !g.active_self()) continue;
    const int slot = data_->find_slot(g.name.substr(kPrefix.size()));
    if (slot < 0 || !shown[static_cast<size_t>(slot)]) g.set_active(false);
  }
}

void SkeletonAnimation::awake() { Initialize(false); }

void SkeletonAnimation::update() {
  if (!data_) return;
  // Time moves first, so a track set by a completion handler is already posed in this frame.
  state_.Update(time().delta_time());
  refresh();
}

}  // namespace engine
