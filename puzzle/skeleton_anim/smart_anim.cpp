/*
 * Starts named skeleton animations and tracks, in a table keyed by component handle, those still
 * in their first pass. The priority overload checks that table before touching the track, and the
 * completion callback it installs clears the entry before passing control on. SmartAnim builds on
 * this: each finished step advances its index and asks for the next name. The skin and colour
 * overloads bypass the table.
 */
#include "puzzle/skeleton_anim/smart_anim.h"

#include <memory>

#include "engine/core/engine.h"

namespace puzzle {

namespace {
struct AnimTable {
  std::map<engine::Handle, AnimInfo> animDic;
};

bool StartsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
}  // namespace

std::map<engine::Handle, AnimInfo>& SkeletalExtensions::animDic() {
  return engine::Engine::current().store().get<AnimTable>().animDic;
}

AnimInfo SkeletalExtensions::SetAnimation(engine::SkeletonAnimation& anim, const std::string& nameAnim, bool loop,
                                          Callback onComplete, int priority) {
  auto& dic = animDic();
  const engine::Handle key = anim.handle();
  // A request that repeats the running name or ranks lower is turned down, and its onComplete is
  // dropped, not queued. Against a running priority 2, a new name at 1 is refused, while one at 2
  // replaces it.
  if (auto it = dic.find(key); it != dic.end()) {
    if (it->second.animName == nameAnim || priority < it->second.priority) return it->second;
  }
  AnimInfo info{nameAnim, loop, priority, 0};
  engine::TrackEntry& entry = anim.state().SetAnimation(1, nameAnim, loop);
  // The entry goes before onComplete runs, so a callback that asks for the same name again is not
  // refused as a repeat.
  entry.Complete = [key, onComplete] {
    animDic().erase(key);
    if (onComplete) onComplete();
  };
  info.duration = entry.duration;
  dic[key] = info;
  return info;
}

void SkeletalExtensions::SetAnimation(engine::SkeletonAnimation& anim, const std::vector<std::string>& skinMix) {
  const engine::SkeletonData* data = anim.data().get();
  if (!data || skinMix.empty()) return;
  auto mix = std::make_shared<engine::Skin>();
  mix->name = skinMix[0];
  for (const std::string& name : skinMix)
    if (const engine::Skin* s = data->find_skin(name)) mix->add_skin(*s);
  anim.skeleton().set_skin(mix);
  anim.skeleton().set_slots_to_setup_pose();
}

void SkeletalExtensions::SetAnimation(engine::SkeletonAnimation& anim, const std::vector<std::string>& skinMix,
                                      const glm::vec4& color) {
  // Tint last, because the mix resets the slots to their setup pose.
  SetAnimation(anim, skinMix);
  SetColor(anim, color);
}

void SkeletalExtensions::SetAnimation(engine::SkeletonAnimation& anim, const std::string& nameAnim,
                                      const std::vector<std::string>& skinMix, bool loop, Callback onComplete) {
  SetAnimation(anim, skinMix);
  anim.state().SetAnimation(1, nameAnim, loop).Complete = std::move(onComplete);
}

void SkeletalExtensions::SetAnimation(engine::SkeletonAnimation& anim, const std::string& nameAnim,
                                      const std::vector<std::string>& skinMix, const glm::vec4& color, bool loop,
                                      Callback onComplete) {
  SetAnimation(anim, nameAnim, skinMix, loop, std::move(onComplete));
  SetColor(anim, color);
}

void SkeletalExtensions::SetColor(engine::SkeletonAnimation& anim, const glm::vec4& color) {
  const engine::SkeletonData* data = anim.data().get();
  if (!data) return;
  auto& slots = anim.skeleton().slots();
  // One index reads both lists, so the skeleton's slots must keep the order of the data's. The
  // second prefix has no closing slash, so "swordsman/stickman2" matches too.
  for (const char* prefix : {"Stickman/", "swordsman/stickman"})
    for (size_t s = 0; s < slots.size(); ++s)
      if (StartsWith(data->slots[s].name, prefix)) slots[s].color = color;
}

void SkeletalExtensions::Initialize(engine::SkeletonAnimation& Anim, bool isOverride) { Anim.Initialize(isOverride); }

// The pointer leads into the table and dies with the entry when the pass completes, so don't keep
// it.
const AnimInfo* SkeletalExtensions::Find(const engine::SkeletonAnimation& anim) {
  auto& dic = animDic();
  auto it = dic.find(anim.handle());
  return it == dic.end() ? nullptr : &it->second;
}

void SmartAnim::CheckAndSetUp() {
  if (lsAnimation.size() > 1) {
    RunMultiAnim();
  } else if (lsAnimation.size() == 1) {
    RunSingleAnim();
  }
}

void SmartAnim::RunSingleAnim() {
  if (engine::SkeletonAnimation* s = skeletonAnimation.get()) s->state().SetAnimation(0, lsAnimation[0], true);
}

void SmartAnim::RunMultiAnim() {
  engine::SkeletonAnimation* s = skeletonAnimation.get();
  if (!s || i < 0 || i >= static_cast<int>(lsAnimation.size())) return;
  const std::string& name = lsAnimation[static_cast<size_t>(i)];
  // With three names, i = 0 and 1 play once and chain on; i = 2 loops without a callback, which
  // ends the chain.
  if (i == static_cast<int>(lsAnimation.size()) - 1) {
    SkeletalExtensions::SetAnimation(*s, name, true, nullptr, 0);
  } else {
    engine::Ref<SmartAnim> self(this);
    SkeletalExtensions::SetAnimation(
        *s, name, false,
        [self] {
          if (SmartAnim* me = self.get()) {
            ++me->i;
            me->RunMultiAnim();
          }
        },
        0);
  }
}

}  // namespace puzzle
