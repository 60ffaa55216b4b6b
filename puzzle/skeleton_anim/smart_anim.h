// SmartAnim plays a success animation's list of named animations: one name
// loops; several play one after another, each once, and the last one loops.
// SkeletalExtensions::SetAnimation starts a named animation with a priority
// rule and a completion callback (its table lives in the engine's process
// store). Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/object.h"
#include "puzzle/skeleton_anim/skeleton_animation.h"

namespace puzzle {

struct AnimInfo {
  std::string animName;
  bool loop = false;
  int priority = 0;
  float duration = 0;  // seconds
};

class SkeletalExtensions {
 public:
  // Starts `nameAnim` on track 1 unless the same animation, or one of higher
  // priority, is still in its first pass; `onComplete` runs at the end of
  // that pass. Returns the entry in force.
  static AnimInfo SetAnimation(SkeletonAnimation& anim, const std::string& nameAnim, bool loop,
                               std::function<void()> onComplete, int priority);
  // The entry of a skeleton, if one is in force.
  static const AnimInfo* Find(const SkeletonAnimation& anim);
};

class SmartAnim : public engine::Behaviour<SmartAnim> {
 public:
  engine::Ref<SkeletonAnimation> skeletonAnimation;
  std::vector<std::string> lsAnimation;
  int i = 0;

  void CheckAndSetUp();
  void RunMultiAnim();
  void RunSingleAnim();
};

}  // namespace puzzle
