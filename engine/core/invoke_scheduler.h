// Delayed calls by name, bound to a component, on game time. Owned by the
// Engine; game code uses Component::invoke / cancel_invoke.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class InvokeScheduler {
 public:
  // rate <= 0: fires once. Times are seconds of game time.
  void add(Handle owner, std::string name, double due, float rate, std::function<void()> fn);
  void cancel(Handle owner, std::string_view name);
  void cancel_owner(Handle owner);
  bool is_invoking(Handle owner, std::string_view name) const;
  // Fires every call due at game time `now`, earliest first.
  void run_due(double now);
  size_t pending() const;
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    uint64_t id;
    Handle owner;
    std::string name;
    double due;
    float rate;
    std::function<void()> fn;
    bool dead = false;
  };
  std::vector<Entry> entries_;
  std::vector<std::pair<double, uint64_t>> due_;  // run_due's list
  uint64_t next_id_ = 1;
};

}  // namespace engine
