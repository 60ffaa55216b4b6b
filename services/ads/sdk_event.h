// SdkEvent: a list of handlers that an outside SDK raises (the advert
// networks' "loaded", "hidden", ... events). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace services {

template <class... Args>
class SdkEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns an id for Unsubscribe.
  uint64_t Subscribe(Handler handler) {
    handlers_.push_back({next_id_, std::move(handler)});
    return next_id_++;
  }
  void Unsubscribe(uint64_t id) { std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; }); }
  void Clear() { handlers_.clear(); }
  size_t size() const { return handlers_.size(); }

  // Calls every handler subscribed when the raise began; a handler may
  // subscribe or unsubscribe others while it runs.
  void Raise(Args... args) const {
    const std::vector<Entry> snapshot = handlers_;
    for (const Entry& e : snapshot) {
      if (!still_subscribed(e.id)) continue;
      e.fn(args...);
    }
  }

 private:
  struct Entry {
    uint64_t id;
    Handler fn;
  };
  bool still_subscribed(uint64_t id) const {
    for (const Entry& e : handlers_)
      if (e.id == id) return true;
    return false;
  }
  std::vector<Entry> handlers_;
  uint64_t next_id_ = 1;
};

}  // namespace services
