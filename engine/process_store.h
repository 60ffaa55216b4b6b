// Storage for state the game keeps for the whole process (singleton
// instances, static flags, tables). It belongs to the Engine and is cleared
// with it, so every test starts from a clean world. Main thread only.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <typeindex>

namespace engine {

class ProcessStore {
 public:
  // The one T of this engine, made with T{} on first use.
  template <class T>
  T& get() {
    auto it = items_.find(std::type_index(typeid(T)));
    if (it == items_.end()) {
      it = items_.emplace(std::type_index(typeid(T)), std::shared_ptr<void>(std::make_shared<T>())).first;
    }
    return *static_cast<T*>(it->second.get());
  }
  template <class T>
  T* find() {
    auto it = items_.find(std::type_index(typeid(T)));
    return it == items_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  void erase() {
    items_.erase(std::type_index(typeid(T)));
  }
  void clear() { items_.clear(); }

 private:
  std::map<std::type_index, std::shared_ptr<void>> items_;
};

}  // namespace engine
