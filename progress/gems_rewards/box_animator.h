// BoxAnimator: the reward box's animation controller. The box asks it for
// named states ("open" when shown, "end" once open, "ClaimGift" after a
// claim); a view derives from it to animate them and remembers the state last
// asked for. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/object.h"

namespace progress {

class BoxAnimator : public engine::Component {
 public:
  static constexpr const char* kOpen = "open";
  static constexpr const char* kEnd = "end";
  static constexpr const char* kClaimGift = "ClaimGift";

  // Starts the named state; the base only records it.
  virtual void Play(std::string_view state) { current_ = state; }
  const std::string& Current() const { return current_; }

 protected:
  BoxAnimator() = default;
  BoxAnimator(const BoxAnimator&) = default;

 private:
  std::string current_;
};

}  // namespace progress
