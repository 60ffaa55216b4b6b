// ReactiveProperty<T>: a value holder whose changes are published to its
// subscribers; a new subscriber first receives the current value. Main thread only.
#pragma once

#include <utility>

#include "framework/reactive/subject.h"

namespace framework {

template <class T>
class ReactiveProperty {
 public:
  ReactiveProperty() = default;
  explicit ReactiveProperty(T initial) : value_(std::move(initial)) {}

  const T& Value() const { return value_; }
  void SetValue(T v) {
    value_ = std::move(v);
    changes_.OnNext(value_);
  }
  Subscription Subscribe(typename Subject<T>::Handler handler) {
    handler(value_);
    return changes_.Subscribe(std::move(handler));
  }

 private:
  T value_{};
  Subject<T> changes_;
};

}  // namespace framework
