// Subscription: the handle a stream hands back; disposing of it removes the
// handler. Dropping it without Dispose keeps the handler (as a stream does).
#pragma once

#include <functional>
#include <utility>

namespace framework {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> dispose) : dispose_(std::move(dispose)) {}
  Subscription(Subscription&& o) noexcept : dispose_(std::exchange(o.dispose_, {})) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) dispose_ = std::exchange(o.dispose_, {});
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  // Removes the handler; later calls do nothing.
  void Dispose() {
    if (auto fn = std::exchange(dispose_, {})) fn();
  }
  bool active() const { return static_cast<bool>(dispose_); }

 private:
  std::function<void()> dispose_;
};

}  // namespace framework
