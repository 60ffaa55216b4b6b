// Storage for state the game keeps for the whole process (singleton
// instances, static flags, tables). It belongs to the Engine and is cleared
// with it, so every test starts from a clean world. Main thread only.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class ProcessStore {
 public:
  ProcessStore() = default;
  ProcessStore(const ProcessStore&) = delete;
  ProcessStore& operator=(const ProcessStore&) = delete;
  ~ProcessStore() { clear(); }

  // The one T of this engine, made with T{} on first use.
  template <class T>
  T& get() {
    std::shared_ptr<void>& item = entry(slot_of<T>());
    if (!item) item = std::make_shared<T>();
    return *static_cast<T*>(item.get());
  }
  template <class T>
  T* find() {
    const size_t slot = slot_of<T>();
    return slot < items_.size() ? static_cast<T*>(items_[slot].get()) : nullptr;
  }
  template <class T>
  void erase() {
    const size_t slot = slot_of<T>();
    if (slot < items_.size()) std::shared_ptr<void>(std::move(items_[slot])).reset();
  }
  // Drops everything, the latest made first (as statics are torn down); an
  // item's destructor that asks the store again finds a fresh one.
  void clear() {
    std::vector<std::shared_ptr<void>> old = std::move(items_);
    items_.clear();
    for (auto it = order_.rbegin(); it != order_.rend(); ++it)
      if (*it < old.size()) old[*it].reset();
    order_.clear();
  }

 private:
  // Each type's place, the same in every store of the process: looking an
  // item up is an index, not a search by type name (the store is asked on
  // hot paths, once per object made in a city of tens of thousands).
  static size_t next_slot() {
    static std::atomic<size_t> next{0};
    return next++;
  }
  template <class T>
  static size_t slot_of() {
    static const size_t slot = next_slot();
    return slot;
  }
  std::shared_ptr<void>& entry(size_t slot) {
    if (slot >= items_.size()) items_.resize(slot + 1);
    if (!items_[slot]) order_.push_back(slot);
    return items_[slot];
  }

  std::vector<std::shared_ptr<void>> items_;  // by slot
  std::vector<size_t> order_;                  // slots in the order they were filled
};

}  // namespace engine
