#include "engine/core/invoke_scheduler.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

// Game time accumulates in float frame steps; a call due at 0.3 s must fire on
// the frame that reaches 0.3 s even if the sum lands a hair below it.
constexpr double kTimeEpsilon = 1e-5;

void InvokeScheduler::add(Handle owner, std::string name, double due, float rate, std::function<void()> fn) {
  entries_.push_back({next_id_++, owner, std::move(name), due, rate, std::move(fn)});
}

void InvokeScheduler::cancel(Handle owner, std::string_view name) {
  for (auto& e : entries_)
    if (e.owner == owner && e.name == name) e.dead = true;
}

void InvokeScheduler::cancel_owner(Handle owner) {
  for (auto& e : entries_)
    if (e.owner == owner) e.dead = true;
}

bool InvokeScheduler::is_invoking(Handle owner, std::string_view name) const {
  for (auto& e : entries_)
    if (!e.dead && e.owner == owner && e.name == name) return true;
  return false;
}

size_t InvokeScheduler::pending() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e.dead; }));
}

void InvokeScheduler::run_due(double now) {
  std::vector<std::pair<double, uint64_t>>& due = due_;  // kept: a steady frame allocates nothing
  due.clear();
  for (auto& e : entries_)
    if (!e.dead && e.due <= now + kTimeEpsilon) due.emplace_back(e.due, e.id);
  std::sort(due.begin(), due.end());
  for (auto& [when, id] : due) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [id = id](auto& e) { return e.id == id; });
    if (it == entries_.end() || it->dead) continue;
    auto* owner = static_cast<Component*>(detail::resolve_handle(it->owner));
    if (!owner || !owner->game_object().active_in_hierarchy()) {
      it->dead = true;
      continue;
    }
    // Out of the entry: the call may add entries and move the vector. A
    // one-off call is moved (it will not be needed again), a repeating one copied.
    std::function<void()> fn;
    if (it->rate > 0) {
      fn = it->fn;
      it->due += it->rate;
    } else {
      fn = std::move(it->fn);
      it->dead = true;
    }
    fn();
  }
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return e.dead; }), entries_.end());
}

}  // namespace engine
