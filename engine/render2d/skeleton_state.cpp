#include "engine/render2d/skeleton_state.h"

#include <cmath>
#include <vector>

namespace engine {

float TrackEntry::pass_time() const {
  if (duration <= 0) return 0;
  if (!loop) return time < duration ? time : duration;
  return std::fmod(time, duration);
}

TrackEntry& SkeletonAnimationState::SetAnimation(int track, const std::string& name, bool loop) {
  auto e = std::make_shared<TrackEntry>();
  e->animation = name;
  e->data = data_ ? data_->find_animation(name) : nullptr;
  e->loop = loop;
  e->duration = e->data ? e->data->duration : 0;
  tracks_[track] = e;
  return *e;
}

TrackEntry* SkeletonAnimationState::GetCurrent(int track) {
  auto it = tracks_.find(track);
  return it == tracks_.end() ? nullptr : it->second.get();
}

const TrackEntry* SkeletonAnimationState::GetCurrent(int track) const {
  auto it = tracks_.find(track);
  return it == tracks_.end() ? nullptr : it->second.get();
}

void SkeletonAnimationState::ClearTrack(int track) { tracks_.erase(track); }

void SkeletonAnimationState::Update(float dt) {
  if (dt < 0) dt = 0;
  // Handlers may replace entries: hold on to the ones being advanced.
  std::vector<std::pair<int, std::shared_ptr<TrackEntry>>> now(tracks_.begin(), tracks_.end());
  for (auto& [track, e] : now) {
    const bool finished_once = !e->loop && e->passes > 0;
    e->time += dt;
    if (finished_once) continue;
    // A pass of no length still completes, once per update.
    int due = e->duration > 0 ? static_cast<int>(std::floor(e->time / e->duration)) : e->passes + 1;
    if (!e->loop && due > 1) due = 1;
    while (e->passes < due) {
      ++e->passes;
      auto handler = e->Complete;  // the handler may drop the entry's last owner
      if (handler) handler();
      auto it = tracks_.find(track);
      if (it == tracks_.end() || it->second != e) break;  // replaced: the new entry starts next update
    }
  }
}

namespace {

void ApplyEntry(const TrackEntry& e, Skeleton& sk) {
  if (!e.data) return;
  const SkeletonData& d = *sk.data();
  const float t = e.pass_time();
  const float a = e.alpha;
  for (const BoneTimeline& tl : e.data->bones) {
    Bone& b = sk.bones()[static_cast<size_t>(tl.bone)];
    const BoneData& setup = d.bones[static_cast<size_t>(tl.bone)];
    if (!tl.rotate.empty()) b.rotation = BlendValue(b.rotation, setup.rotation + tl.rotate.sample(t), a);
    if (!tl.translate.empty()) b.position = BlendValue(b.position, setup.position + tl.translate.sample(t), a);
    if (!tl.scale.empty()) b.scale = BlendValue(b.scale, setup.scale * tl.scale.sample(t), a);
  }
  for (const SlotTimeline& tl : e.data->slots) {
    Slot& s = sk.slots()[static_cast<size_t>(tl.slot)];
    if (!tl.color.empty()) s.color = BlendValue(s.color, tl.color.sample(t), a);
    // An attachment switches at its key (the setup one shows before the first
    // key) and only where this track covers at least half.
    if (!tl.attachment.empty() && a >= 0.5f && t >= tl.attachment.keys.front().time)
      s.attachment = tl.attachment.sample(t);
  }
}

}  // namespace

void SkeletonAnimationState::Apply(Skeleton& skeleton) const {
  if (!skeleton.data()) return;
  skeleton.set_to_setup_pose();
  for (const auto& [track, e] : tracks_) ApplyEntry(*e, skeleton);
}

}  // namespace engine
