// Runs the engine's timed sequences (coroutines) at their points in the frame.
// Owned by the Engine; game code starts routines through Component::start_routine.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {

namespace detail {
struct RoutineEntry {
  uint64_t id = 0;
  Handle owner;                        // component; null for an unbound routine
  Routine::handle_type top;            // the routine that was started
  Routine::handle_type leaf;           // the innermost routine, the one to resume
  WaitState wait;
  int64_t fixed_step_seen = -1;        // fixed step during which the wait began
  bool finished = false;
  bool dead = false;
};
}  // namespace detail

enum class RoutinePhase { Update, FixedStep, EndOfFrame };

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once up to its first wait, then keeps it.
  uint64_t start(Handle owner, Routine routine);
  void stop(uint64_t id);
  void stop_owner(Handle owner);
  // Resumes every routine whose wait is over at this point of the frame.
  void run_phase(RoutinePhase phase, int64_t fixed_step_index = 0);
  size_t running() const;
  void clear();

 private:
  void resume(detail::RoutineEntry& e);
  void sweep();
  std::vector<std::unique_ptr<detail::RoutineEntry>> entries_;
  uint64_t next_id_ = 1;
  int depth_ = 0;  // > 0 while a routine runs: frames are destroyed only outside
};

}  // namespace engine
