/*
 * Turns a local pose into world transforms, and those into shapes or images. Bones and slots are
 * sized once from the data and pair with it index for index, which the loops rely on. After local
 * bone values change, update_world_transform must run before draw or draw_images, since both read
 * just the world axes and origin. Both walk the slots in index order and resolve attachments
 * through the same skin lookup.
 */
#include "engine/render2d/skeleton.h"

#include <cmath>

namespace engine {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  if (!data_) return;
  bones_.resize(data_->bones.size());
  slots_.resize(data_->slots.size());
  set_to_setup_pose();
  update_world_transform();
}

void Skeleton::set_bones_to_setup_pose() {
  if (!data_) return;
  for (size_t i = 0; i < bones_.size(); ++i) {
    const BoneData& d = data_->bones[i];
    bones_[i].position = d.position;
    bones_[i].rotation = d.rotation;
    bones_[i].scale = d.scale;
  }
}

void Skeleton::set_slots_to_setup_pose() {
  if (!data_) return;
  for (size_t i = 0; i < slots_.size(); ++i) {
    slots_[i].color = data_->slots[i].color;
    slots_[i].attachment = data_->slots[i].attachment;
  }
}

void Skeleton::update_world_transform() {
  if (!data_) return;
  for (size_t i = 0; i < bones_.size(); ++i) {
    Bone& b = bones_[i];
    const float r = glm::radians(b.rotation);
    const float c = std::cos(r), s = std::sin(r);
    // The bone's own axes before the parent is applied. Rotation 90 with scale (2, 1) gives lx =
    // (0, 2) and ly = (-1, 0).
    const glm::vec2 lx = glm::vec2(c, s) * b.scale.x;
    const glm::vec2 ly = glm::vec2(-s, c) * b.scale.y;
    const int p = data_->bones[i].parent;
    if (p < 0) {
      b.ax = lx;
      b.ay = ly;
      b.origin = b.position;
    } else {
      // The parent must already hold this pass's transform, so it has to come earlier in the list;
      // a later one would lend its stale axes.
      const Bone& pb = bones_[static_cast<size_t>(p)];
      // Each local axis is re-expressed in the parent's axes, so parent rotation, scale and skew
      // carry over. Under a parent scaled (2, 1), a child turned by 90 gets ax = (0, 1) and ay =
      // (-2, 0).
      b.ax = pb.ax * lx.x + pb.ay * lx.y;
      b.ay = pb.ax * ly.x + pb.ay * ly.y;
      b.origin = pb.to_world(b.position);
    }
  }
}

const Attachment* Skeleton::attachment(int slot) const {
  if (!data_ || slot < 0 || slot >= static_cast<int>(slots_.size())) return nullptr;
  const std::string& name = slots_[static_cast<size_t>(slot)].attachment;
  if (name.empty()) return nullptr;
  if (skin_)
    if (const Attachment* a = skin_->find(slot, name)) return a;
  // Reached with no skin set, or when the set skin lacks this name for the slot, so a partial skin
  // still shows the default attachments.
  return data_->skins.empty() ? nullptr : data_->skins[0].find(slot, name);
}

void Skeleton::draw(std::vector<VectorShape>& out) const {
  // Shapes already in `out` are overwritten in place, so a picture redrawn
  // every frame keeps its buffers.
  size_t n = 0;
  for (size_t i = 0; i < slots_.size(); ++i) {
    const Slot& slot = slots_[i];
    if (slot.color.a <= 0) continue;
    const Attachment* att = attachment(static_cast<int>(i));
    if (!att) continue;
    const Bone& bone = bones_[static_cast<size_t>(data_->slots[i].bone)];
    // Outlines and radii follow the bone's mean scale.
    const float k = std::sqrt(std::abs(bone.ax.x * bone.ay.y - bone.ax.y * bone.ay.x));
    for (const VectorShape& s : att->shapes) {
      VectorShape& o = n < out.size() ? out[n] : out.emplace_back();
      ++n;
      o.kind = s.kind;
      o.points.resize(s.points.size());
      for (size_t p = 0; p < s.points.size(); ++p) o.points[p] = bone.to_world(s.points[p]);
      // k is the square root of the bone's area factor: axes (4, 0) and (0, 1) give k = 2, so a
      // radius of 3 becomes 6. The absolute value keeps the root real for mirrored bones.
      o.radius = s.radius * k;
      o.fill = s.fill * slot.color;
      o.stroke = s.stroke * slot.color;
      o.stroke_width = s.stroke_width * k;
    }
  }
  // Cuts off shapes left from an earlier, longer picture; if the list grew, n already equals its
  // size.
  out.resize(n);
}

void Skeleton::draw_images(std::vector<SkeletonImage>& out) const {
  out.clear();
  for (size_t i = 0; i < slots_.size(); ++i) {
    const Slot& slot = slots_[i];
    if (slot.color.a <= 0) continue;
    const Attachment* att = attachment(static_cast<int>(i));
    if (!att || att->image.empty()) continue;
    const Bone& bone = bones_[static_cast<size_t>(data_->slots[i].bone)];
    // The image's own axes, carried through the bone: a sprite can turn, size
    // and mirror, so a skewed bone shows as its nearest rotation and scale.
    const float r = glm::radians(att->image_rotation);
    const glm::vec2 ix{std::cos(r), std::sin(r)}, iy{-std::sin(r), std::cos(r)};
    // Axes are directions, so the bone's origin is left out here; only the centre goes through
    // to_world.
    const glm::vec2 wx = bone.ax * ix.x + bone.ay * ix.y;
    const glm::vec2 wy = bone.ax * iy.x + bone.ay * iy.y;
    SkeletonImage& o = out.emplace_back();
    o.slot = static_cast<int>(i);
    // Points into an attachment owned by the data or the current skin, so the list must not be
    // used after its owner is gone.
    o.sprite = &att->image;
    o.position = bone.to_world(att->image_offset);
    o.rotation = glm::degrees(std::atan2(wx.y, wx.x));
    o.size = {att->image_size.x * glm::length(wx), att->image_size.y * glm::length(wy)};
    o.mirrored = wx.x * wy.y - wx.y * wy.x < 0;
    o.color = slot.color;
  }
}

}  // namespace engine
