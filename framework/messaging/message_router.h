// MessageRouter: typed messages delivered to the handlers registered for
// their type. Handlers are removed by the id AddHandler returned, or all at
// once (every scene unload does that). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <typeindex>
#include <utility>
#include <vector>

namespace framework {

using HandlerId = uint64_t;

class MessageRouter {
 public:
  template <class T>
  HandlerId AddHandler(std::function<void(const T&)> handler) {
    const HandlerId id = next_id_++;
    handlers_[std::type_index(typeid(T))].push_back(
        {id, [h = std::move(handler)](const void* msg) { h(*static_cast<const T*>(msg)); }});
    return id;
  }
  template <class T>
  void RemoveHandler(HandlerId id) {
    auto it = handlers_.find(std::type_index(typeid(T)));
    if (it != handlers_.end()) std::erase_if(it->second, [id](const Entry& e) { return e.id == id; });
  }
  // Every handler registered for T when the call starts, in the order added;
  // one removed during the delivery is skipped.
  template <class T>
  void RaiseMessage(const T& msg) {
    auto it = handlers_.find(std::type_index(typeid(T)));
    if (it == handlers_.end()) return;
    const std::vector<Entry> snapshot = it->second;
    for (const Entry& e : snapshot)
      if (has(typeid(T), e.id)) e.fn(&msg);
  }
  void ClearHandlers() { handlers_.clear(); }
  template <class T>
  size_t HandlerCount() const {
    auto it = handlers_.find(std::type_index(typeid(T)));
    return it == handlers_.end() ? 0 : it->second.size();
  }

 private:
  struct Entry {
    HandlerId id;
    std::function<void(const void*)> fn;
  };
  bool has(const std::type_info& type, HandlerId id) const {
    auto it = handlers_.find(std::type_index(type));
    if (it == handlers_.end()) return false;
    for (const Entry& e : it->second)
      if (e.id == id) return true;
    return false;
  }
  std::map<std::type_index, std::vector<Entry>> handlers_;
  HandlerId next_id_ = 1;
};

}  // namespace framework
