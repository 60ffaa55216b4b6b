#include "puzzle/skeleton_anim/smart_anim.h"

#include "engine/engine.h"

namespace puzzle {

namespace {
struct AnimTable {
  std::map<engine::Handle, AnimInfo> animDic;
};
AnimTable& Table() { return engine::Engine::current().store().get<AnimTable>(); }
}  // namespace

AnimInfo SkeletalExtensions::SetAnimation(SkeletonAnimation& anim, const std::string& nameAnim, bool loop,
                                          std::function<void()> onComplete, int priority) {
  auto& dic = Table().animDic;
  const engine::Handle key = anim.handle();
  if (auto it = dic.find(key); it != dic.end()) {
    if (it->second.animName == nameAnim || priority < it->second.priority) return it->second;
  }
  AnimInfo info{nameAnim, loop, priority, 0};
  SkeletonAnimation::TrackEntry& entry = anim.SetAnimation(1, nameAnim, loop);
  entry.Complete = [key, onComplete] {
    Table().animDic.erase(key);
    if (onComplete) onComplete();
  };
  info.duration = entry.duration;
  dic[key] = info;
  return info;
}

const AnimInfo* SkeletalExtensions::Find(const SkeletonAnimation& anim) {
  auto& dic = Table().animDic;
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
  if (SkeletonAnimation* s = skeletonAnimation.get()) s->SetAnimation(0, lsAnimation[0], true);
}

void SmartAnim::RunMultiAnim() {
  SkeletonAnimation* s = skeletonAnimation.get();
  if (!s || i < 0 || i >= static_cast<int>(lsAnimation.size())) return;
  const std::string& name = lsAnimation[static_cast<size_t>(i)];
  if (i == static_cast<int>(lsAnimation.size()) - 1) {
    SkeletalExtensions::SetAnimation(*s, name, true, nullptr, 0);
  } else {
    engine::Ref<SmartAnim> self(this);
    SkeletalExtensions::SetAnimation(*s, name, false, [self] {
      if (SmartAnim* me = self.get()) {
        ++me->i;
        me->RunMultiAnim();
      }
    }, 0);
  }
}

}  // namespace puzzle
