// Subject<T>: a stream that hands each published value to its current
// subscribers, in the order they subscribed. Observable<T>: anything that can
// be subscribed to. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "framework/reactive/subscription.h"

namespace framework {

template <class T>
class Observable {
 public:
  using Handler = std::function<void(const T&)>;
  using SubscribeFn = std::function<Subscription(Handler)>;
  explicit Observable(SubscribeFn fn) : subscribe_(std::move(fn)) {}
  Subscription Subscribe(Handler handler) const { return subscribe_(std::move(handler)); }

 private:
  SubscribeFn subscribe_;
};

template <class T>
class Subject {
 public:
  using Handler = std::function<void(const T&)>;

  Subject() : handlers_(std::make_shared<List>()) {}

  Subscription Subscribe(Handler handler) { return add(handlers_, std::move(handler)); }

  // Delivers to the handlers present now; one that subscribes or disposes
  // during the delivery takes effect from the next value.
  void OnNext(const T& value) {
    const std::vector<Entry> snapshot = handlers_->items;
    for (const Entry& e : snapshot) {
      if (is_subscribed(e.id)) e.handler(value);
    }
  }

  size_t subscriber_count() const { return handlers_->items.size(); }

  // A view that can only subscribe; it stays safe to use after the subject is gone.
  Observable<T> AsObservable() const {
    std::weak_ptr<List> weak = handlers_;
    return Observable<T>([weak](Handler h) {
      auto list = weak.lock();
      return list ? add(list, std::move(h)) : Subscription();
    });
  }

 private:
  struct Entry {
    uint64_t id;
    Handler handler;
  };
  struct List {
    std::vector<Entry> items;
    uint64_t next_id = 1;
  };
  static Subscription add(const std::shared_ptr<List>& list, Handler handler) {
    const uint64_t id = list->next_id++;
    list->items.push_back({id, std::move(handler)});
    // The subscription may outlive the subject: it holds the list weakly.
    std::weak_ptr<List> weak = list;
    return Subscription([weak, id] {
      if (auto l = weak.lock()) std::erase_if(l->items, [id](const Entry& e) { return e.id == id; });
    });
  }
  bool is_subscribed(uint64_t id) const {
    for (const Entry& e : handlers_->items)
      if (e.id == id) return true;
    return false;
  }
  std::shared_ptr<List> handlers_;
};

}  // namespace framework
