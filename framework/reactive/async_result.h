// AsyncResult<T>: a one-shot result. It keeps the last value it was given and
// hands it to subscribers when it completes; a subscriber that comes after
// completion gets it at once. An error ends it without a value. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/reactive/subscription.h"

namespace framework {

template <class T>
class AsyncResult {
 public:
  using ValueHandler = std::function<void(const T&)>;
  using ErrorHandler = std::function<void(const std::string&)>;

  // Ignored once the result has completed or failed.
  void OnNext(const T& value) {
    if (!finished()) last_ = value;
  }
  void OnCompleted() {
    if (finished()) return;
    completed_ = true;
    deliver();
  }
  void OnError(const std::string& message) {
    if (finished()) return;
    error_ = message;
    deliver();
  }

  Subscription Subscribe(ValueHandler on_value, ErrorHandler on_error = {}) {
    waiting_.push_back({std::move(on_value), std::move(on_error)});
    if (finished()) deliver();
    return Subscription();  // a one-shot delivery needs no removal
  }

  bool completed() const { return completed_; }
  bool has_value() const { return completed_ && last_.has_value(); }
  const std::optional<T>& value() const { return last_; }
  const std::optional<std::string>& error() const { return error_; }
  bool finished() const { return completed_ || error_.has_value(); }

 private:
  struct Waiter {
    ValueHandler on_value;
    ErrorHandler on_error;
  };
  void deliver() {
    std::vector<Waiter> now = std::exchange(waiting_, {});
    for (Waiter& w : now) {
      if (error_) {
        if (w.on_error) w.on_error(*error_);
      } else if (last_ && w.on_value) {
        w.on_value(*last_);
      }
    }
  }
  std::optional<T> last_;
  std::optional<std::string> error_;
  bool completed_ = false;
  std::vector<Waiter> waiting_;
};

}  // namespace framework
