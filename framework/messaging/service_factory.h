// ServiceFactory: services registered by type and resolved by type. A reset
// forgets every registration (each scene unload does that). Main thread only.
#pragma once

#include <map>
#include <memory>
#include <typeindex>

namespace framework {

class ServiceFactory {
 public:
  template <class T>
  void RegisterSingleton(std::shared_ptr<T> service) {
    services_[std::type_index(typeid(T))] = std::move(service);
  }
  // The registered T, or null.
  template <class T>
  std::shared_ptr<T> Resolve() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }
  void Reset() { services_.clear(); }

 private:
  std::map<std::type_index, std::shared_ptr<void>> services_;
};

}  // namespace framework
