/*
 * Keeps each started coroutine in an entry and resumes it once the condition it waits for holds.
 * run_phase tests the live entries against the current point of the frame and hands the ready ones
 * to resume, which runs the innermost nested routine up to its next wait. Stopping, losing the
 * owner or finishing only marks an entry dead; sweep later destroys the marked ones, and holds off
 * while depth_ shows that a routine is running.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

// Frame times add up in floats: a wait of 0.5 s ends on the frame that reaches
// 0.5 s even when the sum lands a hair below it.
constexpr double kTimeEpsilon = 1e-5;

RoutineScheduler::~RoutineScheduler() { clear(); }

uint64_t RoutineScheduler::start(Handle owner, Routine routine) {
  if (!routine.valid()) return 0;
  auto entry = std::make_unique<detail::RoutineEntry>();
  entry->id = next_id_++;
  entry->owner = owner;
  entry->top = routine.release();
  entry->leaf = entry->top;
  entry->top.promise().entry = entry.get();
  // The pointer stays good after the move and while entries_ grows, because the vector holds
  // entries by pointer; the routine may start others before its first wait.
  detail::RoutineEntry* raw = entry.get();
  entries_.push_back(std::move(entry));
  resume(*raw);
  return raw->id;
}

void RoutineScheduler::resume(detail::RoutineEntry& e) {
  // Reset before the routine runs, so that a wait recorded during the run is not wiped.
  e.wait = {};
  ++depth_;
  e.leaf.resume();
  --depth_;
  // An exception ends the whole routine, wherever in the nesting it was thrown.
  for (auto h = e.leaf; h; h = h.promise().parent) {
    if (h.promise().error) {
      try {
        std::rethrow_exception(h.promise().error);
      } catch (const std::exception& ex) {
        log_error(cat("Routine stopped by an exception: ", ex.what()));
      } catch (...) {
        log_error("Routine stopped by an unknown exception");
      }
      e.finished = true;
      break;
    }
    if (h == e.top) break;
  }
  if (e.finished) e.dead = true;
}

void RoutineScheduler::stop(uint64_t id) {
  for (auto& e : entries_)
    if (e->id == id) e->dead = true;
  sweep();
}

void RoutineScheduler::stop_owner(Handle owner) {
  bool any = false;
  for (auto& e : entries_)
    if (e->owner == owner && !e->dead) e->dead = any = true;
  if (any) sweep();
}

void RoutineScheduler::run_phase(RoutinePhase phase, int64_t fixed_step_index) {
  Engine& eng = Engine::current();
  const Time& t = eng.time();
  const size_t n = entries_.size();  // routines started now wait for the next pass
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    detail::RoutineEntry& e = *entries_[i];
    if (e.dead) continue;
    if (!e.owner.is_null()) {
      auto* c = static_cast<Component*>(detail::resolve_handle(e.owner));
      // An inactive owner ends the routine for good; it does not pause it.
      if (!c || !c->game_object().active_in_hierarchy()) {
        e.dead = true;
        continue;
      }
    }
    bool ready = false;
    switch (e.wait.kind) {
      case WaitKind::None: ready = phase == RoutinePhase::Update; break;
      case WaitKind::NextFrame: ready = phase == RoutinePhase::Update && t.frame_count() > e.wait.frame; break;
      // With until at 0.5, a clock at 0.499995 is ready, since the sum is 0.500005.
      case WaitKind::Seconds: ready = phase == RoutinePhase::Update && t.time() + kTimeEpsilon >= e.wait.until; break;
      case WaitKind::Realtime:
        ready = phase == RoutinePhase::Update && t.realtime_since_startup() + kTimeEpsilon >= e.wait.until;
        break;
      case WaitKind::Until:
        ready = phase == RoutinePhase::Update && t.frame_count() > e.wait.frame && e.wait.predicate &&
                e.wait.predicate();
        break;
      case WaitKind::FixedStep:
        // A wait begun during step 7 is over from step 8 on.
        ready = phase == RoutinePhase::FixedStep && fixed_step_index > e.fixed_step_seen;
        break;
      case WaitKind::EndOfFrame: ready = phase == RoutinePhase::EndOfFrame; break;
    }
    if (ready) resume(*entries_[i]);
  }
  sweep();
}

void RoutineScheduler::sweep() {
  if (depth_ > 0) return;
  // Destroying a frame may destroy components' captures; collect first.
  std::vector<std::unique_ptr<detail::RoutineEntry>> dead;
  auto it = std::stable_partition(entries_.begin(), entries_.end(), [](auto& e) { return !e->dead; });
  for (auto d = it; d != entries_.end(); ++d) dead.push_back(std::move(*d));
  entries_.erase(it, entries_.end());
  for (auto& e : dead) {
    // Destroying the top frame is enough: a nested routine belongs to a Routine object, whose
    // destructor destroys its frame.
    if (e->top) e->top.destroy();
  }
}

size_t RoutineScheduler::running() const {
  size_t n = 0;
  for (auto& e : entries_) n += e->dead ? 0 : 1;
  return n;
}

void RoutineScheduler::clear() {
  for (auto& e : entries_) e->dead = true;
  const int saved = depth_;
  // sweep returns early above depth 0, so the count is zeroed for this call and then put back for
  // the resume calls that will lower it.
  depth_ = 0;
  sweep();
  depth_ = saved;
}

}  // namespace engine
