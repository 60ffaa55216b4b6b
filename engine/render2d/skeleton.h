// A posed skeleton: the local pose of every bone, their world transforms, the
// colour and attachment of every slot, the skin in use, and the shapes it
// draws. Built from shared SkeletonData; main thread (or one owner) only.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render2d/skeleton_data.h"

namespace engine {

struct Bone {
  glm::vec2 position{0.0f};
  float rotation = 0;  // degrees
  glm::vec2 scale{1.0f};
  // World (skeleton-space) affine transform: columns a, b (the axes) and c (the origin).
  glm::vec2 ax{1, 0}, ay{0, 1}, origin{0, 0};

  glm::vec2 to_world(const glm::vec2& local) const { return origin + ax * local.x + ay * local.y; }
};

struct Slot {
  glm::vec4 color{1.0f};
  std::string attachment;
};

// One image a slot draws this pose, in skeleton space.
struct SkeletonImage {
  int slot = 0;
  const std::string* sprite = nullptr;  // the attachment's image name (owned by the data)
  glm::vec2 position{0.0f};             // centre
  float rotation = 0;                   // degrees
  glm::vec2 size{1.0f};
  bool mirrored = false;  // the bone's axes flip the picture (a negative scale)
  glm::vec4 color{1.0f};
};

class Skeleton {
 public:
  Skeleton() = default;
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const SkeletonData* data() const { return data_.get(); }
  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Bone>& bones() const { return bones_; }
  std::vector<Slot>& slots() { return slots_; }
  const std::vector<Slot>& slots() const { return slots_; }

  void set_bones_to_setup_pose();
  void set_slots_to_setup_pose();
  void set_to_setup_pose() {
    set_bones_to_setup_pose();
    set_slots_to_setup_pose();
  }
  // World transforms from the local pose, parents first (bones are listed so).
  void update_world_transform();

  // The skin whose attachments are looked up first (then the default skin).
  // A null skin leaves only the default one.
  void set_skin(std::shared_ptr<const Skin> skin) { skin_ = std::move(skin); }
  const Skin* skin() const { return skin_.get(); }
  const Attachment* attachment(int slot) const;

  // Replaces `out` with the shapes of every slot in draw order, in skeleton
  // space, each colour multiplied by its slot's; a slot of alpha 0 draws nothing.
  void draw(std::vector<VectorShape>& out) const;
  // Replaces `out` with the images of every slot in draw order (slots of alpha
  // 0 or without an image attachment draw none).
  void draw_images(std::vector<SkeletonImage>& out) const;

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::shared_ptr<const Skin> skin_;
};

}  // namespace engine
