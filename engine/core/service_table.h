// ServiceTable: the one table of services by interface type, one per engine
// (in its process store). A layer reaches a piece that a higher layer or an
// outside SDK provides through an interface it declares; the owner installs
// the implementation, or registers a maker that runs on first use. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <typeindex>

namespace engine {

class ServiceTable {
 public:
  // Replaces whatever the table held for T.
  template <class T>
  void install(std::shared_ptr<T> service) {
    entries_[std::type_index(typeid(T))].instance = std::move(service);
  }
  // The maker used when T is asked for and nothing is installed.
  template <class T>
  void set_default(std::function<std::shared_ptr<T>()> make) {
    entries_[std::type_index(typeid(T))].make = [m = std::move(make)]() -> std::shared_ptr<void> { return m(); };
  }
  // The installed T; else one made (and kept) with its default maker; else null.
  template <class T>
  std::shared_ptr<T> get() {
    auto it = entries_.find(std::type_index(typeid(T)));
    if (it == entries_.end()) return nullptr;
    Entry& e = it->second;
    if (!e.instance && e.make) e.instance = e.make();
    return std::static_pointer_cast<T>(e.instance);
  }
  // The installed T, or null: never makes one.
  template <class T>
  std::shared_ptr<T> installed() const {
    auto it = entries_.find(std::type_index(typeid(T)));
    return it == entries_.end() ? nullptr : std::static_pointer_cast<T>(it->second.instance);
  }
  // The installed T, else `make()` installed and returned (a default owned by the caller's layer).
  template <class T, class Make>
  std::shared_ptr<T> get_or(Make&& make) {
    std::shared_ptr<T> s = get<T>();
    if (!s) {
      s = make();
      install<T>(s);
    }
    return s;
  }
  template <class T>
  void remove() {
    entries_.erase(std::type_index(typeid(T)));
  }

 private:
  struct Entry {
    std::shared_ptr<void> instance;
    std::function<std::shared_ptr<void>()> make;
  };
  std::map<std::type_index, Entry> entries_;
};

// The current engine's table.
ServiceTable& service_table();

}  // namespace engine
