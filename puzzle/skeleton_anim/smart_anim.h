// SmartAnim plays a success animation's list of named animations: one name
// loops; several play one after another, each once, and the last one loops.
// SkeletalExtensions starts named animations with a priority rule and a
// completion callback (its table lives in the engine's process store), and
// mixes skins and tints slots. Main thread only.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render2d/skeleton_animation.h"

namespace puzzle {

struct AnimInfo {
  std::string animName;
  bool loop = false;
  int priority = 0;
  float duration = 0;  // seconds
};

class SkeletalExtensions {
 public:
  using Callback = std::function<void()>;

  // Starts `nameAnim` on track 1 unless the same animation, or one of higher
  // priority, is still in its first pass; `onComplete` runs at the end of
  // that pass. Returns the entry in force.
  static AnimInfo SetAnimation(engine::SkeletonAnimation& anim, const std::string& nameAnim, bool loop,
                               Callback onComplete, int priority);
  // A skin named after skinMix[0] made of the skins of every name; the
  // skeleton takes it and its slots return to the setup pose.
  static void SetAnimation(engine::SkeletonAnimation& anim, const std::vector<std::string>& skinMix);
  static void SetAnimation(engine::SkeletonAnimation& anim, const std::vector<std::string>& skinMix,
                           const glm::vec4& color);
  // The skin mix, then `nameAnim` on track 1; `onComplete` at every completed
  // pass. No priority table.
  static void SetAnimation(engine::SkeletonAnimation& anim, const std::string& nameAnim,
                           const std::vector<std::string>& skinMix, bool loop, Callback onComplete);
  static void SetAnimation(engine::SkeletonAnimation& anim, const std::string& nameAnim,
                           const std::vector<std::string>& skinMix, const glm::vec4& color, bool loop,
                           Callback onComplete);
  // Slots named "Stickman/..." and then "swordsman/stickman..." take `color`.
  static void SetColor(engine::SkeletonAnimation& anim, const glm::vec4& color);
  // Re-initialises the skeleton component (reloading it with `isOverride`).
  static void Initialize(engine::SkeletonAnimation& Anim, bool isOverride);

  // The entry of a skeleton, if one is in force.
  static const AnimInfo* Find(const engine::SkeletonAnimation& anim);
  // The table itself (made empty when the engine starts).
  static std::map<engine::Handle, AnimInfo>& animDic();
};

class SmartAnim : public engine::Behaviour<SmartAnim> {
 public:
  engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
  std::vector<std::string> lsAnimation;
  int i = 0;

  void CheckAndSetUp();
  void RunMultiAnim();
  void RunSingleAnim();
};

}  // namespace puzzle
