/*
 * Runs nested coroutines as one chain that shares a single entry, where the innermost one records
 * what it waits for. Awaiting a Routine starts it at once, and its end hands control straight back
 * to the awaiter.
 */
#include "engine/core/routine.h"

#include "engine/core/engine.h"
#include "engine/core/routine_scheduler.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.parent) {
    if (p.entry) p.entry->leaf = p.parent;
    return p.parent;
  }
  if (p.entry) p.entry->finished = true;
  // The outermost routine has no awaiter, so control returns to whoever resumed the chain.
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(handle_type awaiting) noexcept {
  auto& child = handle_.promise();
  child.parent = awaiting;
  // Must be set before the child runs, since its own waits find the entry through its promise.
  child.entry = awaiting.promise().entry;
  if (child.entry) child.entry->leaf = handle_;
  return handle_;
}

void WaitAwaiter::await_suspend(Routine::handle_type h) noexcept {
  detail::RoutineEntry* entry = h.promise().entry;
  if (!entry) return;
  WaitState s = std::move(state);
  Engine& e = Engine::current();
  s.frame = e.time().frame_count();
  // The duration becomes a deadline here, so it counts from the co_await: wait_seconds(2) awaited
  // at time 10 gives until = 12.
  if (s.kind == WaitKind::Seconds) s.until += e.time().time();
  if (s.kind == WaitKind::Realtime) s.until += e.time().realtime_since_startup();
  entry->wait = std::move(s);
  entry->fixed_step_seen = e.time().fixed_step_count();
}

WaitAwaiter wait_seconds(float seconds) { return {WaitState{WaitKind::Seconds, seconds, 0, {}}}; }
WaitAwaiter wait_realtime(float seconds) { return {WaitState{WaitKind::Realtime, seconds, 0, {}}}; }
WaitAwaiter wait_fixed_step() { return {WaitState{WaitKind::FixedStep, 0, 0, {}}}; }
WaitAwaiter wait_end_of_frame() { return {WaitState{WaitKind::EndOfFrame, 0, 0, {}}}; }
// The predicate is stored, not called, here.
WaitAwaiter wait_until(std::function<bool()> predicate) {
  return {WaitState{WaitKind::Until, 0, 0, std::move(predicate)}};
}
WaitAwaiter next_frame() { return {WaitState{WaitKind::NextFrame, 0, 0, {}}}; }

}  // namespace engine
